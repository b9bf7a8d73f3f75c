/*
 * Checks joinDosStub, which puts a DOS program in front of a 64-bit Windows program so that both
 * live in one file. The tests build minimal programs field by field, join them and read the
 * headers back at the place 3Ch points to. The join answers with a variant: joined() unwraps the
 * file on success, while the refusal test reads the JoinError's message.
 */
#include "hosts/windows/dos_stub.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace selfshow {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Reads little-endian, as both header formats store their numbers: the bytes 50h 45h 0 0 give
// 0x00004550. There is no bounds check, so at + 3 must lie inside the file.
std::uint32_t get32(const Bytes& b, std::size_t at) {
  return static_cast<std::uint32_t>(b[at] | b[at + 1] << 8 | b[at + 2] << 16 | b[at + 3] << 24);
}
void put32(Bytes& b, std::size_t at, std::uint32_t v) {
  for (std::size_t i = 0; i < 4; ++i) b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}
void put16(Bytes& b, std::size_t at, std::uint32_t v) {
  b[at] = static_cast<std::uint8_t>(v);
  b[at + 1] = static_cast<std::uint8_t>(v >> 8);
}

// A DOS program as the DOS build links it: a 64-byte header with its
// relocation table at 40h and 3Ch left zero, then its image.
Bytes dosProgram(std::size_t bytes) {
  // At least 64 bytes are needed for the header cleared below. The filler is not zero, so an image
  // that was shifted or overwritten shows up in a comparison.
  Bytes dos(bytes, 0x11);
  std::fill(dos.begin(), dos.begin() + 64, 0);
  dos[0] = 'M';
  dos[1] = 'Z';
  put16(dos, 0x18, 0x40);
  return dos;
}

constexpr std::size_t kPeAt = 0x80;  // where a linker puts it behind its own stub
// The PE signature takes 4 bytes and the file header 20.
constexpr std::size_t kOptionalAt = kPeAt + 24;
constexpr std::size_t kSectionsAt = kOptionalAt + 240;
constexpr std::uint32_t kFileAlignment = 0x200;

// A 64-bit PE program of three sections: code and data with raw data, and
// uninitialised data with none. Each section's bytes are its number.
Bytes windowsProgram(std::uint32_t firstSectionAddress = 0x4000) {
  // The three section headers end at 80h + 24 + 240 + 3 * 40 = 200h, exactly filling the headers'
  // part. Two sections of 400h raw bytes follow.
  Bytes pe(0x200 + 2 * 0x400, 0);
  pe[0] = 'M';
  pe[1] = 'Z';
  put32(pe, 0x3C, kPeAt);
  put32(pe, kPeAt, 0x00004550);  // "PE\0\0"
  put16(pe, kPeAt + 4, 0x8664);
  put16(pe, kPeAt + 6, 3);        // sections
  put16(pe, kPeAt + 20, 240);     // the optional header's size
  put16(pe, kOptionalAt, 0x20B);  // PE32+
  // The section alignment. The first section is loaded at this address by default, so the joined
  // file's headers, DOS program included, have to end below it.
  put32(pe, kOptionalAt + 32, 0x4000);
  put32(pe, kOptionalAt + 36, kFileAlignment);
  put32(pe, kOptionalAt + 60, 0x200);   // SizeOfHeaders
  put32(pe, kOptionalAt + 64, 0x1234);  // a checksum
  for (std::uint32_t s = 0; s < 3; ++s) {
    const std::size_t at = kSectionsAt + 40 * s;
    put32(pe, at + 12, firstSectionAddress + 0x4000 * s);
    // The third section keeps a raw size and a raw pointer of zero, the mark of having no bytes in
    // the file.
    if (s < 2) {
      put32(pe, at + 16, 0x400);
      put32(pe, at + 20, 0x200 + 0x400 * s);
      std::fill_n(pe.begin() + 0x200 + 0x400 * s, 0x400, static_cast<std::uint8_t>(s + 1));
    }
  }
  return pe;
}

Bytes joined(const Bytes& dos, const Bytes& pe) {
  auto result = joinDosStub(dos, pe);
  if (const auto* failed = std::get_if<JoinError>(&result)) {
    ADD_FAILURE() << failed->message;
    // ADD_FAILURE does not stop the test, so callers check the size before they read any offset.
    return {};
  }
  return std::get<JoinedPrograms>(result).file;
}

TEST(DosStub, TheDosProgramComesFirstAndPointsAtTheWindowsHeadersBehindIt) {
  const Bytes dos = dosProgram(5394);
  const Bytes file = joined(dos, windowsProgram());
  ASSERT_GT(file.size(), dos.size());

  Bytes dosPart(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(dos.size()));
  const std::uint32_t peAt = get32(file, 0x3C);
  // 3Ch is the one field the join may change in the DOS part; cleared again, the rest must equal
  // the original byte for byte.
  put32(dosPart, 0x3C, 0);
  EXPECT_EQ(dosPart, dos);
  EXPECT_GE(peAt, dos.size());
  // 5394 is 2 above a multiple of 8, so the headers cannot follow directly; 5400 is the earliest
  // place.
  EXPECT_EQ(peAt % 8, 0U);
  EXPECT_EQ(get32(file, peAt), 0x00004550U);
}

TEST(DosStub, EverySectionMovesByWholeFileAlignmentsWithItsBytes) {
  const Bytes pe = windowsProgram();
  const Bytes file = joined(dosProgram(5394), pe);
  ASSERT_FALSE(file.empty());
  const std::uint32_t peAt = get32(file, 0x3C);
  const std::size_t optionalAt = peAt + 24;
  const std::uint32_t sizeOfHeaders = get32(file, optionalAt + 60);
  EXPECT_EQ(sizeOfHeaders % kFileAlignment, 0U);
  // With the PE headers at 5400 the section table ends at 5784, and the next multiple of 200h is
  // 6144.
  EXPECT_GE(sizeOfHeaders, optionalAt + 240 + 3 * 40);
  EXPECT_EQ(get32(file, optionalAt + 64), 0U) << "a checksum the move made wrong";
  EXPECT_EQ(file.size(), sizeOfHeaders + pe.size() - 0x200);

  const std::size_t sectionsAt = optionalAt + 240;
  for (std::uint32_t s = 0; s < 2; ++s) {
    const std::uint32_t raw = get32(file, sectionsAt + 40 * s + 20);
    EXPECT_EQ(raw, sizeOfHeaders + 0x400 * s);
    // Only the place in the file may change. The linked code refers to its data by load address,
    // so a moved address would break it.
    EXPECT_EQ(get32(file, sectionsAt + 40 * s + 12), 0x4000 + 0x4000 * s) << "a section's address moved";
    EXPECT_TRUE(
        std::all_of(file.begin() + raw, file.begin() + raw + 0x400, [&](std::uint8_t b) { return b == s + 1; }));
  }
  // Adding the shift to every raw pointer alike would make this one nonzero.
  EXPECT_EQ(get32(file, sectionsAt + 80 + 20), 0U) << "a section without raw data got some";
}

TEST(DosStub, RefusesWhatItCannotJoinAndSaysWhy) {
  const Bytes pe = windowsProgram();
  Bytes shortHeader = dosProgram(5394);
  put16(shortHeader, 0x18, 0x1C);  // a 28-byte header: Windows would not read 3Ch
  Bytes pointing = dosProgram(5394);
  put32(pointing, 0x3C, 0x80);
  Bytes notPe = pe;
  notPe[kPeAt] = 'X';
  Bytes signedPe = pe;
  // In PE32+ the data directories start 112 bytes into the optional header, 8 bytes each; entry 4
  // is the certificate table and its second half the size. The address stays zero, so the size
  // alone must cause the refusal.
  put32(signedPe, kOptionalAt + 112 + 8 * 4 + 4, 0x100);  // a certificate table
  Bytes withSymbols = pe;
  // The file header's pointer to the symbol table.
  put32(withSymbols, kPeAt + 12, 0x800);

  struct Case {
    const char* name;
    Bytes dos;
    Bytes windows;
    const char* says;
  };
  // In the last two rows the stub reaches past the first section's address: 20000 is above 4000h
  // (16384), and 5394 is above 1000h (4096).
  const Case cases[] = {
      {"no DOS header", Bytes(30, 0), pe, "MZ header"},
      {"a DOS header without room for 3Ch", shortHeader, pe, "3Ch"},
      {"a DOS program that already points somewhere", pointing, pe, "3Ch"},
      {"no PE signature", dosProgram(5394), notPe, "PE signature"},
      {"a signed program", dosProgram(5394), signedPe, "signature"},
      {"symbols kept", dosProgram(5394), withSymbols, "strip"},
      {"a stub too large for the section alignment", dosProgram(20000), pe, "section alignment"},
      {"the first section at 1000h", dosProgram(5394), windowsProgram(0x1000), "section alignment"},
  };
  for (const Case& c : cases) {
    const auto result = joinDosStub(c.dos, c.windows);
    const auto* failed = std::get_if<JoinError>(&result);
    ASSERT_NE(failed, nullptr) << c.name;
    EXPECT_NE(failed->message.find(c.says), std::string::npos) << c.name << ": " << failed->message;
  }
}

}  // namespace
}  // namespace selfshow
