/*
 * Reads one self-showing picture and writes the picture block inside it as a PNG. The option table
 * fills ExtractOptions, and extract() checks the output path before it opens the input, then
 * passes the block through picturePng to the atomic writer.
 */
#include "veldran/commands/commands.h"
#include "veldran/files/atomic_writer.h"
#include "veldran/files/picture_png.h"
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
       // The extension is checked before the path is stored, so a filled `out` has already passed
       // this check.
       requireExtension(value, spec, ".png", "a PNG");
       o.out = value;
     }},
    {{"--force", "", "replace it if it exists"},
     [](ExtractOptions& o, const OptionSpec&, const std::string&) { o.overwrite = Overwrite::allow; }},
};
constexpr OptionGroup<ExtractOptions> kExtractOptions[] = {{"Options", kExtractOptionList}};

int extract(const ExtractOptions& options) {
  // front() needs an operand to be there; the bounds {1, 1} in kExtractCommand ask for exactly
  // one.
  const std::filesystem::path file = options.operands.front();
  if (!options.out) failUsage("extract needs -o PNG; see veldran extract --help");
  const std::filesystem::path& out = *options.out;
  const Overwrite overwrite = options.overwrite;
  checkOutputPath(out, {file}, overwrite);

  // The block is read in full before writing starts, so an input that is refused leaves the output
  // path untouched.
  const PictureBlock block = readSelfShowingFile(file).block;
  writeFileAtomically(out, {picturePng(block)}, overwrite, kDataFileMode);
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
