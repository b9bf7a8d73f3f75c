#include "veldran/decode/webp_decoding.h"

#include <webp/decode.h>
#include <webp/demux.h>

#include <memory>
#include <string>
#include <utility>

#include "veldran/decode/image_rows.h"
#include "veldran/veldran_error.h"

namespace selfshow::veldran {

namespace {

struct DemuxDeleter {
  void operator()(WebPDemuxer* demux) const { WebPDemuxDelete(demux); }
};

// Declared after the demuxer in decodeWebp, so it is released before the demuxer it points into is
// deleted. Copying is barred because two copies would release the same iterator.
struct FrameIterator {
  WebPIterator iterator{};
  FrameIterator() = default;
  FrameIterator(const FrameIterator&) = delete;
  FrameIterator& operator=(const FrameIterator&) = delete;
  ~FrameIterator() { WebPDemuxReleaseIterator(&iterator); }
};

}  // namespace

// libwebp reads a frame's data partitions side by side to their end: no
// byte is done with before the frame is, so nothing is let go early.
LoadedImage decodeWebp(std::span<const std::uint8_t> bytes, const SizeCheck& checkSize, const ByteRelease&) {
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

  // The frame is decoded straight at the size it would be shrunk to, by
  // libwebp's own scaling, and laid where it lies on the canvas shrunk
  // alike: a large canvas with a small first frame costs no more than the
  // shrunk canvas. A frame that does not start on a block's edge lands on
  // the block it starts in.
  const int scale = shrinkFactor(width, height);
  const int outWidth = (f.width + scale - 1) / scale, outHeight = (f.height + scale - 1) / scale;
  const int canvasWidth = (static_cast<int>(width) + scale - 1) / scale;
  const int canvasHeight = (static_cast<int>(height) + scale - 1) / scale;
  const auto left = static_cast<std::size_t>(f.x_offset / scale), top = static_cast<std::size_t>(f.y_offset / scale);

  // A lossless frame is decoded whole, four bytes a pixel, whatever its
  // scaling; one that would take more than a decoding may hold is refused.
  WebPBitstreamFeatures features;
  const std::uint64_t imageBytes =
      std::uint64_t{4} * static_cast<std::uint64_t>(canvasWidth) * static_cast<std::uint64_t>(canvasHeight);
  if (WebPGetFeatures(f.fragment.bytes, f.fragment.size, &features) == VP8_STATUS_OK && features.format == 2 &&
      std::uint64_t{4} * static_cast<std::uint64_t>(f.width) * static_cast<std::uint64_t>(f.height) + imageBytes >
          kMostDecodingBytes) {
    failBadInput("the lossless WebP image of " + std::to_string(f.width) + "×" + std::to_string(f.height) +
                 " pixels needs more than " + std::to_string(kMostDecodingBytes >> 20) +
                 " MiB to decode, more than veldran takes; scale it down first");
  }

  // The frame on a transparent canvas, as an animation's first frame shows.
  RgbaImage image{canvasWidth, canvasHeight, {}};
  image.pixels.assign(static_cast<std::size_t>(canvasWidth) * static_cast<std::size_t>(canvasHeight),
                      Rgba8{0, 0, 0, 0});
  WebPDecoderConfig config;
  if (WebPInitDecoderConfig(&config) == 0) failBadInput("cannot decode the WebP image (libwebp will not start)");
  const std::size_t stride = static_cast<std::size_t>(canvasWidth) * 4;
  config.output.colorspace = MODE_RGBA;
  config.output.is_external_memory = 1;
  config.output.u.RGBA.rgba = reinterpret_cast<std::uint8_t*>(image.pixels.data()) + top * stride + left * 4;
  config.output.u.RGBA.stride = static_cast<int>(stride);
  config.output.u.RGBA.size = stride * static_cast<std::size_t>(outHeight - 1) + static_cast<std::size_t>(outWidth) * 4;
  if (scale > 1) {
    config.options.use_scaling = 1;
    config.options.scaled_width = outWidth;
    config.options.scaled_height = outHeight;
  }
  if (WebPDecode(f.fragment.bytes, f.fragment.size, &config) != VP8_STATUS_OK) {
    failBadInput("cannot decode the WebP image (libwebp refuses its data); the file is corrupt");
  }
  return {std::move(image), std::nullopt, WebPDemuxGetI(demux.get(), WEBP_FF_FRAME_COUNT) > 1};
}

}  // namespace selfshow::veldran
