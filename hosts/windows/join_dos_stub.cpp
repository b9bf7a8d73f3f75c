// join_dos_stub DOS_PROGRAM WINDOWS_PROGRAM OUT: writes the Windows program
// with the DOS program as its stub (see dos_stub.h). A build step.
#include <cstdio>
#include <memory>
#include <optional>
#include <vector>

#include "hosts/windows/dos_stub.h"

namespace {

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// An empty file gives an empty vector; nullopt means that it could not be opened or read.
std::optional<std::vector<std::uint8_t>> readWhole(const char* path) {
  const File file(std::fopen(path, "rb"));
  if (!file) return std::nullopt;
  std::vector<std::uint8_t> bytes;
  std::uint8_t chunk[65536];
  for (std::size_t got; (got = std::fread(chunk, 1, sizeof chunk, file.get())) > 0;) {
    bytes.insert(bytes.end(), chunk, chunk + got);
  }
  // fread returns 0 at the end of the file and on an error alike; only ferror tells them apart.
  if (std::ferror(file.get()) != 0) return std::nullopt;
  return bytes;
}

// Closing can fail as well, when the last buffered bytes do not reach the disk. So the file is
// released from its owner and closed by hand, before `written` is looked at, which closes it after
// a short write too.
bool writeWhole(const char* path, const std::vector<std::uint8_t>& bytes) {
  File file(std::fopen(path, "wb"));
  if (!file) return false;
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file.get()) == bytes.size();
  return std::fclose(file.release()) == 0 && written;
}

}  // namespace

// Exits with 2 for a wrong call and 1 for a failed join, so that a build stops on either.
int main(int argc, char** argv) {
  if (argc != 4) {
    std::fputs("usage: join_dos_stub DOS_PROGRAM WINDOWS_PROGRAM OUT\n", stderr);
    return 2;
  }
  const auto dos = readWhole(argv[1]);
  const auto windows = readWhole(argv[2]);
  if (!dos || !windows) {
    std::fprintf(stderr, "join_dos_stub: cannot read %s\n", dos ? argv[2] : argv[1]);
    return 1;
  }
  const auto joined = selfshow::joinDosStub(*dos, *windows);
  if (const auto* failed = std::get_if<selfshow::JoinError>(&joined)) {
    std::fprintf(stderr, "join_dos_stub: %s\n", failed->message.c_str());
    return 1;
  }
  if (!writeWhole(argv[3], std::get<selfshow::JoinedPrograms>(joined).file)) {
    std::fprintf(stderr, "join_dos_stub: cannot write %s\n", argv[3]);
    // A half-written file must not stay behind for a later build step to take as finished.
    std::remove(argv[3]);
    return 1;
  }
  return 0;
}
