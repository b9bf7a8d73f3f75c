// selfshow.html, the show program on a web page. The page carries the
// picture's own file; the show reads it as a file, as on any other machine.
#include <cstdio>
#include <memory>

#include "hosts/web/page.h"
#include "hosts/web/web_host.h"
#include "picture/picture_block.h"
#include "platform/emulated/pc.h"
#include "platform/emulated/run_on_pc.h"
#include "show/show_sequence.h"

namespace {

constexpr std::string_view kOwnFilePath = "/selfshow.html";  // followed by a NUL

// In the page's memory file system, which the show's file calls reach.
void writeOwnFile(const std::vector<std::uint8_t>& bytes) {
  std::FILE* out = std::fopen(kOwnFilePath.data(), "wb");
  if (out == nullptr) return;  // the show then finds no file, and says so
  (void)std::fwrite(bytes.data(), 1, bytes.size(), out);
  (void)std::fclose(out);
}

// Whether the show will sound: the tone flags count only with their fades.
bool soundsTones(const std::vector<std::uint8_t>& ownFile) {
  if (ownFile.size() < selfshow::kBlockSize) return false;
  const auto t = selfshow::BlockTrailer::readFrom(std::span(ownFile).last<selfshow::kTrailerBytes>());
  return (t.fadeInFlag != 0 && t.toneInFlag != 0) || (t.fadeOutFlag != 0 && t.toneOutFlag != 0);
}

}  // namespace

int main() {
  bool tones = false;
  {
    const std::vector<std::uint8_t> ownFile = selfshow::page::ownFile();
    writeOwnFile(ownFile);
    tones = soundsTones(ownFile);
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
    selfshow::page::showEnded(exitCode);  // returns when the visitor asks to see it again
  }
}
