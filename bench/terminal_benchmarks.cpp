// The terminal show's share of a frame, in each way of drawing: the bytes a
// frame costs the terminal (the counter "bytes/frame") and the time to
// encode them, at a terminal the size of a large window.
#include <benchmark/benchmark.h>

#include <memory>
#include <string_view>

#include "bench/allocation_counter.h"
#include "hosts/shared/frame_conversion.h"
#include "hosts/terminal/frame_encoders.h"
#include "platform/emulated/pc.h"

namespace selfshow::bench {
namespace {

struct CountingSink final : ByteSink {
  void send(std::string_view bytes) override { benchmark::DoNotOptimize(bytes.data()); }
};

// 160×50 cells of 8×16 pixels: 1280×800.
constexpr TerminalSize kTerminal{160, 50, 1280, 800};

void encodeOneFrame(benchmark::State& state, Drawing drawing) {
  auto pc = std::make_unique<Pc>();
  pc->dac.setModeDefaults();
  auto frame = pc->memory.frameBuffer();
  // Every colour, in bands a few pixels wide, as a picture's colours lie.
  for (std::size_t i = 0; i < kScreenPixels; ++i) {
    frame[i] = static_cast<std::uint8_t>((i % kScreenWidth / 5 + i / kScreenWidth / 3) % 256);
  }
  const PictureLayout layout = layOutPicture(drawing, kTerminal);
  const auto colors = dacToArgb(pc->dac);
  CountingSink sink;
  ByteOutput out(sink);
  const AllocationProbe probe;
  for (auto _ : state) {
    encodeFrame(drawing, layout, TerminalFrame{pc->memory.frameBuffer().first<kScreenPixels>(), colors}, out);
    out.flush();
  }
  probe.report(state);
  state.counters["bytes/frame"] =
      static_cast<double>(out.total()) / static_cast<double>(std::max<std::int64_t>(1, state.iterations()));
}

BENCHMARK_CAPTURE(encodeOneFrame, kitty, Drawing::Kitty)->Name("terminal frame, kitty graphics (160x50 cells)");
BENCHMARK_CAPTURE(encodeOneFrame, sixel, Drawing::Sixel)->Name("terminal frame, sixel (1280x800 pixels)");
BENCHMARK_CAPTURE(encodeOneFrame, halfBlocks, Drawing::HalfBlocks)
    ->Name("terminal frame, half blocks in 24-bit colour (160x50 cells)");
BENCHMARK_CAPTURE(encodeOneFrame, cube, Drawing::ColorCube)
    ->Name("terminal frame, half blocks in 256 colours, dithered (160x50 cells)");
BENCHMARK_CAPTURE(encodeOneFrame, console, Drawing::SixteenColors)
    ->Name("terminal frame, half blocks in the Linux console's 16 colours, dithered (160x50 cells)");

}  // namespace
}  // namespace selfshow::bench
