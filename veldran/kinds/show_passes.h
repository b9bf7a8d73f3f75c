#pragma once

#include <filesystem>

namespace selfshow::veldran {

// How many passes the show's fades of a picture make, as the show itself
// makes them: the whole show runs once on the headless host, its key pressed
// long after any fade-in has ended, and its palette uploads are counted (the
// black one and the one before the key wait aside). So these numbers can
// never disagree with the show. A fade whose flag is off makes no passes.
struct FadePasses {
  int fadeIn = 0;
  int fadeOut = 0;
};

// `ownFile` is the file the show reads: the picture itself, or for a page
// the file inside it. The show refusing it is an error with its message.
[[nodiscard]] FadePasses countFadePasses(const std::filesystem::path& ownFile);

}  // namespace selfshow::veldran
