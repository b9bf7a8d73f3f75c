#include "veldran/command_line.h"
#include "veldran/commands.h"
#include "veldran/demo_scene.h"
#include "veldran/picture_making.h"
#include "veldran/self_showing_file.h"
#include "veldran/show_program.h"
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
  if (args.wantsHelp()) return printHelp();
  const std::filesystem::path out = args.required("-o");
  PictureBlock block;
  block.trailer = showSettings(args, kDemoDefaults);
  const PictureOptions options{fitOption(args), ditherOption(args)};
  const Overwrite overwrite = args.has("--force") ? Overwrite::allow : Overwrite::refuse;
  const std::filesystem::path program = findShowProgram(args.value("--program"));
  checkOutputPath(out, {program}, overwrite);

  drawPicture(LoadedImage{drawDemoScene(kSceneWidth, kSceneHeight), std::nullopt}, options, block);
  writeSelfShowingFile(out, program, block, overwrite);
  return kExitOk;
}

}  // namespace selfshow::veldran
