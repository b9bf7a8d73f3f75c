#include <array>

#include "platform/emulated/dac.h"
#include "veldran/commands/commands.h"
#include "veldran/files/atomic_writer.h"
#include "veldran/files/indexed_png.h"
#include "veldran/fit/vga_geometry.h"
#include "veldran/kinds/self_showing_file.h"
#include "veldran/veldran_error.h"

namespace selfshow::veldran {

namespace {

struct ExtractOptions : CommandLine {
  std::optional<std::filesystem::path> out;
  Overwrite overwrite = Overwrite::refuse;
};

constexpr Option<ExtractOptions> kExtractOptionList[] = {
    {{"-o", "PNG", "the file to write", "--output", nullptr, true},
     [](ExtractOptions& o, const OptionSpec& spec, const std::string& value) {
       requireExtension(value, spec, ".png", "a PNG");
       o.out = value;
     }},
    {{"--force", "", "replace it if it exists"},
     [](ExtractOptions& o, const OptionSpec&, const std::string&) { o.overwrite = Overwrite::allow; }},
};
constexpr OptionGroup<ExtractOptions> kExtractOptions[] = {{"Options", kExtractOptionList}};

// The colours as the display shows them: entries 0 to 254 as uploaded (each
// byte by its low 6 bits), entry 255 as the mode switch left register 255.
std::array<Rgb8, 256> shownPalette(const PaletteBuffer& palette) {
  std::array<Rgb8, 256> shown{};
  for (std::size_t i = 0; i < kUnshownEntry; ++i) {
    shown[i] = Rgb8{dacToRgb8(palette[3 * i]), dacToRgb8(palette[3 * i + 1]), dacToRgb8(palette[3 * i + 2])};
  }
  const DacColor leftover = vgaDefaultPalette()[kUnshownEntry];
  shown[kUnshownEntry] = Rgb8{dacToRgb8(leftover.red), dacToRgb8(leftover.green), dacToRgb8(leftover.blue)};
  return shown;
}

int extract(const ExtractOptions& options) {
  const std::filesystem::path file = options.operands.front();
  if (!options.out) failUsage("extract needs -o PNG; see veldran extract --help");
  const std::filesystem::path& out = *options.out;
  const Overwrite overwrite = options.overwrite;
  checkOutputPath(out, {file}, overwrite);

  const PictureBlock block = readSelfShowingFile(file).block;
  const auto png = encodeIndexedPng(kVgaWidth, kVgaHeight, block.blockPixels, shownPalette(block.blockPalette));
  writeFileAtomically(out, {png}, overwrite, kDataFileMode);
  return kExitOk;
}

}  // namespace

const Command kExtractCommand{"extract",
                              "extract FILE -o PNG [--force]",
                              "the picture back out, as an indexed PNG",
                              "Writes the picture of a self-showing picture (of any kind) as an indexed\n"
                              "PNG, in the colours the display shows.\n",
                              [] { return std::string(); },
                              {1, 1},
                              optionsOf<ExtractOptions, kExtractOptions>,
                              runWith<ExtractOptions, kExtractOptions, extract>};

}  // namespace selfshow::veldran
