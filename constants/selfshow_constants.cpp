// Writes the rules that the C++ defines once (the block's layout, the screen,
// the program mark, the id of the web page's own-file element, the DOS
// program's limit, the exit codes) for the build's other languages: CMake,
// JSON for the Python scripts, and the shell. The build runs it into its own
// folder, so that a changed rule changes every copy.
//   selfshow_constants FOLDER   writes selfshow_constants.{cmake,json,sh}

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "hosts/web/own_file_text.h"
#include "picture/picture_block.h"
#include "platform/program_mark.h"
#include "platform/services.h"
#include "platform/timer_ports.h"

namespace {

using namespace selfshow;

// A whole number, a text, or a list of texts.
struct Constant {
  enum class Kind { number, text, list };
  std::string name;  // lower snake case; SELFSHOW_ and upper case in CMake and the shell
  Kind kind;
  std::vector<std::string> texts;  // the number's digits, the text, or the list's items
};

Constant number(std::string name, long long value) {
  return {std::move(name), Constant::Kind::number, {std::to_string(value)}};
}
Constant text(std::string name, std::string_view value) {
  return {std::move(name), Constant::Kind::text, {std::string(value)}};
}

Constant trailerFields() {
  Constant fields{"trailer_fields", Constant::Kind::list, {}};
  for (const TrailerField& field : kTrailerFields) fields.texts.emplace_back(field.name);
  return fields;
}

std::vector<Constant> constants() {
  return {
      number("block_size", kBlockSize),
      number("palette_bytes", kPaletteBytes),
      number("pixel_bytes", kPixelBytes),
      number("offscreen_bytes", kOffscreenBytes),
      number("trailer_bytes", kTrailerBytes),
      number("palette_offset", kPaletteOffset),
      number("pixels_offset", kPixelsOffset),
      number("offscreen_offset", kOffscreenOffset),
      number("trailer_offset", kTrailerOffset),
      trailerFields(),
      number("screen_width", kScreenWidth),
      number("screen_height", kScreenHeight),
      number("max_intensity", kMaxIntensity),
      number("unshown_entry", kUnshownEntry),
      // The largest leading part the show stores: the DOS program is held to it.
      number("scratch_area_bytes", kScratchAreaBytes),
      text("program_mark_start", kProgramMarkStart),
      text("own_file_id", kOwnFileId),
      number("pit_clock_hz", kPitClockHz),
      number("exit_shown", kExitShown),
      number("exit_bad_size", kExitBadSize),
      number("exit_no_vga", kExitNoVga),
      number("exit_break", kExitBreak),
  };
}

std::string upper(const std::string& name) {
  std::string out = "SELFSHOW_";
  for (const char c : name) out += static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
  return out;
}

// The texts hold no quotes, backslashes or dollars, which keeps quoting to
// one pair of double quotes in every language.
std::string quoted(const std::string& text) { return '"' + text + '"'; }

std::string joined(const std::vector<std::string>& items, const std::string& between, bool quoteEach = false) {
  std::string out;
  for (const std::string& item : items) out += (out.empty() ? "" : between) + (quoteEach ? quoted(item) : item);
  return out;
}

constexpr std::string_view kWrittenBy = "# Written by selfshow_constants from the C++ headers; do not edit.\n";

// set(SELFSHOW_BLOCK_SIZE n), a list as CMake's "a;b".
std::string cmake() {
  std::string out(kWrittenBy);
  for (const Constant& c : constants()) {
    const std::string value = c.kind == Constant::Kind::number ? c.texts[0] : quoted(joined(c.texts, ";"));
    out += "set(" + upper(c.name) + " " + value + ")\n";
  }
  return out;
}

// SELFSHOW_BLOCK_SIZE=n, a list as words.
std::string shell() {
  std::string out(kWrittenBy);
  for (const Constant& c : constants()) {
    const std::string value = c.kind == Constant::Kind::number ? c.texts[0] : quoted(joined(c.texts, " "));
    out += upper(c.name) + "=" + value + "\n";
  }
  return out;
}

// {"block_size": n, ...}
std::string json() {
  std::vector<std::string> members;
  for (const Constant& c : constants()) {
    const std::string value = c.kind == Constant::Kind::number ? c.texts[0]
                              : c.kind == Constant::Kind::text ? quoted(c.texts[0])
                                                               : "[" + joined(c.texts, ", ", true) + "]";
    members.push_back(quoted(c.name) + ": " + value);
  }
  return "{\n  " + joined(members, ",\n  ") + "\n}\n";
}

bool write(const std::filesystem::path& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  out.close();
  if (out) return true;
  std::fprintf(stderr, "selfshow_constants: cannot write %s\n", path.c_str());
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: selfshow_constants FOLDER\n", stderr);
    return 2;
  }
  const std::filesystem::path folder = argv[1];
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  const bool written = write(folder / "selfshow_constants.cmake", cmake()) &&
                       write(folder / "selfshow_constants.json", json()) &&
                       write(folder / "selfshow_constants.sh", shell());
  return written ? 0 : 1;
}
