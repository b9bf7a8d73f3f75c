#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace selfshow::veldran {

// The kinds of self-showing picture: the same block behind a Linux program, a
// DOS program, or inside a web page.
enum class Target { linux, dos, html };
inline constexpr std::array kTargets{Target::linux, Target::dos, Target::html};

// "linux", "dos", "html": as --target takes it and messages name it.
[[nodiscard]] std::string_view targetName(Target target);
// The show program's file name, as built beside veldran and as installed.
[[nodiscard]] std::string_view programFileName(Target target);

// The kind --target names, or without it the one OUT's extension says: .exe
// (any case) is dos, .html or .htm html, anything else linux. A name that is
// no target is a bad option value.
[[nodiscard]] Target chooseTarget(const std::optional<std::string>& option, const std::filesystem::path& out);

// The text every show program carries so that it and the pictures made from
// it can be known: "selfshow show program for " and the target's name. In a
// Linux or DOS program a NUL follows it; in a page, the web page's own
// delimiter.
[[nodiscard]] std::string programMark(Target target);
// The kind whose mark `bytes` carry, if any.
[[nodiscard]] std::optional<Target> findProgramMark(std::span<const std::uint8_t> bytes);

// How long an executable is by its own header, from its first bytes: an ELF
// file ends with the furthest of its header tables, an MZ file where its
// header's page count says. Nothing if `head` starts neither or is too short
// to tell.
struct ExecutableLength {
  Target target;  // linux for ELF, dos for MZ
  std::uint64_t bytes;
};
[[nodiscard]] std::optional<ExecutableLength> executableLength(std::span<const std::uint8_t> head);

}  // namespace selfshow::veldran
