/*
 * Reads a self-showing picture into its parts, gives the show a path to read from, and writes new
 * pictures. Reading loads the whole file, lets findProgram tell the kind and the program's length,
 * then hands both to that kind's wrapping to unwrap. Writing goes through the same wrapping the
 * other way, so the layout of each kind stays out of this code.
 */
#include "veldran/kinds/self_showing_file.h"

#include <unistd.h>

#include <cstdlib>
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
  // The position right after opening is taken as the size, so openInputFile has to leave the
  // stream at its end; hence the seek back to 0 before reading.
  const auto size = static_cast<std::uintmax_t>(in.tellg());
  if (size > kMaxPictureBytes) {
    failNotAPicture(name, "it is " + std::to_string(size) + " bytes, more than a picture of any kind");
  }
  std::vector<std::uint8_t> bytes(size);
  in.seekg(0);
  in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(size));
  if (!in) failBadInput("cannot read " + name);

  const auto program = findProgram(bytes);
  // The length comes from the program's own header and can exceed the file when its tail is
  // missing, so it is compared with the size before unwrap relies on it.
  if (!program || program->length > size) failNotAPicture(name, "it does not begin with a show program");
  const PictureKind& kind = *program->kind;
  std::optional<SelfShowingFile> file = kind.wrapping->unwrap(kind, bytes, program->length, name);
  if (!file) {
    failBadInput(name + " is the bare show program for " + std::string(kind.name) +
                 ", with no picture; make one with veldran make");
  }
  return std::move(*file);
}

ShowableFile::ShowableFile(const std::filesystem::path& picture, const SelfShowingFile& file) : path_(picture) {
  if (file.ownFile.empty()) return;
  std::string name = (std::filesystem::temp_directory_path() / "veldran-own-file.XXXXXX").string();
  // mkstemp fills in the X's within `name` itself, so path_ takes the name only afterwards.
  const int fd = ::mkstemp(name.data());
  if (fd < 0) failBadInput("cannot make a temporary file in " + std::filesystem::temp_directory_path().string());
  path_ = name;
  temporary_ = true;
  std::span<const std::uint8_t> rest(file.ownFile);
  // One write may take fewer bytes than asked, so the loop goes on with what is left.
  while (!rest.empty()) {
    const ssize_t written = ::write(fd, rest.data(), rest.size());
    // A constructor that throws gets no destructor call, so the file is removed here.
    if (written <= 0) {
      ::close(fd);
      ::unlink(name.c_str());
      failBadInput("cannot write the temporary file " + inQuotes(name));
    }
    rest = rest.subspan(static_cast<std::size_t>(written));
  }
  ::close(fd);
}

ShowableFile::~ShowableFile() {
  if (temporary_) ::unlink(path_.c_str());
}

void writeSelfShowingFile(const std::filesystem::path& out, const ShowProgram& program, const PictureBlock& block,
                          Overwrite overwrite) {
  const PictureKind& kind = *program.kind;
  writeFileAtomically(out, {kind.wrapping->wrap(kind, program.bytes, block)}, overwrite,
                      kind.runsHere ? kExecutableMode : kDataFileMode);
}

}  // namespace selfshow::veldran
