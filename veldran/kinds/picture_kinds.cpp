// The kinds of self-showing picture, one entry each. The first is the kind
// of an OUT whose extension names none.
//
// A new kind is: its entry here; the length of its program by its own
// header, in platform/executable_length.h, if its container is new (its
// wrapping, if its block is not appended); and its program's declaration,
// under the same name and file name, in entries/programs.cmake, which links
// it beside veldran and installs it in lib/selfshow/ (the table does not
// compile until the two agree). Help, completion, --target, the man page's
// check, recognition and info follow the table.

#include <algorithm>
#include <array>

#include "entries/declared_programs.h"
#include "platform/executable_length.h"
#include "veldran/core/case_folding.h"
#include "veldran/kinds/appended_block.h"
#include "veldran/kinds/html_picture.h"
#include "veldran/kinds/picture_kind.h"
#include "veldran/veldran_error.h"

namespace selfshow::veldran {

namespace {

using namespace std::string_view_literals;

// A .exe is the Windows picture, which MS-DOS runs too; the DOS-only one,
// a .exe as well, is asked for by name (the first kind of an extension is
// the one it chooses).
constexpr std::string_view kExeExtensions[] = {".exe"};
constexpr std::string_view kHtmlExtensions[] = {".html", ".htm"};

constexpr std::string_view kNul = "\0"sv;

// The Windows program's length by its header; and where the file ends before
// the headers its DOS stub points at (the offset at 3Ch just past the DOS
// program, where the stub is joined), the least that program was: a Windows
// picture cut short. The show's own reading of its length (peLength) needs
// only whole programs, and stays small.
std::optional<std::uint64_t> windowsProgramLength(std::span<const std::uint8_t> file) {
  using executable_bytes::littleEndian;
  if (const auto whole = peLength(file)) return whole;
  constexpr std::size_t kMzHeaderBytes = 64, kPeHeadersBytes = 4 + 20, kSectionHeaderBytes = 40;
  const auto dosEnd = mzLength(file);
  if (!dosEnd || file.size() < kMzHeaderBytes) return std::nullopt;
  const std::uint64_t peAt = littleEndian<std::uint32_t>(file, 0x3C);
  if (peAt == 0 || peAt != (*dosEnd + 7) / 8 * 8) return std::nullopt;
  if (peAt + kPeHeadersBytes > file.size()) return peAt + kPeHeadersBytes;
  const auto at = static_cast<std::size_t>(peAt);
  if (littleEndian<std::uint32_t>(file, at) != kPeSignature) return std::nullopt;
  const std::uint64_t tableEnd = peAt + kPeHeadersBytes + littleEndian<std::uint16_t>(file, at + 20) +
                                 std::uint64_t{littleEndian<std::uint16_t>(file, at + 6)} * kSectionHeaderBytes;
  if (tableEnd > file.size()) return tableEnd;
  return std::nullopt;
}

constexpr std::array kKinds{
    PictureKind{.name = "linux",
                .runsOn = "the Linux desktop or terminal",
                // Saved from a mail or a browser it has lost its run bit.
                .showHow = "to show it: chmod +x NAME && ./NAME",
                .programFile = "selfshow",
                .extensions = {},
                .runsHere = true,
                .markEnd = kNul,
                .programLength = elfLength,
                .wrapping = &kAppendedBlock},
    PictureKind{.name = "linux-arm64",
                .runsOn = "the Linux desktop or terminal on 64-bit ARM",
                .showHow = "to show it: chmod +x NAME && ./NAME",
                .programFile = "selfshow-arm64",
                .extensions = {},
                .runsHere = true,
                .markEnd = kNul,
                .programLength = elfLength,
                .wrapping = &kAppendedBlock},
    // Its DOS stub runs under MS-DOS, where names are 8.3.
    PictureKind{.name = "windows",
                .runsOn = "Windows 10 and later, and MS-DOS",
                .showHow = "to show it: open it on Windows, or run NAME in MS-DOS",
                .programFile = "selfshow-windows.exe",
                .extensions = kExeExtensions,
                .shortNames = true,
                .markEnd = kNul,
                .programLength = windowsProgramLength,
                .wrapping = &kAppendedBlock},
    PictureKind{.name = "dos",
                .runsOn = "MS-DOS on a PC with a VGA",
                .showHow = "to show it: run NAME in MS-DOS or DOSBox",
                .programFile = "selfshow.exe",
                .extensions = kExeExtensions,
                .shortNames = true,
                .markEnd = kNul,
                .programLength = mzLength,
                .wrapping = &kAppendedBlock},
    PictureKind{.name = "html",
                .runsOn = "a web browser",
                .showHow = "to show it: open it in any web browser, a phone's too",
                .programFile = "selfshow.html",
                .extensions = kHtmlExtensions,
                .markEnd = " -->",
                .programLength = htmlPageLength,
                .wrapping = &kPageWithOwnFile},
};

// The table's kinds are the programs the build declares, by name and file,
// each once, in whatever order.
constexpr bool sameAsDeclared(std::span<const PictureKind> kinds) {
  // By iterators: the web build's library has no std::ranges algorithms.
  const auto declared = [](const PictureKind& kind) {
    const DeclaredProgram program{.kind = kind.name, .file = kind.programFile};
    return std::count(kDeclaredPrograms.begin(), kDeclaredPrograms.end(), program) == 1;
  };
  const auto inTable = [&](const DeclaredProgram& program) {
    const auto named = [&](const PictureKind& kind) { return kind.name == program.kind; };
    return std::count_if(kinds.begin(), kinds.end(), named) == 1;
  };
  return kinds.size() == kDeclaredPrograms.size() && std::all_of(kinds.begin(), kinds.end(), declared) &&
         std::all_of(kDeclaredPrograms.begin(), kDeclaredPrograms.end(), inTable);
}
static_assert(sameAsDeclared(kKinds), "the kinds table and entries/programs.cmake name different kinds or programs");

bool carries(std::span<const std::uint8_t> bytes, std::string_view text) {
  const std::string_view all(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  return all.find(text) != std::string_view::npos;
}

}  // namespace

std::string PictureKind::mark() const { return std::string(kMarkStart) + std::string(name) + std::string(markEnd); }

bool PictureKind::takesExtensionOf(const std::filesystem::path& out) const {
  return std::find(extensions.begin(), extensions.end(), lowerCase(out.extension().string())) != extensions.end();
}

std::span<const PictureKind> pictureKinds() { return kKinds; }

const PictureKind& kindNamed(std::string_view name) {
  const std::string lower = lowerCase(name);
  const auto named =
      std::find_if(kKinds.begin(), kKinds.end(), [&](const PictureKind& kind) { return kind.name == lower; });
  if (named != kKinds.end()) return *named;
  std::string names;
  for (std::size_t i = 0; i < kKinds.size(); ++i) {
    names += (i == 0 ? "" : i + 1 == kKinds.size() ? " or " : ", ") + std::string(kKinds[i].name);
  }
  failBadInput("--target takes " + names + ", not '" + std::string(name) + "'");
}

const PictureKind* kindForExtension(const std::filesystem::path& out) {
  const auto taking =
      std::find_if(kKinds.begin(), kKinds.end(), [&](const PictureKind& kind) { return kind.takesExtensionOf(out); });
  return taking == kKinds.end() ? nullptr : &*taking;
}

const PictureKind& chooseKind(const std::optional<std::string>& option, const std::filesystem::path& out) {
  if (option) return kindNamed(*option);
  const PictureKind* named = kindForExtension(out);
  return named != nullptr ? *named : kKinds.front();
}

std::optional<FoundProgram> findProgram(std::span<const std::uint8_t> file) {
  std::optional<FoundProgram> found, cutOff;
  for (const PictureKind& kind : kKinds) {
    const auto length = kind.programLength(file);
    if (!length) continue;
    if (!carries(file.first(static_cast<std::size_t>(std::min<std::uint64_t>(*length, file.size()))), kind.mark())) {
      // A program whose header runs past the end, its mark lost with the rest.
      if (*length > file.size() && (!cutOff || *length > cutOff->length)) cutOff = {&kind, *length};
      continue;
    }
    if (!found || *length > found->length) found = {&kind, *length};
  }
  // A program found inside one that was cut off (the DOS stub of a Windows
  // program) is only the start of that one.
  if (found && cutOff && cutOff->length > found->length) return cutOff;
  return found;
}

void failNotAPicture(const std::string& name, const std::string& why) {
  failBadInput(name + " is not a self-showing picture (" + why + "); make one with veldran make");
}

}  // namespace selfshow::veldran
