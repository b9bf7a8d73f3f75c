#include "veldran/commands/commands.h"
#include "veldran/files/atomic_writer.h"
#include "veldran/files/picture_png.h"
#include "veldran/kinds/self_showing_file.h"
#include "veldran/veldran_error.h"

namespace selfshow::veldran {

namespace {

constexpr OptionSpec kExtractOptionList[] = {
    {"-o", "PNG", "the file to write", "--output", nullptr, true},
    {"--force", "", "replace it if it exists"},
};
constexpr OptionGroup kExtractOptions[] = {{"Options", kExtractOptionList}};

int extract(const Arguments& args) {
  const std::filesystem::path file = args.operand(0);
  const std::filesystem::path out = args.required("-o");
  requireExtension(out, "-o", ".png", "a PNG");
  const Overwrite overwrite = args.has("--force") ? Overwrite::allow : Overwrite::refuse;
  checkOutputPath(out, {file}, overwrite);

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
                              kExtractOptions,
                              "",
                              {1, 1},
                              extract};

}  // namespace selfshow::veldran
