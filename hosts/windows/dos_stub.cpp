/*
 * Joins a DOS program and a 64-bit Windows program into one executable, with the DOS program
 * standing where the Windows program's own stub stood. The Windows program is first checked and
 * measured into a PeLayout. From that the join works out where the PE headers and sections land,
 * copies the pieces into a new buffer, and then corrects the file offsets that the move has made
 * stale. A refusal travels back as a JoinError carrying its text, and neither input is changed.
 */
#include "hosts/windows/dos_stub.h"

#include <algorithm>
#include <cstddef>

#include "platform/executable_length.h"

namespace selfshow {

namespace {

// Where things are in the two headers (Microsoft's PE/COFF layout).
constexpr std::size_t kMzRelocationTableAt = 0x18;
constexpr std::size_t kMzNewHeaderAt = 0x3C;  // e_lfanew: the file offset of the PE signature
constexpr std::size_t kMzHeaderBytes = 0x40;
constexpr std::size_t kCoffHeaderBytes = 20;
constexpr std::size_t kCoffSectionsAt = 2;        // NumberOfSections, from the COFF header
constexpr std::size_t kCoffSymbolTableAt = 8;     // PointerToSymbolTable
constexpr std::size_t kCoffOptionalBytesAt = 16;  // SizeOfOptionalHeader
constexpr std::size_t kOptionalFileAlignmentAt = 36;
constexpr std::size_t kOptionalSizeOfHeadersAt = 60;
constexpr std::size_t kOptionalCheckSumAt = 64;
constexpr std::size_t kPe32PlusDirectoriesAt = 112;  // the data directories of a 64-bit program
constexpr std::uint16_t kPe32PlusMagic = 0x20B;
constexpr std::size_t kCertificateDirectory = 4;  // a signature, found by file offset
constexpr std::size_t kDebugDirectory = 6;        // debug data, found by file offset
constexpr std::size_t kSectionHeaderBytes = 40;
constexpr std::size_t kSectionAddressAt = 12;  // VirtualAddress
constexpr std::size_t kSectionRawDataAt = 20;  // PointerToRawData
constexpr std::size_t kPeHeaderAlignment = 8;

// Neither reader checks bounds, so callers compare sizes first. The 32-bit result also lets read32
// shift the upper half by 16 without touching a sign bit.
std::uint32_t read16(std::span<const std::uint8_t> bytes, std::size_t at) {
  return static_cast<std::uint32_t>(bytes[at] | bytes[at + 1] << 8);
}

std::uint32_t read32(std::span<const std::uint8_t> bytes, std::size_t at) {
  return read16(bytes, at) | read16(bytes, at + 2) << 16;
}

void write32(std::span<std::uint8_t> bytes, std::size_t at, std::uint32_t value) {
  for (std::size_t i = 0; i < 4; ++i) bytes[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

// Rounds up to a multiple: 1001 to 8 gives 1008, and 1008 stays 1008. An alignment of 0 would
// divide by zero, which is why readLayout refuses a file alignment of 0.
std::size_t alignUp(std::size_t value, std::size_t alignment) {
  return (value + alignment - 1) / alignment * alignment;
}

JoinError error(std::string message) { return JoinError{std::move(message)}; }

std::string hex(std::size_t value) {
  std::string digits;
  // The loop runs before it tests, so 0 still gives one digit, "0x0".
  do {
    digits.insert(digits.begin(), "0123456789abcdef"[value % 16]);
    value /= 16;
  } while (value != 0);
  return "0x" + digits;
}

// The parts of the Windows program the join reads and moves.
struct PeLayout {
  // Positions here are file offsets in the Windows program as it came in, not in the joined file.
  std::size_t peAt = 0;        // the PE signature
  std::size_t headersEnd = 0;  // the end of the section table
  std::size_t optionalAt = 0;  // the optional header
  std::size_t sectionsAt = 0;  // the section table
  std::size_t sectionCount = 0;
  std::size_t fileAlignment = 0;
  std::size_t sizeOfHeaders = 0;
  // An address in memory relative to the image's start, not a file offset; the join leaves it as
  // it is.
  std::size_t firstSectionAddress = 0;
};

std::variant<PeLayout, JoinError> readLayout(std::span<const std::uint8_t> pe) {
  PeLayout l;
  if (pe.size() < kMzHeaderBytes || pe[0] != 'M' || pe[1] != 'Z') return error("the Windows program has no MZ header");
  l.peAt = read32(pe, kMzNewHeaderAt);
  const std::size_t coffAt = l.peAt + 4;
  // The size is tested before the signature is read, since the offset comes from the file and may
  // point anywhere.
  if (coffAt + kCoffHeaderBytes > pe.size() || read32(pe, l.peAt) != kPeSignature) {
    return error("the Windows program has no PE signature where its MZ header points");
  }
  l.sectionCount = read16(pe, coffAt + kCoffSectionsAt);
  l.optionalAt = coffAt + kCoffHeaderBytes;
  l.sectionsAt = l.optionalAt + read16(pe, coffAt + kCoffOptionalBytesAt);
  l.headersEnd = l.sectionsAt + l.sectionCount * kSectionHeaderBytes;
  // Besides the format, this makes the later reads fit: the optional header must reach past the
  // debug directory's entry, 112 + 8 * 7 = 168 bytes, and the section table after it must end
  // within the file.
  if (l.headersEnd > pe.size() || l.sectionsAt < l.optionalAt + kPe32PlusDirectoriesAt + 8 * (kDebugDirectory + 1) ||
      read16(pe, l.optionalAt) != kPe32PlusMagic) {
    return error("the Windows program is not a 64-bit PE program");
  }
  // The symbol table is found by file offset too, and the join rewrites only the sections'
  // offsets.
  if (read32(pe, coffAt + kCoffSymbolTableAt) != 0) return error("the Windows program keeps a symbol table: strip it");
  for (const std::size_t directory : {kCertificateDirectory, kDebugDirectory}) {
    // A directory entry is 8 bytes, address then size, so + 4 reads the size; 0 means the entry is
    // empty.
    if (read32(pe, l.optionalAt + kPe32PlusDirectoriesAt + 8 * directory + 4) != 0) {
      return error("the Windows program carries a signature or debug data, which the join would break");
    }
  }
  l.fileAlignment = read32(pe, l.optionalAt + kOptionalFileAlignmentAt);
  l.sizeOfHeaders = read32(pe, l.optionalAt + kOptionalSizeOfHeadersAt);
  if (l.fileAlignment == 0 || l.sizeOfHeaders < l.headersEnd || l.sizeOfHeaders > pe.size()) {
    return error("the Windows program's headers are not laid out as a linker lays them out");
  }
  // The smallest address is sought because the table's order is not relied on. Without sections it
  // stays SIZE_MAX, and any header size fits below it.
  l.firstSectionAddress = SIZE_MAX;
  for (std::size_t s = 0; s < l.sectionCount; ++s) {
    const std::size_t at = l.sectionsAt + s * kSectionHeaderBytes;
    l.firstSectionAddress = std::min<std::size_t>(l.firstSectionAddress, read32(pe, at + kSectionAddressAt));
    const std::size_t raw = read32(pe, at + kSectionRawDataAt);
    // A raw offset of 0 marks a section with no bytes in the file. The others must start at or
    // after the headers' end, or the subtraction that moves them would be wrong.
    if (raw != 0 && raw < l.sizeOfHeaders) return error("a section of the Windows program lies inside its headers");
  }
  return l;
}

}  // namespace

std::variant<JoinedPrograms, JoinError> joinDosStub(std::span<const std::uint8_t> dosProgram,
                                                    std::span<const std::uint8_t> windowsProgram) {
  if (dosProgram.size() < kMzHeaderBytes || dosProgram[0] != 'M' || dosProgram[1] != 'Z') {
    return error("the DOS program has no MZ header of 64 bytes");
  }
  // The join overwrites the four bytes at 3Ch, so they must be unused: still 0, and ahead of the
  // relocation table.
  if (read16(dosProgram, kMzRelocationTableAt) < kMzHeaderBytes || read32(dosProgram, kMzNewHeaderAt) != 0) {
    return error("the DOS program's header leaves no room for the offset at 3Ch (relocations at 40h or later)");
  }
  const auto layout = readLayout(windowsProgram);
  if (const auto* failed = std::get_if<JoinError>(&layout)) return *failed;
  const auto& l = std::get<PeLayout>(layout);

  // With a DOS program of 1001 bytes, PE headers of 384 and a file alignment of 512, the signature
  // goes to 1008, the headers end at 1392 and the sections start at 1536.
  const std::size_t peAt = alignUp(dosProgram.size(), kPeHeaderAlignment);
  const std::size_t headersEnd = peAt + (l.headersEnd - l.peAt);
  const std::size_t sizeOfHeaders = alignUp(headersEnd, l.fileAlignment);
  // Headers are mapped from the image's start and sections keep their addresses, so longer headers
  // must not run into the first section. This bounds the DOS program's size.
  if (sizeOfHeaders > l.firstSectionAddress) {
    return error("the joined headers end at " + hex(sizeOfHeaders) + ", past the Windows program's first section at " +
                 hex(l.firstSectionAddress) + ": link it with a larger section alignment");
  }

  // The DOS program, the Windows program's headers, then its sections, all
  // moved by the same whole number of file alignments.
  JoinedPrograms joined;
  auto& file = joined.file;
  const std::span<const std::uint8_t> sections = windowsProgram.subspan(l.sizeOfHeaders);
  // Filling with zeros first supplies the padding before the signature and after the section
  // table.
  file.assign(sizeOfHeaders + sections.size(), 0);
  std::copy(dosProgram.begin(), dosProgram.end(), file.begin());
  // Must follow the copy of the DOS program, which brings a 0 to this place.
  write32(file, kMzNewHeaderAt, static_cast<std::uint32_t>(peAt));
  std::copy(windowsProgram.begin() + static_cast<std::ptrdiff_t>(l.peAt),
            windowsProgram.begin() + static_cast<std::ptrdiff_t>(l.headersEnd),
            file.begin() + static_cast<std::ptrdiff_t>(peAt));
  std::copy(sections.begin(), sections.end(), file.begin() + static_cast<std::ptrdiff_t>(sizeOfHeaders));

  // The headers move as one block, so each part keeps its distance from the signature.
  const std::size_t optionalAt = peAt + (l.optionalAt - l.peAt);
  write32(file, optionalAt + kOptionalSizeOfHeadersAt, static_cast<std::uint32_t>(sizeOfHeaders));
  write32(file, optionalAt + kOptionalCheckSumAt, 0);  // checked for drivers only; the old one is wrong now
  const std::size_t sectionsAt = peAt + (l.sectionsAt - l.peAt);
  for (std::size_t s = 0; s < l.sectionCount; ++s) {
    const std::size_t at = sectionsAt + s * kSectionHeaderBytes + kSectionRawDataAt;
    const std::uint32_t raw = read32(file, at);
    // Offsets of 0 stay 0. With old headers of 1024 bytes and new ones of 1536, a section at 2048
    // moves to 2560.
    if (raw != 0) write32(file, at, static_cast<std::uint32_t>(raw - l.sizeOfHeaders + sizeOfHeaders));
  }
  return joined;
}

}  // namespace selfshow
