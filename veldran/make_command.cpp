
/*
 * Runs the make command: reads the options into a block trailer and drawing options, finds the
 * show program, draws the image into the block and writes the picture. Help is answered before the
 * operand and -o are asked for.
 */
#include "veldran/command_line.h"
#include "veldran/commands.h"
#include "veldran/image_loading.h"
#include "veldran/picture_making.h"
#include "veldran/self_showing_file.h"
#include "veldran/show_program.h"
#include "veldran/veldran_error.h"

namespace selfshow::veldran {

namespace {

// Fades on, tones off, 15 ms a step: a fade of about a second each way.
constexpr BlockTrailer kMakeDefaults{1, 1, 0, 0, 15};

}  // namespace

int makeCommand(std::span<const std::string> argv) {
  const Arguments args("make", argv, {kShowSettingOptions, kPictureOptions}, 1);
  if (args.wantsHelp()) return printHelp();
  const std::filesystem::path image = args.operand(0);
  const std::filesystem::path out = args.required("-o");
  PictureBlock block;
  block.trailer = showSettings(args, kMakeDefaults);
  const PictureOptions options{fitOption(args), ditherOption(args)};
  const Overwrite overwrite = args.has("--force") ? Overwrite::allow : Overwrite::refuse;
  const std::filesystem::path program = findShowProgram(args.value("--program"));
  // Checked ahead of decoding and drawing, so an unusable output path costs no work; the image and
  // program are passed along as the files being read.
  checkOutputPath(out, {image, program}, overwrite);

  drawPicture(loadImage(image), options, block);
  writeSelfShowingFile(out, program, block, overwrite);
  return kExitOk;
}

}  // namespace selfshow::veldran
