// The desktop presenter's share of a frame: the DAC's 256 colours to ARGB,
// and the 320×200 frame through them into a texture's rows, enlarged by
// whole numbers.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "bench/allocation_counter.h"
#include "hosts/shared/frame_conversion.h"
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

}  // namespace
}  // namespace selfshow::bench
