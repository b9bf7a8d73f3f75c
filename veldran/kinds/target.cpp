/*
 * Names the targets, picks one from an option or an output extension, and recognizes programs from
 * their bytes. Recognition has two independent ways: findProgramMark searches for the text a
 * program carries, while executableLength goes by the leading magic bytes and computes the length
 * from header fields. Both report what they can't tell as nullopt, whereas an unknown option value
 * is an error.
 */
#include "veldran/kinds/target.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "platform/program_mark.h"
#include "veldran/veldran_error.h"

namespace selfshow::veldran {

namespace {

constexpr std::string_view kMarkStart = kProgramMarkStart;

std::string lowerCase(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

template <typename Int>
Int littleEndian(std::span<const std::uint8_t> bytes, std::size_t at) {
  // Starts at the highest byte and shifts down: 34 12 gives 0x12, then 0x1234. The caller must
  // have checked that `at` plus the size of Int lies within `bytes`.
  Int value = 0;
  for (std::size_t i = sizeof(Int); i-- > 0;) value = static_cast<Int>(value << 8 | bytes[at + i]);
  return value;
}

// A 64-bit little-endian ELF file (what the Linux build makes) ends with the
// further of its program and section header tables; GNU ld writes the section
// headers last.
std::optional<std::uint64_t> elfLength(std::span<const std::uint8_t> head) {
  constexpr std::size_t kHeaderBytes = 64;
  if (head.size() < kHeaderBytes || head[4] != 2 || head[5] != 1) return std::nullopt;
  const auto tableEnd = [&](std::size_t offsetAt, std::size_t entrySizeAt, std::size_t countAt) {
    return littleEndian<std::uint64_t>(head, offsetAt) +
           std::uint64_t{littleEndian<std::uint16_t>(head, entrySizeAt)} * littleEndian<std::uint16_t>(head, countAt);
  };
  // Each table ends at its offset plus entry size times count: 30 entries of 64 bytes at 14000 end
  // at 15920.
  const std::uint64_t end = std::max(tableEnd(0x20, 0x36, 0x38), tableEnd(0x28, 0x3A, 0x3C));
  // Tables that end inside the header itself, as when all the fields are zero, give no usable
  // length.
  if (end < kHeaderBytes) return std::nullopt;
  return end;
}

// An MZ header counts 512-byte pages, the last one filled to the count at
// offset 2 (0: full).
std::optional<std::uint64_t> mzLength(std::span<const std::uint8_t> head) {
  if (head.size() < 28) return std::nullopt;
  const std::uint16_t lastPageBytes = littleEndian<std::uint16_t>(head, 2);
  const std::uint16_t pages = littleEndian<std::uint16_t>(head, 4);
  // Zero pages would make the subtraction below wrap around, and a last page can't hold 512 bytes
  // by count, since a full one is written as 0.
  if (pages == 0 || lastPageBytes >= 512) return std::nullopt;
  // 3 pages with 100 bytes in the last give 1536 - 412 = 1124.
  return std::uint64_t{pages} * 512 - (lastPageBytes == 0 ? 0 : 512 - lastPageBytes);
}

}  // namespace

std::string_view targetName(Target target) {
  switch (target) {
    case Target::linux:
      return "linux";
    case Target::dos:
      return "dos";
    case Target::html:
      return "html";
  }
  return "?";
}

std::string_view programFileName(Target target) {
  switch (target) {
    case Target::linux:
      return "selfshow";
    case Target::dos:
      return "selfshow.exe";
    case Target::html:
      return "selfshow.html";
  }
  return "?";
}

Target chooseTarget(const std::optional<std::string>& option, const std::filesystem::path& out) {
  Target target = Target::linux;
  if (option) {
    // Compares the option with each target's name exactly, so unlike the extension below it is
    // case-sensitive.
    const auto named = std::ranges::find(kTargets, *option, targetName);
    if (named == kTargets.end()) failBadInput("--target takes linux, dos or html, not '" + *option + "'");
    target = *named;
  } else {
    const std::string extension = lowerCase(out.extension().string());
    if (extension == ".exe") target = Target::dos;
    if (extension == ".html" || extension == ".htm") target = Target::html;
  }
  return target;
}

std::string programMark(Target target) { return std::string(kMarkStart) + std::string(targetName(target)); }

std::optional<Target> findProgramMark(std::span<const std::uint8_t> bytes) {
  const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  // A mark start with no known name after it doesn't end the search; it resumes one byte further
  // on.
  for (std::size_t at = text.find(kMarkStart); at != std::string_view::npos; at = text.find(kMarkStart, at + 1)) {
    const std::string_view rest = text.substr(at + kMarkStart.size());
    for (const Target target : kTargets) {
      const std::string_view name = targetName(target);
      // At least one byte must follow the name, which also keeps the index on the next line in
      // range.
      if (!rest.starts_with(name) || rest.size() == name.size()) continue;
      // The NUL keeps a longer word that merely begins with a target's name from matching; for
      // html whatever byte follows will do.
      if (target == Target::html || rest[name.size()] == '\0') return target;
    }
  }
  return std::nullopt;
}

std::optional<ExecutableLength> executableLength(std::span<const std::uint8_t> head) {
  // The literal is split because \x takes every hex digit after it, and the E of ELF is one.
  if (head.size() >= 4 && std::memcmp(head.data(),
                                      "\x7f"
                                      "ELF",
                                      4) == 0) {
    if (const auto bytes = elfLength(head)) return ExecutableLength{Target::linux, *bytes};
  } else if (head.size() >= 2 && head[0] == 'M' && head[1] == 'Z') {
    if (const auto bytes = mzLength(head)) return ExecutableLength{Target::dos, *bytes};
  }
  return std::nullopt;
}

}  // namespace selfshow::veldran
