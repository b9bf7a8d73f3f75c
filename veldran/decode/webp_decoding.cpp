#include "veldran/decode/webp_decoding.h"

#include <webp/decode.h>
#include <webp/demux.h>

#include <memory>
#include <utility>

#include "veldran/veldran_error.h"

namespace selfshow::veldran {

namespace {

struct DemuxDeleter {
  void operator()(WebPDemuxer* demux) const { WebPDemuxDelete(demux); }
};

struct FrameIterator {
  WebPIterator iterator{};
  FrameIterator() = default;
  FrameIterator(const FrameIterator&) = delete;
  FrameIterator& operator=(const FrameIterator&) = delete;
  ~FrameIterator() { WebPDemuxReleaseIterator(&iterator); }
};

}  // namespace

LoadedImage decodeWebp(std::span<const std::uint8_t> bytes, const SizeCheck& checkSize,
                       [[maybe_unused]] const ByteRelease& release) {
  const WebPData data{bytes.data(), bytes.size()};
  WebPDemuxState state = WEBP_DEMUX_PARSE_ERROR;
  const std::unique_ptr<WebPDemuxer, DemuxDeleter> demux(WebPDemuxPartial(&data, &state));
  if (!demux || state == WEBP_DEMUX_PARSE_ERROR)
    failBadInput("cannot decode the WebP image (its container is damaged)");
  const std::uint32_t width = WebPDemuxGetI(demux.get(), WEBP_FF_CANVAS_WIDTH);
  const std::uint32_t height = WebPDemuxGetI(demux.get(), WEBP_FF_CANVAS_HEIGHT);
  checkSize(width, height);
  FrameIterator frame;
  if (WebPDemuxGetFrame(demux.get(), 1, &frame.iterator) == 0 || !frame.iterator.complete) {
    failBadInput("the WebP data is cut short");
  }
  const WebPIterator& f = frame.iterator;
  if (f.x_offset < 0 || f.y_offset < 0 || static_cast<std::uint32_t>(f.x_offset + f.width) > width ||
      static_cast<std::uint32_t>(f.y_offset + f.height) > height) {
    failBadInput("cannot decode the WebP image (its first frame lies outside the canvas)");
  }

  // The frame on a transparent canvas, as an animation's first frame shows.
  RgbaImage image{static_cast<int>(width), static_cast<int>(height), {}};
  image.pixels.assign(std::size_t{width} * height, Rgba8{0, 0, 0, 0});
  auto* at = reinterpret_cast<std::uint8_t*>(image.pixels.data() + static_cast<std::size_t>(f.y_offset) * width +
                                             static_cast<std::size_t>(f.x_offset));
  const std::size_t stride = std::size_t{width} * 4;
  const std::size_t room = stride * static_cast<std::size_t>(f.height - 1) + static_cast<std::size_t>(f.width) * 4;
  if (WebPDecodeRGBAInto(f.fragment.bytes, f.fragment.size, at, room, static_cast<int>(stride)) == nullptr) {
    failBadInput("cannot decode the WebP image (libwebp refuses its data); the file is corrupt");
  }
  return {std::move(image), std::nullopt};
}

}  // namespace selfshow::veldran
