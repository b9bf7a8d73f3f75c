#include "veldran/commands/picture_request.h"

#include <cctype>
#include <string>

#include "veldran/kinds/self_showing_file.h"
#include "veldran/kinds/show_program.h"
#include "veldran/veldran_error.h"

namespace selfshow::veldran {

namespace {

bool namesAnImage(const std::filesystem::path& out) {
  std::string extension = out.extension().string();
  for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  for (const std::string_view image : {".png", ".gif", ".jpg", ".jpeg", ".bmp", ".webp"}) {
    if (extension == image) return true;
  }
  return false;
}

}  // namespace

std::string kindChoices() {
  std::string names;
  for (const PictureKind& kind : pictureKinds()) names += (names.empty() ? "" : " ") + std::string(kind.name);
  return names;
}

std::string fitChoices() { return "contain cover stretch"; }

PictureRequest pictureRequest(const Arguments& args, BlockTrailer defaultSettings) {
  PictureRequest request;
  request.out = args.required("-o");
  request.trailer = showSettings(args, defaultSettings);
  request.options = PictureOptions{fitOption(args), ditherOption(args)};
  request.overwrite = args.has("--force") ? Overwrite::allow : Overwrite::refuse;
  const PictureKind& kind = chooseKind(args.value("--target"), request.out);
  if (namesAnImage(request.out)) {
    reportWarning(inQuotes(request.out) + " will be a " + std::string(kind.name) +
                  " picture, not an image: viewers will not open it");
  }
  request.program = findShowProgram(kind, args.value("--program"));
  return request;
}

void writePicture(const PictureRequest& request, const LoadedImage& image) {
  PictureBlock block;
  block.trailer = request.trailer;
  drawPicture(image, request.options, block);
  writeSelfShowingFile(request.out, request.program, block, request.overwrite);
}

}  // namespace selfshow::veldran
