/*
 * Runs the preview command inside the test process and decodes the files it writes, so that tests
 * can compare colours, delays and samples instead of raw bytes. A PreviewFiles value owns the
 * temporary picture that the output names are derived from; its calls build a command line, which
 * ends in runPreview. The GIF and WAV readers work from a path alone, so a preview has to have
 * succeeded first. They throw std::runtime_error on a file they cannot accept.
 */
#include "tests/preview/preview_outputs.h"

#include <gif_lib.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <memory>
#include <stdexcept>

#include "platform/emulated/dac.h"
#include "tests/veldran/fake_program.h"
#include "veldran/commands/commands.h"

namespace selfshow::testing {

// Both captures open before the command runs and are read after it. GoogleTest allows one capture
// of a stream at a time, so a test that is already capturing cannot call this.
PreviewResult runPreview(const std::vector<std::string>& args) {
  ::testing::internal::CaptureStdout();
  ::testing::internal::CaptureStderr();
  PreviewResult result;
  result.exitCode =
      veldran::withErrorsReported([&] { return veldran::kPreviewCommand.run(veldran::kPreviewCommand, args); });
  result.out = ::testing::internal::GetCapturedStdout();
  result.err = ::testing::internal::GetCapturedStderr();
  return result;
}

namespace {

std::vector<std::uint8_t> linuxPicture(const PictureBlock& block) {
  std::vector<std::uint8_t> blockBytes(kBlockSize);
  // first<kBlockSize>() does not check the length, so the vector has to be sized before this line.
  block.writeTo(std::span(blockBytes).first<kBlockSize>());
  return veldran::testing::fakePicture("linux", blockBytes);
}

}  // namespace

PreviewFiles::PreviewFiles(const PictureBlock& block) : file_(linuxPicture(block)) {}

PreviewResult PreviewFiles::preview(std::vector<std::string> more) const {
  // Looks for the option as an argument of its own. The default goes in as two arguments, option
  // then value, and a caller has to pass its own in the same way.
  if (std::ranges::find(more, "--key-at") == more.end()) more.insert(more.end(), {"--key-at", "0"});
  if (std::ranges::find(more, "--scale") == more.end()) more.insert(more.end(), {"--scale", "native"});
  return previewHeld(std::move(more));
}

PreviewResult PreviewFiles::previewHeld(std::vector<std::string> more) const {
  std::vector<std::string> args{show(), "-o", gif(), "--no-poster"};
  args.insert(args.end(), more.begin(), more.end());
  return runPreview(args);
}

std::vector<DecodedFrame> readGif(const std::string& path) {
  int error = 0;
  // unique_ptr does not call its deleter for a null pointer, so a file that failed to open is not
  // closed.
  const auto close = [](GifFileType* gif) { (void)DGifCloseFile(gif, nullptr); };
  const std::unique_ptr<GifFileType, decltype(close)> gif(DGifOpenFileName(path.c_str(), &error), close);
  if (!gif || DGifSlurp(gif.get()) != GIF_OK) throw std::runtime_error("not a GIF: " + path);
  const auto width = static_cast<std::size_t>(gif->SWidth), height = static_cast<std::size_t>(gif->SHeight);
  // Each frame is drawn over the ones before (none is disposed of), its
  // transparent index leaving what is there.
  std::vector<Rgb> canvas(width * height, Rgb{0, 0, 0});
  std::vector<DecodedFrame> frames;
  for (int i = 0; i < gif->ImageCount; ++i) {
    const SavedImage& image = gif->SavedImages[i];
    // A frame's own map wins over the global one.
    const ColorMapObject* map = image.ImageDesc.ColorMap != nullptr ? image.ImageDesc.ColorMap : gif->SColorMap;
    if (map == nullptr) throw std::runtime_error("a frame without colours");
    DecodedFrame frame;
    frame.mapColors = static_cast<std::size_t>(map->ColorCount);
    GraphicsControlBlock control{};
    // A frame without a graphics control block must match no index here. Left at the zero from the
    // initializer, the field would make colour 0 transparent.
    control.TransparentColor = NO_TRANSPARENT_COLOR;
    if (DGifSavedExtensionToGCB(gif.get(), i, &control) == GIF_OK) frame.delayCs = control.DelayTime;
    const GifImageDesc& at = image.ImageDesc;
    for (int y = 0; y < at.Height; ++y) {
      for (int x = 0; x < at.Width; ++x) {
        const int index = image.RasterBits[y * at.Width + x];
        // Tested before the range check, so a transparent index may lie beyond the map's colours.
        if (index == control.TransparentColor) continue;
        if (index >= map->ColorCount) throw std::runtime_error("a pixel of a colour its map does not have");
        const GifColorType c = map->Colors[index];
        // A frame may cover just part of the screen. On a canvas 320 wide, the first pixel of a
        // frame at left 10, top 2 lands at 2 * 320 + 10 = 650.
        canvas[static_cast<std::size_t>(at.Top + y) * width + static_cast<std::size_t>(at.Left + x)] = {c.Red, c.Green,
                                                                                                        c.Blue};
      }
    }
    // Copied, not moved: the next frame is drawn over this same canvas.
    frame.shown = canvas;
    frames.push_back(std::move(frame));
  }
  return frames;
}

DecodedWav readWav(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
  // Little-endian, built from the highest byte down: 80 BB 00 00 gives 0xBB80, which is 48000.
  const auto le = [&bytes](std::size_t at, int n) {
    std::uint32_t v = 0;
    for (int i = n - 1; i >= 0; --i) v = (v << 8) | bytes.at(at + static_cast<std::size_t>(i));
    return v;
  };
  const auto tag = [&bytes](std::size_t at) {
    return std::string(bytes.begin() + static_cast<long>(at), bytes.begin() + static_cast<long>(at) + 4);
  };
  // The length is tested first because tag() does not check its range. Only the plain 44-byte
  // header passes: with 96 bytes of samples the file has 140 bytes, and the two size fields must
  // say 132 and 96.
  if (bytes.size() < 44 || tag(0) != "RIFF" || tag(8) != "WAVE" || tag(12) != "fmt " || tag(36) != "data" ||
      le(20, 2) != 1 || le(4, 4) != bytes.size() - 8 || le(40, 4) != bytes.size() - 44) {
    throw std::runtime_error("not a plain PCM WAV: " + path);
  }
  DecodedWav wav;
  wav.channels = static_cast<int>(le(22, 2));
  wav.sampleRate = static_cast<int>(le(24, 4));
  wav.bitsPerSample = static_cast<int>(le(34, 2));
  // Samples are read as 16 bits whatever bitsPerSample says, so a test has to check that field
  // itself.
  for (std::size_t at = 44; at + 1 < bytes.size(); at += 2) {
    wav.samples.push_back(static_cast<std::int16_t>(le(at, 2)));
  }
  return wav;
}

Rgb shownAtLevel(const PaletteBuffer& palette, std::size_t entry, int level) {
  const auto at = [&](std::size_t c) {
    // A byte of 40 becomes 10 at level 10 and stays 40 at level 63. The limit is applied before
    // the conversion to 8 bits, on the palette's own scale.
    const int byte = std::min<int>(palette[3 * entry + c], level);
    return dacToRgb8(static_cast<std::uint8_t>(byte));
  };
  return {at(0), at(1), at(2)};
}

}  // namespace selfshow::testing
