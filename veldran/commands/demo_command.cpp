/*
 * Turns a scene drawn in code into a self-showing picture, with no input image. The option table
 * fills one DemoOptions, and demo() settles the show program and the output path before it draws,
 * so that a refused request costs no rendering. The scene and the show settings then meet in
 * drawPicture, whose result goes to writePicture with the chosen program.
 */
#include "veldran/commands/commands.h"
#include "veldran/commands/demo_scene.h"
#include "veldran/commands/picture_request.h"
#include "veldran/picture_making.h"
#include "veldran/veldran_error.h"

namespace selfshow::veldran {

namespace {

// Drawn at three times the screen's width in square pixels, so that the
// resize to 320×200 smooths every edge.
constexpr int kSceneWidth = 960;
// Keeps the scene at 4:3: 960 / 320 = 3 across but 720 / 200 = 3.6 down, because the screen's
// pixels are taller than wide.
constexpr int kSceneHeight = 720;

struct DemoOptions : CommandLine {
  BlockTrailer show = kDefaultShowSettings;
  PictureOutput output;
};

constexpr OptionGroup<DemoOptions> kDemoOptions[] = {
    {"Show settings", kShowSettingOptions<DemoOptions>},
    {"Picture options", kPictureOutputOptions<DemoOptions>},
};

int demo(const DemoOptions& options) {
  if (!options.output.out) failUsage("demo needs -o OUT; see veldran demo --help");
  const std::filesystem::path& out = *options.output.out;
  const ShowProgram program = findShowProgram(kindOf(options.output, out), options.output.program);
  // The program is looked up first because its path is among the files the output is checked
  // against.
  checkOutputPath(out, {program.path}, options.output.overwrite);
  warnOfOutName(options.output, *program.kind, out);
  const LoadedImage scene{drawDemoScene(kSceneWidth, kSceneHeight), std::nullopt};
  writePicture(options.output, program, drawPicture(scene, {}, storedSettings(options.show), options.output.quiet),
               out);
  return kExitOk;
}

}  // namespace

const Command kDemoCommand{"demo",
                           "demo -o OUT [options]",
                           "a self-showing demo picture drawn in code",
                           "A picture drawn in code, which shows everything the show does.\n",
                           [] { return std::string(); },
                           {0, 0},
                           optionsOf<DemoOptions, kDemoOptions>,
                           runWith<DemoOptions, kDemoOptions, demo>};

}  // namespace selfshow::veldran
