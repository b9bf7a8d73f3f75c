#pragma once

#include <filesystem>

#include "picture/picture_block.h"
#include "veldran/commands/command_line.h"
#include "veldran/decode/rgba_image.h"
#include "veldran/files/atomic_writer.h"
#include "veldran/kinds/show_program.h"
#include "veldran/picture_making.h"

namespace selfshow::veldran {

// The values --target and --fit take, for completion.
[[nodiscard]] std::string kindChoices();
[[nodiscard]] std::string fitChoices();

// What a command that writes a picture takes besides the show settings.
inline constexpr OptionSpec kPictureOptions[] = {
    {"-o", "OUT", "the file to write", "--output", nullptr, true},
    {"--target", "KIND", "the kind of picture, one of those below", {}, kindChoices},
    {"--fit",
     "MODE",
     "contain (default): the whole image, black borders;\ncover: fill the screen, cropping the edges;\n"
     "stretch: fill the screen, ignoring the shape",
     {},
     fitChoices},
    {"--dither", "LEVEL",
     "0 (none) to 1 (full, default); give 0 for flat art\n(logos, cartoons, pixel art), which dithering speckles"},
    {"--program",
     "FILE",
     "the show program to copy (default: the kind's own,\nbeside veldran, then the installed one)",
     {},
     nullptr,
     true},
    {"--force", "", "replace OUT if it exists"},
};

// The option groups of a command that writes a picture.
inline constexpr OptionGroup kPictureOptionGroups[] = {
    {"Show settings", kShowSettingOptions},
    {"Picture options", kPictureOptions},
};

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
