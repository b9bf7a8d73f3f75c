// The presenters' share of a frame: the DAC's 256 colours to ARGB, and the
// 320×200 frame through them into a texture's rows, enlarged by whole
// numbers, or drawn at the 4:3 rectangle's size as a renderer would draw it
// from the enlargement (the desktop's, where the renderer's passes are the
// CPU's).
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "bench/allocation_counter.h"
#include "hosts/shared/frame_conversion.h"
#include "hosts/shared/sharp_scaling.h"
#include "platform/emulated/pc.h"

namespace selfshow::bench {
namespace {

void frameConversion(benchmark::State& state) {
  auto pc = std::make_unique<Pc>();
  pc->dac.setModeDefaults();
  auto frame = pc->memory.frameBuffer();
  for (std::size_t i = 0; i < kScreenPixels; ++i) frame[i] = static_cast<std::uint8_t>(i % 256);
  const WholeScale scale{static_cast<std::size_t>(state.range(0)), static_cast<std::size_t>(state.range(1))};
  std::vector<std::uint32_t> texture(kScreenPixels * scale.x * scale.y);
  const AllocationProbe probe;
  for (auto _ : state) {
    convertFrame(pc->memory.frameBuffer().first<kScreenPixels>(), dacToArgb(pc->dac), texture, kScreenWidth * scale.x,
                 scale);
    benchmark::DoNotOptimize(texture.data());
    benchmark::ClobberMemory();
  }
  probe.report(state);
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(kScreenPixels));
}
// Unenlarged, and enlarged as for a 1280×960 screen.
BENCHMARK(frameConversion)->Name("frame through the DAC to ARGB (320x200)")->Args({1, 1});
BENCHMARK(frameConversion)->Name("frame through the DAC to ARGB, enlarged 4x5 (1280x1000)")->Args({4, 5});

// In bands of 8 rows, as the desktop uploads them, for a 1280×960 output.
void sharpScaling(benchmark::State& state) {
  auto pc = std::make_unique<Pc>();
  pc->dac.setModeDefaults();
  auto frame = pc->memory.frameBuffer();
  for (std::size_t i = 0; i < kScreenPixels; ++i) frame[i] = static_cast<std::uint8_t>(i % 256);
  SharpScaling scaling;
  scaling.fit(fitPicture(1280, 960, 0));
  std::vector<std::uint32_t> band(static_cast<std::size_t>(scaling.width()) * 8);
  const AllocationProbe probe;
  for (auto _ : state) {
    scaling.startFrame();
    const auto colors = dacToArgb(pc->dac);
    for (int row = 0; row < scaling.height(); row += 8) {
      scaling.drawRows(pc->memory.frameBuffer().first<kScreenPixels>(), colors, row, band);
      benchmark::DoNotOptimize(band.data());
    }
    benchmark::ClobberMemory();
  }
  probe.report(state);
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(kScreenPixels));
}
BENCHMARK(sharpScaling)->Name("frame through the DAC, drawn at 1280x960 as from its 4x5 enlargement");

}  // namespace
}  // namespace selfshow::bench
