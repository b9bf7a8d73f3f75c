#include <algorithm>
#include <limits>

#include "veldran/commands/commands.h"
#include "veldran/commands/picture_request.h"
#include "veldran/decode/image_loading.h"
#include "veldran/veldran_error.h"

namespace selfshow::veldran {

namespace {

// Fades on, tones off, 15 ms a step: a fade of about a second each way.
constexpr BlockTrailer kMakeDefaults{1, 1, 0, 0, 15};

constexpr std::string_view kImagesHelp = R"(
IMAGE may be PNG, JPEG, GIF, BMP, PCX, TGA, TIFF, WebP, QOI or PNM, up to
100 megapixels, or - for standard input. An image of exactly 320×200 is
taken as VGA art: it is not resized, and if it has a palette of at most 255
colours that palette is kept. Of several images, each is made or refused
on its own: the exit code is the worst of them.
)";

constexpr std::string_view kStandardInput = "-";

constexpr OptionGroup kMakeOptions[] = {
    {"Show settings", kShowSettingOptions},
    {"Picture options", kPictureOptions},
    {"Several images", kFolderOptions},
};

LoadedImage loadOperand(const std::filesystem::path& image) {
  if (image != kStandardInput) return loadImage(image);
  return loadStandardInput();
}

void makeOne(const Arguments& args, const PictureRequest& request, const std::filesystem::path& image) {
  const std::filesystem::path out = outputFor(args, image);
  warnOfOutName(args, request, out);
  if (image == kStandardInput) {
    checkOutputPath(out, {request.program.path}, request.overwrite);
  } else {
    checkOutputPath(out, {image, request.program.path}, request.overwrite);
  }
  writePicture(request, loadOperand(image), out);
}

int make(const Arguments& args) {
  const std::vector<std::string>& images = args.operands();
  if (std::ranges::count(images, kStandardInput) > 1) failUsage("standard input (-) can be read once only");
  for (const std::string& image : images)
    (void)outputFor(args, image);  // a command line wrong for any, before any work
  const PictureRequest request = pictureRequest(args, kMakeDefaults, outputFor(args, images.front()));
  if (images.size() == 1) {
    makeOne(args, request, images.front());
    return kExitOk;
  }
  int worst = kExitOk;
  for (const std::string& image : images) {
    worst = std::max(worst, withErrorsReported([&] {
                       makeOne(args, request, image);
                       return kExitOk;
                     }));
  }
  return worst;
}

}  // namespace

const Command kMakeCommand{"make",
                           "make IMAGE -o OUT [options]\nmake IMAGE... -d FOLDER [options]",
                           "make a self-showing picture from an image",
                           "",
                           kMakeOptions,
                           kImagesHelp,
                           {1, std::numeric_limits<std::size_t>::max()},
                           make};

}  // namespace selfshow::veldran
