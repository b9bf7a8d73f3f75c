/*
 * Builds a whole WAV file in memory: a 44-byte header, then the samples. Numbers go out byte by
 * byte, lowest first, so the result does not depend on the machine's byte order. The length is
 * checked before anything is written, because the header holds its sizes in 32 bits.
 */
#include "veldran/preview/wav_writer.h"

#include <limits>
#include <stdexcept>
#include <string_view>

namespace selfshow::veldran {

namespace {

void putLe(std::vector<std::uint8_t>& out, std::uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

void putTag(std::vector<std::uint8_t>& out, std::string_view tag) { out.insert(out.end(), tag.begin(), tag.end()); }

}  // namespace

std::vector<std::uint8_t> wavFileBytes(std::span<const std::int16_t> samples, int sampleRate) {
  constexpr std::uint32_t kBytesPerSample = 2;
  constexpr std::size_t kHeaderBytes = 44;
  const std::size_t dataBytes = samples.size() * kBytesPerSample;
  // The header is subtracted from the limit, not added to the data size, so the size field below,
  // which counts part of the header too, also fits.
  if (dataBytes > std::numeric_limits<std::uint32_t>::max() - kHeaderBytes) {
    throw std::length_error("the sound is too long for a WAV file");
  }
  const auto rate = static_cast<std::uint32_t>(sampleRate);
  std::vector<std::uint8_t> out;
  out.reserve(kHeaderBytes + dataBytes);
  putTag(out, "RIFF");
  // The RIFF size leaves out its own tag and size field, 8 bytes: three samples make 6 data bytes,
  // and 36 + 6 = 42 is written.
  putLe(out, static_cast<std::uint32_t>(kHeaderBytes - 8 + dataBytes), 4);
  putTag(out, "WAVE");
  putTag(out, "fmt ");
  putLe(out, 16, 4);                      // the format chunk's size
  putLe(out, 1, 2);                       // PCM
  putLe(out, 1, 2);                       // one channel
  putLe(out, rate, 4);                    // samples a second
  putLe(out, rate * kBytesPerSample, 4);  // bytes a second
  putLe(out, kBytesPerSample, 2);         // bytes a frame
  putLe(out, 8 * kBytesPerSample, 2);     // bits a sample
  putTag(out, "data");
  putLe(out, static_cast<std::uint32_t>(dataBytes), 4);
  // A negative sample keeps its two's complement bits: -2 becomes 0xFFFE and is written as FE FF.
  for (const std::int16_t s : samples) putLe(out, static_cast<std::uint16_t>(s), 2);
  return out;
}

}  // namespace selfshow::veldran
