// selfshow.html, the show program on a web page. The page carries the
// picture's own file; the show reads it as a file, as on any other machine,
// through the page's file calls (hosts/web/page_files.cpp).
#include <memory>

#include "hosts/web/own_file_decoding.h"
#include "hosts/web/page.h"
#include "hosts/web/web_host.h"
#include "picture/picture_block.h"
#include "platform/emulated/pc.h"
#include "platform/emulated/run_on_pc.h"
#include "show/show_sequence.h"

namespace {

// Whether the show will sound: only a file that the show admits carries
// settings, and a tone flag counts only with its fade.
bool soundsTones(const selfshow::OwnFileDecoding& decoding) {
  if (!selfshow::leadingPartLength(decoding.length())) return false;
  const auto t = selfshow::BlockTrailer::readFrom(decoding.tail().last<selfshow::kTrailerBytes>());
  return (t.fadeInFlag != 0 && t.toneInFlag != 0) || (t.fadeOutFlag != 0 && t.toneOutFlag != 0);
}

}  // namespace

int main() {
  const auto ownFile = std::make_unique<selfshow::OwnFileDecoding>();
  selfshow::page::readOwnFile(*ownFile);
  const int sampleRate = selfshow::page::startShow(soundsTones(*ownFile));
  for (;;) {
    int exitCode = 0;
    {
      const auto pc = std::make_unique<selfshow::Pc>();
      const auto host = std::make_unique<selfshow::WebHost>(*ownFile, sampleRate);
      exitCode = selfshow::runOnPc(*pc, *host, selfshow::showPicture);
      host->finish(*pc);
    }
    selfshow::page::runEnded(exitCode);
    // Where nothing can show the picture, or the page carries none whole,
    // showing it again cannot either.
    if (exitCode == selfshow::kExitNoVga || exitCode == selfshow::kExitBadSize) return 0;
    selfshow::page::awaitShowAgain();
  }
}
