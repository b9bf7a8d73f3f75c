/*
 * Builds the help texts from the command, option and kind tables, so that a new table entry
 * appears in the help without an edit here. printHelp lists the commands, and printCommandHelp
 * assembles one command's page from its option headings, the kinds where they matter, its notes
 * and the exit codes. Both put text together as strings and hand it to print.
 */
#include <algorithm>
#include <cstdio>
#include <string>
#include <string_view>

#include "veldran/commands/commands.h"
#include "veldran/commands/picture_request.h"
#include "veldran/kinds/picture_kind.h"
#include "veldran/veldran_error.h"

namespace selfshow::veldran {

namespace {

// What veldran is, with where its kinds of picture show.
std::string about() {
  std::string where;
  const auto kinds = pictureKinds();
  // The last kind is joined with "; or " and the others with "; ", so three kinds read "A; B; or
  // C".
  for (std::size_t i = 0; i < kinds.size(); ++i) {
    where += (i == 0 ? "" : i + 1 == kinds.size() ? "; or " : "; ") + std::string(kinds[i].runsOn);
  }
  return wrapped(
      "veldran: makes self-showing pictures: a copy of a show program with one 320×200, 256-colour "
      "picture appended, which shows itself when run or opened: on " +
      where + ".");
}

// Where an option's help begins.
constexpr std::size_t kHelpColumn = 21;

void print(std::FILE* to, std::string_view text) { std::fwrite(text.data(), 1, text.size(), to); }

// Each line of `text` after the first, indented to `column`.
std::string indented(std::string_view text, std::size_t column) {
  std::string out;
  for (const char c : text) {
    out += c;
    if (c == '\n') out.append(column, ' ');
  }
  return out;
}

// Lays out one option with its help starting at kHelpColumn. For extract's "  -o, --output PNG",
// which is 18 characters, 3 spaces are added; a left part of 21 or more gets its help on the next
// line instead. Further lines of the help are indented to match.
std::string optionLine(const OptionSpec& option) {
  std::string left = "  " + std::string(option.name);
  if (!option.alias.empty()) left += ", " + std::string(option.alias);
  if (option.takesValue()) left += " " + std::string(option.valueName);
  left +=
      left.size() < kHelpColumn ? std::string(kHelpColumn - left.size(), ' ') : "\n" + std::string(kHelpColumn, ' ');
  const std::string byDefault = option.shownDefault == nullptr ? "" : " (default " + option.shownDefault() + ")";
  return left + indented(option.help, kHelpColumn) + byDefault + "\n";
}

// Each kind with the extensions that choose it, from the kinds' table.
std::string kindsHelp() {
  std::string text = "\nKinds of picture (--target; without it, OUT's extension in any case, else " +
                     std::string(pictureKinds().front().name) + "):\n";
  for (const PictureKind& kind : pictureKinds()) {
    std::string left = "  " + std::string(kind.name);
    // resize also cuts, so a kind's name must stay under 19 characters to be shown whole with a
    // gap after it.
    left.resize(kHelpColumn, ' ');
    // The extensions that choose this kind, not an earlier one.
    std::string extensions;
    for (const std::string_view extension : kind.extensions) {
      // The "x" gives the extension a file name to end. Kinds are compared by address, so the loop
      // must bind to the table's own entries by reference; a copy would match none.
      if (kindForExtension(std::string("x") + std::string(extension)) != &kind) continue;
      extensions += (extensions.empty() ? "" : " or ") + std::string(extension);
    }
    // The first kind in the table is the fallback, so its place there matters; it is described
    // that way even if it lists extensions.
    const std::string chosenBy = &kind == &pictureKinds().front() ? "an OUT of any other name"
                                 : extensions.empty()             ? "--target only"
                                                                  : "an OUT ending " + extensions;
    text += left + std::string(kind.runsOn) + (kind.runsHere ? " (made executable: it runs here)" : "") + "\n" +
            std::string(kHelpColumn, ' ') + "chosen by " + chosenBy + "\n";
  }
  return text;
}

}  // namespace

// Fills each line greedily: after 75 columns a 3-letter word still fits (75 + 1 + 3 = 79), while a
// 4-letter one starts a new line. A word wider than 79 columns is not split but gets a line to
// itself. Empty text gives a single line break.
std::string wrapped(std::string_view text) {
  constexpr std::size_t kWidth = 79;
  std::string out, line;
  std::size_t columns = 0;  // of `line`, counting each UTF-8 character once
  // UTF-8 continuation bytes have the top bits 10 and are skipped, so "320×200," counts as 8
  // columns though it takes 9 bytes.
  const auto width = [](std::string_view word) {
    return static_cast<std::size_t>(std::ranges::count_if(word, [](char c) { return (c & 0xC0) != 0x80; }));
  };
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t end = std::min(text.find(' ', at), text.size());
    const std::string_view word = text.substr(at, end - at);
    if (!line.empty() && columns + 1 + width(word) > kWidth) {
      out += line + "\n";
      line.clear();
      columns = 0;
    }
    if (!line.empty()) {
      line += ' ';
      ++columns;
    }
    line += word;
    columns += width(word);
    at = end + 1;
  }
  return out + line + "\n";
}

// Must remain a view of a whole string literal: dispatch passes its data() to fputs, which reads
// up to the terminating null. The leading line break sets it off from the text before.
const std::string_view kExitCodesHelp = R"(
Exit codes: 0 done, 1 bad input (an unreadable image, a bad option value,
an output refused, a file that is not a picture), 2 usage error.
)";

// Leaves out the exit codes; dispatch adds them for --help, but not when veldran is run without a
// command.
void printHelp(std::span<const Command* const> all, std::FILE* to) {
  print(to, about());
  print(to, "\nUsage:\n");
  constexpr std::size_t kSummaryColumn = 40;
  for (const Command* command : all) {
    std::string line = "  veldran " + std::string(command->synopsis.substr(0, command->synopsis.find('\n')));
    // "info FILE... [--verbose]" makes a line of 34 characters and gets 6 spaces; one of 39 or
    // more gets a single space. The fixed lines after the loop are aligned to the same column by
    // hand.
    line += line.size() + 1 < kSummaryColumn ? std::string(kSummaryColumn - line.size(), ' ') : " ";
    print(to, line + std::string(command->summary) + "\n");
  }
  print(to, R"(  veldran help COMMAND                  one command's help (or COMMAND --help)
  veldran --help | --version | -V
)");
}

void printCommandHelp(const Command& command, std::FILE* to) {
  // Each further form of the command lines up under the first.
  std::string text = "Usage: veldran ";
  for (const char c : command.synopsis) text += c == '\n' ? std::string("\n       veldran ") : std::string(1, c);
  text += "\n";
  if (!command.about.empty()) text += "\n" + std::string(command.about);
  bool takesTarget = false;
  for (const OptionHeading& heading : command.options()) {
    text += "\n" + std::string(heading.title) + ":\n";
    for (const OptionSpec* option : heading.options) {
      text += optionLine(*option);
      // The option that chooses the kind is recognised by its choices function, not its name, so
      // it must keep using kindChoices for the list of kinds to appear.
      takesTarget = takesTarget || option->choices == kindChoices;
    }
  }
  text += "\n" + optionLine(kHelpOption);
  if (takesTarget) text += kindsHelp();
  text += command.notes();
  text += kExitCodesHelp;
  print(to, text);
}

}  // namespace selfshow::veldran
