#pragma once

#include <filesystem>

#include "picture/picture_block.h"
#include "veldran/commands/command_line.h"
#include "veldran/decode/rgba_image.h"
#include "veldran/files/atomic_writer.h"
#include "veldran/kinds/show_program.h"
#include "veldran/picture_making.h"

namespace selfshow::veldran {

// What `make` and `demo` read alike from their command lines: where to write,
// the show settings, how to draw the picture, and the show program of the
// kind asked for.
struct PictureRequest {
  std::filesystem::path out;
  BlockTrailer trailer;
  PictureOptions options;
  Overwrite overwrite = Overwrite::refuse;
  ShowProgram program;
};

[[nodiscard]] PictureRequest pictureRequest(const Arguments& args, BlockTrailer defaultSettings);

// Draws `image` into a block with the request's settings and writes OUT.
void writePicture(const PictureRequest& request, const LoadedImage& image);

}  // namespace selfshow::veldran
