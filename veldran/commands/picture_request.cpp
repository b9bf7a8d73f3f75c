/*
 * Carries out what the picture-writing options ask for: picks the kind, warns of an output name
 * that will mislead, and writes the file with a line about it on standard output. A command calls
 * kindOf first, since the warnings are judged against the kind, whereas writePicture takes its
 * kind from the show program it is given. The private helpers work out DOS short names, shell
 * quoting and digit grouping for those messages.
 */
#include "veldran/commands/picture_request.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <string>

#include "veldran/core/case_folding.h"
#include "veldran/decode/image_formats.h"
#include "veldran/kinds/self_showing_file.h"
#include "veldran/veldran_error.h"

namespace selfshow::veldran {

namespace {

// The characters a DOS file name may hold, besides letters and digits.
bool dosNameCharacter(char c) {
  // The cast matters: isalnum is undefined for a negative char, which bytes above 127 are where
  // char is signed.
  return std::isalnum(static_cast<unsigned char>(c)) != 0 ||
         std::string_view("!#$%&'()-@^_`{}~").find(c) != std::string_view::npos;
}

// The name DOS gives a long one, as Windows and DOSBox make it: the first
// six characters DOS takes, "~1", and the first three of the extension, in
// capitals. Nothing if DOS takes `name` as it is (8.3).
std::optional<std::string> dosShortName(const std::string& name) {
  // The last dot splits the name. Without one, `dot` is npos and the stem is the whole name. In
  // "a.b.c" the stem "a.b" still holds a dot, which DOS does not take, so the result is "AB~1.C".
  const std::size_t dot = name.rfind('.');
  const std::string stem = name.substr(0, dot);
  const std::string extension = dot == std::string::npos ? "" : name.substr(dot + 1);
  const auto allDos = [](const std::string& part) { return std::ranges::all_of(part, dosNameCharacter); };
  if (!stem.empty() && stem.size() <= 8 && extension.size() <= 3 && allDos(stem) && allDos(extension)) {
    return std::nullopt;
  }
  std::string shortStem, shortExtension;
  for (const char c : stem) {
    // Characters DOS refuses are skipped without using up one of the six places: "my holiday.exe"
    // gives "MYHOLI~1.EXE".
    if (dosNameCharacter(c) && shortStem.size() < 6) shortStem += c;
  }
  for (const char c : extension) {
    if (dosNameCharacter(c) && shortExtension.size() < 3) shortExtension += c;
  }
  return upperCase(shortStem + "~1" + (shortExtension.empty() ? "" : "." + shortExtension));
}

// A file's name as the receiver types it in a shell: quoted where it holds
// anything but letters, digits and . _ - +.
std::string shellWord(const std::string& name) {
  const bool plain = !name.empty() && name[0] != '-' && std::ranges::all_of(name, [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) != 0 ||
           std::string_view("._-+").find(c) != std::string_view::npos;
  });
  if (plain) return name;
  std::string quoted = "'";
  // A single quote cannot stand inside single quotes, so each one closes the string, adds an
  // escaped quote and opens it again: it's becomes 'it'\''s'.
  for (const char c : name) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

// "126,732"
std::string groupedDigits(std::uintmax_t n) {
  std::string digits = std::to_string(n);
  // Working from the right keeps the positions still to come valid: 1234567 gets commas at 4 and
  // then at 1. The index is signed so that it can drop to zero or below and end the loop for short
  // numbers.
  for (int at = static_cast<int>(digits.size()) - 3; at > 0; at -= 3) digits.insert(static_cast<std::size_t>(at), ",");
  return digits;
}

}  // namespace

std::string kindChoices() {
  std::string names;
  for (const PictureKind& kind : pictureKinds()) names += (names.empty() ? "" : " ") + std::string(kind.name);
  return names;
}

std::string defaultDelay() { return std::to_string(kDefaultShowSettings.stepDelay); }

const PictureKind& kindOf(const PictureOutput& output, const std::filesystem::path& out) {
  return chooseKind(output.target, out);
}

void warnOfOutName(const PictureOutput& output, const PictureKind& kind, const std::filesystem::path& out) {
  if (output.quiet) return;
  const std::string name(kind.name);
  if (formatNamedBy(out.extension().string()) != nullptr) {
    reportWarning(inQuotes(out) + " is named as an image, but it will be a self-showing picture (" + name +
                  "): image viewers will not open it");
  }
  const PictureKind* named = kindForExtension(out);
  // Without --target there is no contradiction to report. The second test allows for an extension
  // that the chosen kind accepts although the lookup gave another kind.
  if (output.target && named != nullptr && !kind.takesExtensionOf(out)) {
    reportWarning(inQuotes(out) + " is named as a picture for " + std::string(named->name) +
                  ", but --target makes it one for " + name);
  }
  if (kind.shortNames) {
    if (const auto shortName = dosShortName(out.filename().string())) {
      reportWarning(inQuotes(out.filename()) + " is no DOS name (8 characters, a dot and 3): DOS will show it as " +
                    *shortName + " at best; give a name such as PHOTO.EXE");
    }
  }
}

void writePicture(const PictureOutput& output, const ShowProgram& program, const PictureBlock& block,
                  const std::filesystem::path& out) {
  // The file is written before `quiet` is looked at, as that silences only the report.
  const std::uintmax_t size = writeSelfShowingFile(out, program, block, output.overwrite);
  if (output.quiet) return;
  const PictureKind& kind = *program.kind;
  std::string line = out.string() + ": " + std::string(kind.name) + " picture, " + groupedDigits(size) + " bytes";
  if (!kind.showHow.empty()) {
    std::string how(kind.showHow);
    const std::string word = shellWord(out.filename().string());
    // The search resumes after the inserted word; otherwise a file whose own name contains "NAME"
    // would be replaced again without end.
    for (std::size_t at = how.find("NAME"); at != std::string::npos; at = how.find("NAME", at + word.size())) {
      how.replace(at, 4, word);
    }
    line += "; " + how;
  }
  // The result is not looked at here: under withErrorsReported, a failed write is caught when the
  // stream is flushed.
  std::puts(line.c_str());
}

}  // namespace selfshow::veldran
