#include "veldran/commands/command_line.h"
#include "veldran/commands/commands.h"
#include "veldran/commands/demo_scene.h"
#include "veldran/commands/picture_request.h"
#include "veldran/veldran_error.h"

namespace selfshow::veldran {

namespace {

// Drawn at three times the screen's width in square pixels, so that the
// resize to 320×200 smooths every edge.
constexpr int kSceneWidth = 960;
constexpr int kSceneHeight = 720;

// The demo shows everything the show does: fades and tones on.
constexpr BlockTrailer kDemoDefaults{1, 1, 1, 1, 15};

}  // namespace

int demoCommand(std::span<const std::string> argv) {
  const Arguments args("demo", argv, {kShowSettingOptions, kPictureOptions}, 0);
  if (args.wantsHelp()) return printCommandHelp("demo");
  const PictureRequest request = pictureRequest(args, kDemoDefaults);
  checkOutputPath(request.out, {request.program.path}, request.overwrite);
  writePicture(request, LoadedImage{drawDemoScene(kSceneWidth, kSceneHeight), std::nullopt});
  return kExitOk;
}

}  // namespace selfshow::veldran
