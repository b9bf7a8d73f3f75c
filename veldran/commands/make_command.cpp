#include "veldran/commands/command_line.h"
#include "veldran/commands/commands.h"
#include "veldran/commands/picture_request.h"
#include "veldran/decode/image_loading.h"
#include "veldran/veldran_error.h"

namespace selfshow::veldran {

namespace {

// Fades on, tones off, 15 ms a step: a fade of about a second each way.
constexpr BlockTrailer kMakeDefaults{1, 1, 0, 0, 15};

}  // namespace

int makeCommand(std::span<const std::string> argv) {
  const Arguments args("make", argv, {kShowSettingOptions, kPictureOptions}, 1);
  if (args.wantsHelp()) return printCommandHelp("make");
  const std::filesystem::path image = args.operand(0);
  const PictureRequest request = pictureRequest(args, kMakeDefaults);
  checkOutputPath(request.out, {image, request.program.path}, request.overwrite);
  writePicture(request, loadImage(image));
  return kExitOk;
}

}  // namespace selfshow::veldran
