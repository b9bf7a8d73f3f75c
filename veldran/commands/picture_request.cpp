#include "veldran/commands/picture_request.h"

#include <algorithm>
#include <cctype>
#include <string>

#include "veldran/kinds/self_showing_file.h"
#include "veldran/kinds/show_program.h"
#include "veldran/veldran_error.h"

namespace selfshow::veldran {

namespace {

std::string upperCase(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

bool namesAnImage(const std::filesystem::path& out) {
  const std::string extension = upperCase(out.extension().string());
  for (const std::string_view image : {".PNG", ".GIF", ".JPG", ".JPEG", ".BMP", ".WEBP"}) {
    if (extension == image) return true;
  }
  return false;
}

// The characters a DOS file name may hold, besides letters and digits.
bool dosNameCharacter(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) != 0 ||
         std::string_view("!#$%&'()-@^_`{}~").find(c) != std::string_view::npos;
}

// The name DOS gives a long one, as Windows and DOSBox make it: the first
// six characters DOS takes, "~1", and the first three of the extension, in
// capitals. Nothing if DOS takes `name` as it is (8.3).
std::optional<std::string> dosShortName(const std::string& name) {
  const std::size_t dot = name.rfind('.');
  const std::string stem = name.substr(0, dot);
  const std::string extension = dot == std::string::npos ? "" : name.substr(dot + 1);
  const auto allDos = [](const std::string& part) { return std::ranges::all_of(part, dosNameCharacter); };
  if (!stem.empty() && stem.size() <= 8 && extension.size() <= 3 && allDos(stem) && allDos(extension)) {
    return std::nullopt;
  }
  std::string shortStem, shortExtension;
  for (const char c : stem) {
    if (dosNameCharacter(c) && shortStem.size() < 6) shortStem += c;
  }
  for (const char c : extension) {
    if (dosNameCharacter(c) && shortExtension.size() < 3) shortExtension += c;
  }
  return upperCase(shortStem + "~1" + (shortExtension.empty() ? "" : "." + shortExtension));
}

}  // namespace

std::string kindChoices() {
  std::string names;
  for (const PictureKind& kind : pictureKinds()) names += (names.empty() ? "" : " ") + std::string(kind.name);
  return names;
}

std::string fitChoices() { return "contain cover stretch"; }

PictureRequest pictureRequest(const Arguments& args, BlockTrailer defaultSettings, const std::filesystem::path& out) {
  PictureRequest request;
  request.trailer = showSettings(args, defaultSettings);
  request.options = PictureOptions{fitOption(args), ditherOption(args), args.has("--quiet")};
  request.overwrite = args.has("--force") ? Overwrite::allow : Overwrite::refuse;
  request.program = findShowProgram(chooseKind(args.value("--target"), out), args.value("--program"));
  return request;
}

std::filesystem::path outputFor(const Arguments& args, const std::filesystem::path& image) {
  const auto out = args.value("-o");
  const auto folder = args.value("-d");
  const std::string seeHelp = "; see veldran " + args.command() + " --help";
  if (out && folder) failUsage("-o and -d contradict each other; give one" + seeHelp);
  if (folder) {
    if (image == "-") failUsage("standard input has no name to take into " + inQuotes(*folder) + "; give -o OUT");
    // Named, not temporaries: GCC 14 takes a reference the table returns for
    // one into them.
    const auto target = args.value("--target");
    const std::filesystem::path noOut;  // the kind is --target's, or the table's first
    const PictureKind& kind = chooseKind(target, noOut);
    const std::string extension = kind.extensions.empty() ? "" : std::string(kind.extensions.front());
    return std::filesystem::path(*folder) / (image.stem().string() + extension);
  }
  if (args.operands().size() > 1) {
    failUsage("-o names one OUT for one image; give -d FOLDER for several" + seeHelp);
  }
  return args.required("-o");
}

void warnOfOutName(const Arguments& args, const PictureRequest& request, const std::filesystem::path& out) {
  if (request.options.quiet) return;
  const PictureKind& kind = *request.program.kind;
  const std::string name(kind.name);
  if (namesAnImage(out)) {
    reportWarning(inQuotes(out) + " will be a " + name + " picture, not an image: viewers will not open it");
  }
  const PictureKind* named = kindForExtension(out);
  if (args.value("--target") && named != nullptr && !kind.takesExtensionOf(out)) {
    reportWarning(inQuotes(out) + " is named as a " + std::string(named->name) + " picture, but --target makes it a " +
                  name + " picture");
  }
  if (kind.shortNames) {
    if (const auto shortName = dosShortName(out.filename().string())) {
      reportWarning(inQuotes(out.filename()) + " is no DOS name (8 characters, a dot and 3): DOS will show it as " +
                    *shortName + " at best; give a name such as PHOTO.EXE");
    }
  }
}

void writePicture(const PictureRequest& request, const LoadedImage& image, const std::filesystem::path& out) {
  PictureBlock block;
  block.trailer = request.trailer;
  drawPicture(image, request.options, block);
  writeSelfShowingFile(out, request.program, block, request.overwrite);
}

}  // namespace selfshow::veldran
