#include "veldran/kinds/self_showing_file.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <fstream>
#include <string>

#include "veldran/files/input_file.h"
#include "veldran/kinds/html_picture.h"
#include "veldran/veldran_error.h"

namespace selfshow::veldran {

namespace {

// Where an executable's header and a page's mark are looked for.
constexpr std::size_t kHeadBytes = 4096;

std::vector<std::uint8_t> readAt(std::ifstream& in, std::uintmax_t at, std::uintmax_t count,
                                 const std::filesystem::path& path) {
  std::vector<std::uint8_t> bytes(count);
  in.seekg(static_cast<std::streamoff>(at));
  in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(count));
  if (!in) failBadInput("cannot read " + path.string());
  return bytes;
}

[[noreturn]] void failNotAPicture(const std::filesystem::path& path, const std::string& why) {
  failBadInput(path.string() + " is not a self-showing picture (" + why + "); make one with veldran make");
}

PictureBlock blockAtEnd(std::span<const std::uint8_t> bytes) {
  return PictureBlock::readFrom(bytes.last<kBlockSize>());
}

SelfShowingFile readPage(std::ifstream& in, std::uintmax_t size, const std::filesystem::path& path) {
  if (size > kMaxProgramBytes + kBlockSize * 2) failNotAPicture(path, "a page far larger than any veldran writes");
  const std::vector<std::uint8_t> page = readAt(in, 0, size, path);
  std::optional<std::vector<std::uint8_t>> ownFile = htmlOwnFile(page);
  if (!ownFile)
    failBadInput(path.string() + " is the bare page of the html show, with no picture; make one with veldran make");
  const auto leading = leadingPartLength(static_cast<std::int64_t>(ownFile->size()));
  if (!leading) failNotAPicture(path, "the page carries no whole picture");
  return SelfShowingFile{Target::html, ownFile->size(), *leading, blockAtEnd(*ownFile), std::move(*ownFile)};
}

}  // namespace

SelfShowingFile readSelfShowingFile(const std::filesystem::path& path) {
  std::ifstream in = openInputFile(path, "");
  const auto size = static_cast<std::uintmax_t>(in.tellg());
  const std::vector<std::uint8_t> head = readAt(in, 0, std::min<std::uintmax_t>(size, kHeadBytes), path);
  const auto program = executableLength(head);
  if (!program) {
    if (findProgramMark(head) == Target::html) {
      return readPage(in, size, path);
    }
    failNotAPicture(path, "it does not begin with a show program");
  }
  const std::string kind(targetName(program->target));
  if (program->bytes > size || program->bytes > kMaxProgramBytes ||
      findProgramMark(readAt(in, 0, program->bytes, path)) != program->target) {
    failNotAPicture(path, "it does not begin with a show program");
  }
  if (program->bytes == size) {
    failBadInput(path.string() + " is the bare show program for " + kind +
                 ", with no picture; make one with veldran make");
  }
  if (size - program->bytes != kBlockSize) {
    failNotAPicture(path, std::to_string(size - program->bytes) + " bytes follow the show program for " + kind +
                              ", where a picture has " + std::to_string(kBlockSize));
  }
  const std::vector<std::uint8_t> block = readAt(in, program->bytes, kBlockSize, path);
  return SelfShowingFile{program->target, size, static_cast<std::int64_t>(program->bytes), blockAtEnd(block), {}};
}

ShowableFile::ShowableFile(const std::filesystem::path& picture, const SelfShowingFile& file) : path_(picture) {
  if (file.ownFile.empty()) return;
  std::string name = (std::filesystem::temp_directory_path() / "veldran-own-file.XXXXXX").string();
  const int fd = ::mkstemp(name.data());
  if (fd < 0) failBadInput("cannot make a temporary file in " + std::filesystem::temp_directory_path().string());
  path_ = name;
  temporary_ = true;
  std::span<const std::uint8_t> rest(file.ownFile);
  while (!rest.empty()) {
    const ssize_t written = ::write(fd, rest.data(), rest.size());
    if (written <= 0) {
      ::close(fd);
      ::unlink(name.c_str());
      failBadInput("cannot write the temporary file " + name);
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
  std::array<std::uint8_t, kBlockSize> blockBytes{};
  block.writeTo(blockBytes);
  if (program.target != Target::html) {
    writeFileAtomically(out, {program.bytes, blockBytes}, overwrite, kExecutableMode);
    return;
  }
  // The file the page's show reads: the mark as the other kinds carry it (with
  // its NUL) as the leading part, then the block.
  const std::string mark = programMark(Target::html);
  std::vector<std::uint8_t> ownFile(mark.begin(), mark.end());
  ownFile.push_back(0);
  ownFile.insert(ownFile.end(), blockBytes.begin(), blockBytes.end());
  writeFileAtomically(out, {fillHtmlTemplate(program.bytes, ownFile)}, overwrite, kDataFileMode);
}

}  // namespace selfshow::veldran
