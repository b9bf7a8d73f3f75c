/*
 * Finds the show program a picture is built from and reads it whole, refusing anything but a bare
 * program of the wanted kind. A path given by the caller is the only one tried; otherwise the
 * search starts from the running executable's folder. Either way the file passes through
 * readProgram, which checks size, kind and bareness before returning the bytes.
 */
#include "veldran/kinds/show_program.h"

#include <string>
#include <system_error>

#include "veldran/files/input_file.h"
#include "veldran/veldran_error.h"

namespace selfshow::veldran {

namespace {

// The kind of the bare show program `bytes`, or what stops it from being one.
const PictureKind& bareProgramKind(std::span<const std::uint8_t> bytes, const std::string& name) {
  const auto found = findProgram(bytes);
  if (!found) failBadInput(name + " is not a show program");
  // findProgram reports the length the header claims, even past the end of the bytes, so a
  // truncated program is told apart here, before isBare is asked.
  if (found->length > bytes.size()) failBadInput(name + " is cut short");
  if (!found->kind->wrapping->isBare(bytes, found->length)) {
    failBadInput(name + " is a picture, not a bare show program");
  }
  return *found->kind;
}

ShowProgram readProgram(const PictureKind& kind, const std::filesystem::path& path) {
  const std::string name = "the show program " + inQuotes(path);
  std::ifstream in = openInputFile(path, "the show program");
  const auto size = static_cast<std::uintmax_t>(in.tellg());
  if (size > kMaxProgramBytes) failBadInput(name + " is not a show program (it is " + std::to_string(size) + " bytes)");
  ShowProgram program{&kind, path, std::vector<std::uint8_t>(size)};
  in.seekg(0);
  in.read(reinterpret_cast<char*>(program.bytes.data()), static_cast<std::streamsize>(size));
  if (!in) failBadInput("cannot read " + name);
  const PictureKind& found = bareProgramKind(program.bytes, name);
  // Kinds are compared by address: findProgram points into the table of kinds, so `kind` must be
  // an entry of that table, as a copy would never match.
  if (&found != &kind) {
    const std::string other(found.name), wanted(kind.name);
    failBadInput(name + " is the show program for " + other + ", not " + wanted + "; give --target " + other +
                 " or the " + wanted + " program");
  }
  return program;
}

}  // namespace

ShowProgram findShowProgram(const PictureKind& kind, const std::optional<std::filesystem::path>& chosen) {
  if (chosen) return readProgram(kind, *chosen);
  std::error_code error;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error)
    failBadInput("cannot tell where veldran is (" + error.message() + "); give the show program with --program");
  const std::filesystem::path folder = self.parent_path();
  const std::filesystem::path beside = folder / kind.programFile;
  // From /usr/bin/veldran, the linux program is sought at /usr/lib/selfshow/selfshow.
  const std::filesystem::path installed = (folder / ".." / "lib" / "selfshow" / kind.programFile).lexically_normal();
  for (const auto& candidate : {beside, installed}) {
    // With an error code the test yields false instead of throwing, so a missing first candidate
    // leads to the second. One that exists but is unfit ends the search with an error.
    if (std::filesystem::is_regular_file(candidate, error)) return readProgram(kind, candidate);
  }
  failBadInput("no show program for " + std::string(kind.name) + " found at " + inQuotes(beside) + " or " +
               inQuotes(installed) + "; build it or give its path with --program");
}

}  // namespace selfshow::veldran
