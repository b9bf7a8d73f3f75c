#include "veldran/kinds/show_program.h"

#include <string>
#include <system_error>

#include "veldran/files/input_file.h"
#include "veldran/kinds/html_picture.h"
#include "veldran/veldran_error.h"

namespace selfshow::veldran {

namespace {

// What stops `program` from being a bare show program, or nothing.
std::optional<std::string> notBare(const ShowProgram& program) {
  const auto mark = findProgramMark(program.bytes);
  if (!mark) return "is not a show program";
  if (*mark == Target::html) {
    if (htmlOwnFile(program.bytes)) return "is a picture, not a bare show program";
    return std::nullopt;
  }
  const auto length = executableLength(program.bytes);
  if (!length || length->target != *mark) return "is not a show program";
  if (length->bytes < program.bytes.size()) return "is a picture, not a bare show program";
  if (length->bytes > program.bytes.size()) return "is cut short";
  return std::nullopt;
}

ShowProgram readProgram(Target target, const std::filesystem::path& path) {
  const std::string name = "the show program " + path.string();
  std::ifstream in = openInputFile(path, "the show program");
  const auto size = static_cast<std::uintmax_t>(in.tellg());
  if (size > kMaxProgramBytes) failBadInput(name + " is not a show program (it is " + std::to_string(size) + " bytes)");
  ShowProgram program{target, path, std::vector<std::uint8_t>(size)};
  in.seekg(0);
  in.read(reinterpret_cast<char*>(program.bytes.data()), static_cast<std::streamsize>(size));
  if (!in) failBadInput("cannot read " + name);
  if (const auto fault = notBare(program)) failBadInput(name + " " + *fault);
  const auto mark = findProgramMark(program.bytes);
  if (*mark != target) {
    failBadInput(name + " is the show program for " + std::string(targetName(*mark)) + ", not " +
                 std::string(targetName(target)) + "; give --target " + std::string(targetName(*mark)) + " or the " +
                 std::string(targetName(target)) + " program");
  }
  return program;
}

}  // namespace

ShowProgram findShowProgram(Target target, const std::optional<std::filesystem::path>& chosen) {
  if (chosen) return readProgram(target, *chosen);
  std::error_code error;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error)
    failBadInput("cannot tell where veldran is (" + error.message() + "); give the show program with --program");
  const std::filesystem::path folder = self.parent_path();
  const std::filesystem::path beside = folder / programFileName(target);
  const std::filesystem::path installed =
      (folder / ".." / "lib" / "selfshow" / programFileName(target)).lexically_normal();
  for (const auto& candidate : {beside, installed}) {
    if (std::filesystem::is_regular_file(candidate, error)) return readProgram(target, candidate);
  }
  failBadInput("no show program for " + std::string(targetName(target)) + " found at " + beside.string() + " or " +
               installed.string() + "; build it or give its path with --program");
}

}  // namespace selfshow::veldran
