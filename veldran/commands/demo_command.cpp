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

int demo(const Arguments& args) {
  const std::filesystem::path out = args.required("-o");
  const PictureRequest request = pictureRequest(args, kDemoDefaults, out);
  warnOfOutName(args, request, out);
  checkOutputPath(out, {request.program.path}, request.overwrite);
  writePicture(request, LoadedImage{drawDemoScene(kSceneWidth, kSceneHeight), std::nullopt}, out);
  return kExitOk;
}

}  // namespace

const Command kDemoCommand{"demo",
                           "demo -o OUT [options]",
                           "a self-showing demo picture drawn in code",
                           "A picture drawn in code, with fades and tones on.\n",
                           kPictureOptionGroups,
                           "",
                           {0, 0},
                           demo};

}  // namespace selfshow::veldran
