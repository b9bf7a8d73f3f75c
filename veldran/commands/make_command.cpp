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
100 megapixels. An image of exactly 320×200 is taken as VGA art: it is not
resized, and if it has a palette of at most 255 colours that palette is kept.
)";

int make(const Arguments& args) {
  const std::filesystem::path image = args.operand(0);
  const PictureRequest request = pictureRequest(args, kMakeDefaults);
  checkOutputPath(request.out, {image, request.program.path}, request.overwrite);
  writePicture(request, loadImage(image));
  return kExitOk;
}

}  // namespace

const Command kMakeCommand{"make",
                           "make IMAGE -o OUT [options]",
                           "make a self-showing picture from an image",
                           "",
                           kPictureOptionGroups,
                           kImagesHelp,
                           {1, 1},
                           make};

}  // namespace selfshow::veldran
