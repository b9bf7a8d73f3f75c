// selfshow.html, the show program on a web page. The page carries the
// picture's own file; the show reads it as a file, as on any other machine.
#include <cstdio>
#include <memory>

#include "hosts/web/own_file_decoding.h"
#include "hosts/web/page.h"
#include "hosts/web/web_host.h"
#include "picture/picture_block.h"
#include "platform/emulated/pc.h"
#include "platform/emulated/run_on_pc.h"
#include "show/show_sequence.h"

namespace {

constexpr std::string_view kOwnFilePath = "/selfshow.html";  // followed by a NUL

// In the page's memory file system, which the show's file calls reach: the
// file at its full length, with what the show reads of it in place (the start
// and the block). The bytes between, which the show passes over, stay zero
// and never enter the show's memory.
void writeOwnFile(const selfshow::OwnFileDecoding& decoding) {
  std::FILE* out = std::fopen(kOwnFilePath.data(), "wb");
  if (out == nullptr) return;  // the show then finds no file, and says so
  const auto head = decoding.head();
  const auto tail = decoding.tail();
  (void)std::fwrite(head.data(), 1, head.size(), out);
  if (std::fseek(out, static_cast<long>(decoding.length() - static_cast<std::int64_t>(tail.size())), SEEK_SET) == 0)
    (void)std::fwrite(tail.data(), 1, tail.size(), out);
  (void)std::fclose(out);
}

// Whether the show will sound: only a file that the show admits carries
// settings, and a tone flag counts only with its fade.
bool soundsTones(const selfshow::OwnFileDecoding& decoding) {
  if (!selfshow::leadingPartLength(decoding.length())) return false;
  const auto t = selfshow::BlockTrailer::readFrom(decoding.tail().last<selfshow::kTrailerBytes>());
  return (t.fadeInFlag != 0 && t.toneInFlag != 0) || (t.fadeOutFlag != 0 && t.toneOutFlag != 0);
}

}  // namespace

int main() {
  bool tones = false;
  {
    const auto decoding = std::make_unique<selfshow::OwnFileDecoding>();
    selfshow::page::readOwnFile(*decoding);
    writeOwnFile(*decoding);
    tones = soundsTones(*decoding);
  }
  const int sampleRate = selfshow::page::startShow(tones);
  for (;;) {
    int exitCode = 0;
    {
      const auto pc = std::make_unique<selfshow::Pc>();
      const auto host = std::make_unique<selfshow::WebHost>(kOwnFilePath, sampleRate);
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
