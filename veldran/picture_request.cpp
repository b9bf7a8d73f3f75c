/*
 * Splits making a picture in two: pictureRequest settles everything the arguments decide, and
 * writePicture applies that to an image, so bad options surface before any drawing.
 */
#include "veldran/picture_request.h"

#include "veldran/self_showing_file.h"
#include "veldran/show_program.h"

namespace selfshow::veldran {

PictureRequest pictureRequest(const Arguments& args, BlockTrailer defaultSettings) {
  PictureRequest request;
  request.out = args.required("-o");
  request.trailer = showSettings(args, defaultSettings);
  request.options = PictureOptions{fitOption(args), ditherOption(args)};
  request.overwrite = args.has("--force") ? Overwrite::allow : Overwrite::refuse;
  // Needs request.out set already, since its extension picks the target when --target is absent.
  request.program = findShowProgram(chooseTarget(args.value("--target"), request.out), args.value("--program"));
  return request;
}

void writePicture(const PictureRequest& request, const LoadedImage& image) {
  PictureBlock block;
  block.trailer = request.trailer;
  drawPicture(image, request.options, block);
  writeSelfShowingFile(request.out, request.program, block, request.overwrite);
}

}  // namespace selfshow::veldran
