#include "veldran/commands/demo_scene.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

#include "veldran/fit/srgb.h"

namespace selfshow::veldran {

namespace {

// Colours in linear light, so that gradients and glows mix as light does.
struct Light {
  float r = 0, g = 0, b = 0;
  Light operator+(Light o) const { return {r + o.r, g + o.g, b + o.b}; }
  Light operator*(float k) const { return {r * k, g * k, b * k}; }
};

Light fromHex(std::uint32_t rgb) {
  return {srgbToLinear(static_cast<std::uint8_t>(rgb >> 16)), srgbToLinear(static_cast<std::uint8_t>(rgb >> 8)),
          srgbToLinear(static_cast<std::uint8_t>(rgb))};
}

Light mix(Light a, Light b, float t) { return a * (1 - t) + b * t; }

float smoothstep(float edge0, float edge1, float x) {
  const float t = std::clamp((x - edge0) / (edge1 - edge0), 0.0f, 1.0f);
  return t * t * (3 - 2 * t);
}

// Value noise from an integer hash: the same scene on every run.
float hash(int x, int y) {
  auto h = static_cast<std::uint32_t>(x) * 374761393u + static_cast<std::uint32_t>(y) * 668265263u;
  h = (h ^ (h >> 13)) * 1274126177u;
  return static_cast<float>((h ^ (h >> 16)) & 0xFFFFu) / 65535.0f;
}

float noise(float x, float y) {
  const int ix = static_cast<int>(std::floor(x));
  const int iy = static_cast<int>(std::floor(y));
  const float fx = smoothstep(0, 1, x - static_cast<float>(ix));
  const float fy = smoothstep(0, 1, y - static_cast<float>(iy));
  const float top = hash(ix, iy) + (hash(ix + 1, iy) - hash(ix, iy)) * fx;
  const float bottom = hash(ix, iy + 1) + (hash(ix + 1, iy + 1) - hash(ix, iy + 1)) * fx;
  return top + (bottom - top) * fy;
}

float fractalNoise(float x, float y) {
  float sum = 0, amplitude = 0.5f;
  for (int octave = 0; octave < 5; ++octave) {
    sum += amplitude * noise(x, y);
    x *= 2.03f;
    y *= 2.03f;
    amplitude *= 0.5f;
  }
  return sum;
}

// The scene in units of the picture's height: x from 0 to the aspect ratio,
// y from 0 at the top to 1 at the bottom.
struct Scene {
  float aspect;
  static constexpr float kHorizon = 0.63f;
  static constexpr float kSunRadius = 0.06f;
  float sunX = 0.62f * aspect;
  static constexpr float kSunY = kHorizon - 0.15f;

  // Sky stops from the zenith down to the horizon.
  [[nodiscard]] Light skyGradient(float y) const {
    static const std::array<Light, 5> stops = {fromHex(0x0A0C2E), fromHex(0x35205E), fromHex(0x9C3468),
                                               fromHex(0xEE6E3A), fromHex(0xFFC46A)};
    static constexpr std::array<float, 5> at = {0.0f, 0.3f, 0.58f, 0.82f, 1.0f};
    const float t = std::clamp(y / kHorizon, 0.0f, 1.0f);
    std::size_t i = 0;
    while (i + 2 < at.size() && t > at[i + 1]) ++i;
    return mix(stops[i], stops[i + 1], smoothstep(at[i], at[i + 1], t));
  }

  [[nodiscard]] float sunDistance(float x, float y) const { return std::hypot(x - sunX, y - kSunY); }

  [[nodiscard]] Light sky(float x, float y) const {
    Light light = skyGradient(y);
    const float d = sunDistance(x, y);
    light = light + fromHex(0xFF9A40) * (0.9f * std::exp(-d * d / 0.02f)) +
            fromHex(0xFFE0A0) * (0.5f * std::exp(-d * d / 0.002f));
    // Stars, fading as the sky brightens towards the horizon.
    const float starry = 1 - smoothstep(0.05f, 0.35f, y);
    const int cellX = static_cast<int>(x * 90), cellY = static_cast<int>(y * 90);
    if (starry > 0 && hash(cellX, cellY + 7777) > 0.985f) {
      const float cx = (static_cast<float>(cellX) + hash(cellX, cellY) * 0.6f + 0.2f) / 90;
      const float cy = (static_cast<float>(cellY) + hash(cellY, cellX) * 0.6f + 0.2f) / 90;
      const float r = std::hypot(x - cx, y - cy) * 900;
      light = light + fromHex(0xE8ECFF) * (starry * std::exp(-r * r) * 1.5f);
    }
    // Long thin clouds, lit from below by the sun.
    const float band = smoothstep(0.22f, 0.34f, y) * (1 - smoothstep(0.44f, 0.54f, y));
    const float cloud = smoothstep(0.48f, 0.75f, fractalNoise(x * 3.0f, y * 18.0f)) * band;
    const Light lit = mix(fromHex(0x5A2A5A), fromHex(0xFF8C5A), std::exp(-std::abs(x - sunX) * 1.4f));
    return mix(light, lit, cloud * 0.85f);
  }

  [[nodiscard]] Light sun(float x, float y, Light behind) const {
    const float d = sunDistance(x, y);
    const float edge = 1 - smoothstep(kSunRadius - 0.002f, kSunRadius + 0.002f, d);
    const Light disc = mix(fromHex(0xFFF6D8), fromHex(0xFFA040), smoothstep(-kSunRadius, kSunRadius, y - kSunY));
    return mix(behind, disc * 1.2f, edge);
  }

  // Ridge heights above the horizon: a far range across the whole width and
  // a near, darker one that rises on the left and falls towards the sun.
  [[nodiscard]] float farRidge(float x) const {
    return kHorizon - 0.02f - 0.07f * fractalNoise(x * 2.2f + 3.1f, 0.5f) - 0.03f * std::sin(x * 2.1f + 0.7f);
  }
  [[nodiscard]] float nearRidge(float x) const {
    const float rise = 1 - smoothstep(0.0f, 0.75f * aspect, x) + smoothstep(0.85f * aspect, 1.1f * aspect, x) * 0.8f;
    return kHorizon + 0.02f - (0.05f + 0.22f * rise) * (0.55f + 0.45f * fractalNoise(x * 4.0f, 9.3f));
  }

  [[nodiscard]] Light land(float x, float y) const {
    Light light = sun(x, y, sky(x, y));
    if (y > farRidge(x)) {
      const float haze = smoothstep(farRidge(x), kHorizon, y);
      light = mix(fromHex(0x6A3E74), fromHex(0xC06A6A), haze * 0.6f);
    }
    if (y > nearRidge(x)) {
      const float shade = 0.7f + 0.3f * fractalNoise(x * 12.0f, y * 12.0f);
      light = mix(fromHex(0x1A0E2A), fromHex(0x3A1E40), (y - nearRidge(x)) * 4.0f) * shade;
    }
    return light;
  }

  // The water mirrors what is above the horizon, rippled sideways, darker
  // and bluer towards the viewer, with the sun's path broken into glints.
  [[nodiscard]] Light sea(float x, float y) const {
    const float depth = (y - kHorizon) / (1 - kHorizon);  // 0 at the horizon, 1 at the bottom edge
    const float ripple =
        0.012f * depth * std::sin(y * 420.0f / (0.15f + depth)) + 0.006f * (noise(x * 40, y * 300) - 0.5f);
    const float mirrored = kHorizon - (y - kHorizon) * 1.1f;
    Light light = land(x + ripple, mirrored) * (0.75f - 0.35f * depth);
    light = mix(light, fromHex(0x081A3C), smoothstep(0.1f, 1.0f, depth) * 0.7f);
    const float pathWidth = 0.03f + 0.16f * depth;
    const float path = std::exp(-std::pow((x - sunX) / pathWidth, 2.0f));
    const float glints = smoothstep(0.55f, 0.85f, noise(x * 30.0f / (0.2f + depth), y * 260.0f / (0.1f + depth)));
    return light + fromHex(0xFFC070) * (path * glints * smoothstep(0.0f, 0.08f, depth) * (1.1f - 0.6f * depth));
  }

  [[nodiscard]] Light at(float x, float y) const { return y < kHorizon ? land(x, y) : sea(x, y); }
};

}  // namespace

RgbaImage drawDemoScene(int width, int height) {
  RgbaImage image{width, height, {}};
  image.pixels.reserve(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
  const Scene scene{static_cast<float>(width) / static_cast<float>(height)};
  const float pixel = 1.0f / static_cast<float>(height);
  for (int row = 0; row < height; ++row) {
    for (int column = 0; column < width; ++column) {
      const Light light =
          scene.at((static_cast<float>(column) + 0.5f) * pixel, (static_cast<float>(row) + 0.5f) * pixel);
      image.pixels.push_back(Rgba8{linearToSrgb(light.r), linearToSrgb(light.g), linearToSrgb(light.b), 255});
    }
  }
  return image;
}

}  // namespace selfshow::veldran
