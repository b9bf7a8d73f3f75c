#pragma once

#include <filesystem>
#include <string>

#include "picture/picture_block.h"
#include "veldran/commands/command_line.h"
#include "veldran/core/rgba_image.h"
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
    {"--quiet", "", "no warnings (errors are still reported)", "-q"},
};

// Where make writes several pictures.
inline constexpr OptionSpec kFolderOptions[] = {
    {"-d", "FOLDER",
     "write into FOLDER instead of -o, one picture an image, each\nnamed after its image with the kind's extension",
     "--folder", nullptr, true},
};

// The option groups of a command that writes a picture.
inline constexpr OptionGroup kPictureOptionGroups[] = {
    {"Show settings", kShowSettingOptions},
    {"Picture options", kPictureOptions},
};

// What `make` and `demo` read alike from their command lines: the show
// settings, how to draw the picture, and the kind asked for. The show
// program is found once, for the first OUT: every OUT of a run is of one kind.
struct PictureRequest {
  BlockTrailer trailer;
  PictureOptions options;
  Overwrite overwrite = Overwrite::refuse;
  ShowProgram program;
};

// `out` is the run's first OUT, whose extension names the kind where
// --target does not.
[[nodiscard]] PictureRequest pictureRequest(const Arguments& args, BlockTrailer defaultSettings,
                                            const std::filesystem::path& out);

// Where a picture of `image` goes: -o OUT, or with -d FOLDER the image's
// name with the extension of the kind --target names (the first kind's, none,
// without it).
[[nodiscard]] std::filesystem::path outputFor(const Arguments& args, const std::filesystem::path& image);

// Warns, unless quiet, of what OUT's name will get wrong: a name that reads
// as an image's, a --target that OUT's extension contradicts, a DOS name
// that DOS cannot take.
void warnOfOutName(const Arguments& args, const PictureRequest& request, const std::filesystem::path& out);

// Draws `image` into a block with the request's settings and writes OUT.
void writePicture(const PictureRequest& request, const LoadedImage& image, const std::filesystem::path& out);

}  // namespace selfshow::veldran
