/*
 * Takes a finished picture apart, gives the file its show reads a path, and writes new pictures.
 * Reading finds the show program at the front, which settles the kind, and that kind's wrapping
 * splits off the rest; writing hands program and block to the same sort of wrapping and stores
 * what it returns.
 */
#include "veldran/kinds/self_showing_file.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <string>

#include "veldran/files/input_file.h"
#include "veldran/veldran_error.h"

namespace selfshow::veldran {

namespace {

// A page carries its own file in base64, a third larger than the file.
constexpr std::uintmax_t kMaxPictureBytes = kMaxProgramBytes + 2 * kBlockSize;

}  // namespace

SelfShowingFile readSelfShowingFile(const std::filesystem::path& path) {
  const std::string name = inQuotes(path);
  std::ifstream in = openInputFile(path, "");
  // The size is the stream's position, so the stream has to stand at its end here; seekg(0) goes
  // back before the read.
  const auto size = static_cast<std::uintmax_t>(in.tellg());
  if (size > kMaxPictureBytes) {
    failNotAPicture(name, "it is " + std::to_string(size) + " bytes, more than a picture of any kind");
  }
  std::vector<std::uint8_t> bytes(size);
  in.seekg(0);
  in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(size));
  if (!in) failBadInput("cannot read " + name);

  const auto program = findProgram(bytes);
  if (!program) failNotAPicture(name, "it does not begin with a show program");
  const PictureKind& kind = *program->kind;
  // The program's length can exceed what was read: 5000 against a 3000-byte file stops here, so
  // unwrap never gets a length past the end of `bytes`.
  if (program->length > size) {
    failBadInput(name + " is a damaged picture for " + std::string(kind.name) + " (cut short): its show program is " +
                 std::to_string(program->length) + " bytes, the file only " + std::to_string(size));
  }
  std::optional<SelfShowingFile> file = kind.wrapping->unwrap(kind, bytes, program->length, name);
  if (!file) {
    failBadInput(name + " is the bare show program for " + std::string(kind.name) +
                 ", with no picture; make one with veldran make");
  }
  return std::move(*file);
}

// The page's file lives in memory only, named by its descriptor: no way out
// of veldran, a signal's included, can leave it behind.
ShowableFile::ShowableFile(const std::filesystem::path& picture, const SelfShowingFile& file) : path_(picture) {
  // path_ stays the picture itself and fd_ stays -1, so the destructor has nothing to close.
  if (file.ownFile.empty()) return;
  fd_ = ::memfd_create("veldran-own-file", MFD_CLOEXEC);
  if (fd_ < 0) failBadInput(std::string("cannot hold the page's own file: ") + std::strerror(errno));
  std::span<const std::uint8_t> rest(file.ownFile);
  while (!rest.empty()) {
    const ssize_t written = ::write(fd_, rest.data(), rest.size());
    if (written < 0 && errno == EINTR) continue;
    // No destructor runs for an object whose constructor throws, so the descriptor has to be
    // closed before failing.
    if (written <= 0) {
      ::close(fd_);
      failBadInput(std::string("cannot hold the page's own file: ") + std::strerror(errno));
    }
    rest = rest.subspan(static_cast<std::size_t>(written));
  }
  // Opening this path starts at offset 0 whatever was written through fd_, so no rewind is needed;
  // it names the file only while fd_ is open.
  path_ = "/proc/self/fd/" + std::to_string(fd_);
}

ShowableFile::~ShowableFile() {
  if (fd_ >= 0) ::close(fd_);
}

std::uintmax_t writeSelfShowingFile(const std::filesystem::path& out, const ShowProgram& program,
                                    const PictureBlock& block, Overwrite overwrite) {
  const PictureKind& kind = *program.kind;
  const std::vector<std::uint8_t> picture = kind.wrapping->wrap(kind, program.bytes, block, out.filename().string());
  writeFileAtomically(out, {picture}, overwrite, kind.runsHere ? kExecutableMode : kDataFileMode);
  return picture.size();
}

}  // namespace selfshow::veldran
