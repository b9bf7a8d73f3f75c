#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <variant>
#include <vector>

namespace selfshow {

// One file that is two programs: a Windows program whose DOS stub is our DOS
// program. MS-DOS reads the MZ header at the start and loads the DOS program;
// Windows reads the offset at 3Ch of that header, finds the PE signature
// there and loads the Windows program. Behind both the picture block is
// appended, and each reads it from the end of its own file.
//
// The DOS program must have a header of 64 bytes at least, with its
// relocation table at 40h or later (Windows heeds 3Ch only then) and the
// dword at 3Ch zero, for this join to fill. The Windows program's headers go
// after the DOS program, at an offset that keeps every section's raw data a
// multiple of its FileAlignment: each section's data moves by the same
// amount, and SizeOfHeaders grows to match. Its sections' addresses stay as
// linked, so the first one must lie past the grown headers (link with a
// section alignment that leaves room for the stub).
struct JoinedPrograms {
  std::vector<std::uint8_t> file;
};
struct JoinError {
  std::string message;
};

[[nodiscard]] std::variant<JoinedPrograms, JoinError> joinDosStub(std::span<const std::uint8_t> dosProgram,
                                                                  std::span<const std::uint8_t> windowsProgram);

}  // namespace selfshow
