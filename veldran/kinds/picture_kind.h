#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "picture/picture_block.h"
#include "platform/program_mark.h"

namespace selfshow::veldran {

struct PictureKind;

// How every program mark begins.
inline constexpr std::string_view kMarkStart = kProgramMarkStart;

// What a picture of some kind holds, as the show sees it: the size of the
// picture on disk, the leading part (the show program) and the block in the
// last kBlockSize bytes of the file the show reads. A page carries that file
// inside it: `ownFile` holds its bytes and `ownFileSize` is its size; where
// the picture is its own file, `ownFile` is empty and the sizes are the same.
struct SelfShowingFile {
  const PictureKind* kind = nullptr;
  std::uintmax_t fileSize = 0;
  std::uintmax_t ownFileSize = 0;
  std::int64_t leadingPartLength = 0;
  PictureBlock block;
  std::vector<std::uint8_t> ownFile;
};

// How a kind puts a block with its show program, and finds it again.
struct BlockWrapping {
  // The picture's bytes from the bare program and the block; `name` is the
  // picture's file name, for a kind that shows it.
  std::vector<std::uint8_t> (*wrap)(const PictureKind& kind, std::span<const std::uint8_t> program,
                                    const PictureBlock& block, std::string_view name);
  // What the picture `file` (named `name` in messages), whose show program is
  // `programLength` bytes, holds; nothing for the bare program. What is
  // neither is an error that says why.
  std::optional<SelfShowingFile> (*unwrap)(const PictureKind& kind, std::span<const std::uint8_t> file,
                                           std::uint64_t programLength, const std::string& name);
  // Whether `file`, whose show program is `programLength` bytes, is the bare
  // program, with no block of any size.
  bool (*isBare)(std::span<const std::uint8_t> file, std::uint64_t programLength);
};

// One kind of self-showing picture: the same block behind a Linux program, a
// Windows program (whose DOS stub is the DOS program), a DOS program, or
// inside a web page. Everything veldran knows of a kind is
// its entry in the table (picture_kinds.cpp); a new kind is one more entry.
struct PictureKind {
  // As --target takes it and messages say it; its program's mark ends with it.
  std::string_view name;
  // Where its pictures show, as info says it.
  std::string_view runsOn;
  // How the receiver shows one, as make says when it writes one: NAME stands
  // for the picture's file name.
  std::string_view showHow;
  // The bare show program, as built beside veldran and as installed.
  std::string_view programFile;
  // The extensions its pictures take, lower case; without --target, OUT's
  // extension chooses the first kind in the table that takes it.
  std::span<const std::string_view> extensions;
  // Whether its pictures run as programs on this system, and so are made
  // executable.
  bool runsHere = false;
  // Whether its pictures run where file names are 8.3 (DOS): OUT is warned of
  // otherwise.
  bool shortNames = false;
  // What follows the mark in the program: a C string's NUL, or the end of the
  // page's comment.
  std::string_view markEnd;
  // How long the show program at the start of `file` is, by its own header
  // (for a page, the whole page); nothing where `file` does not start with a
  // program of the kind's form. `file` may be cut short of that length.
  std::optional<std::uint64_t> (*programLength)(std::span<const std::uint8_t> file) = nullptr;
  const BlockWrapping* wrapping = nullptr;

  // The text every show program of the kind carries, by which it and the
  // pictures made from it are known: "selfshow show program for " and the
  // name, then markEnd.
  [[nodiscard]] std::string mark() const;
  // Whether OUT's extension (in any case) is one of the kind's.
  [[nodiscard]] bool takesExtensionOf(const std::filesystem::path& out) const;
};

// Every kind, in the order help and messages list them.
[[nodiscard]] std::span<const PictureKind> pictureKinds();

// The kind a --target value names, in any case; another value is a bad
// option value.
[[nodiscard]] const PictureKind& kindNamed(std::string_view name);
// The kind whose extensions hold OUT's (in any case), the first in the
// table; nothing for another extension.
[[nodiscard]] const PictureKind* kindForExtension(const std::filesystem::path& out);

// The kind --target names, or without it the one OUT's extension says
// (kindForExtension), else the table's first.
[[nodiscard]] const PictureKind& chooseKind(const std::optional<std::string>& option, const std::filesystem::path& out);

// A show program of some kind at the start of a file.
struct FoundProgram {
  const PictureKind* kind;
  std::uint64_t length;  // may run past the file's end: the program is cut short
};
// The kind whose program `file` starts with: of the kinds whose program, by
// its header, carries their mark, the one with the longest program (the
// Windows program carries the whole DOS program as its stub, mark and all).
// A program whose header runs past the file's end, around the one found,
// is that program cut short, even where its mark was cut off with it.
// Nothing if no kind's program is there.
[[nodiscard]] std::optional<FoundProgram> findProgram(std::span<const std::uint8_t> file);

// "NAME is not a self-showing picture (WHY); make one with veldran make".
[[noreturn]] void failNotAPicture(const std::string& name, const std::string& why);

}  // namespace selfshow::veldran
