#pragma once

#include <filesystem>
#include <vector>

#include "hosts/headless/headless_host.h"

namespace selfshow::veldran {

// What made each palette upload of a run, read from its trace alone: the
// BIOS's own colours come with the switch to mode 13h, sent by no program; of
// the show's own uploads, the first is the black palette the picture loads behind, the
// last before the key wait the palette once more, those between them the
// fade-in's passes, and those after the key wait the fade-out's.
struct UploadPhase {
  enum class Kind {
    ModeDefaults,  // the BIOS's colours at the switch to mode 13h
    Black,
    FadeIn,
    Shown,  // the palette sent once more before the key wait
    FadeOut,
  };
  Kind kind = Kind::ModeDefaults;
  int pass = 0;  // 1, 2, ... within its fade; 0 outside the fades
};
// One for each trace::DacUpload, in order.
[[nodiscard]] std::vector<UploadPhase> uploadPhases(const Trace& trace);

// How many passes the show's fades of a picture make, as the show itself
// makes them: the whole show runs once on the headless host and its uploads
// are read as above. So these numbers can never disagree with the show. A
// fade whose flag is off makes no passes.
struct FadePasses {
  int fadeIn = 0;
  int fadeOut = 0;
};

// `ownFile` is the file the show reads: the picture itself, or for a page
// the file inside it. The show refusing it is an error with its message.
[[nodiscard]] FadePasses countFadePasses(const std::filesystem::path& ownFile);

}  // namespace selfshow::veldran
