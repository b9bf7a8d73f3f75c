// The show's own work on the emulated PC, on a host that records nothing:
// one fade pass, one palette upload, the reads of a picture file, and a whole
// run. Each reports how many allocations the measured part made; the show's
// run must make none.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>

#include "bench/allocation_counter.h"
#include "bench/quiet_host.h"
#include "effects/palette_fades.h"
#include "hosts/headless/headless_host.h"
#include "picture/block_reads.h"
#include "platform/emulated/machine.h"
#include "platform/emulated/pc.h"
#include "platform/emulated/run_on_pc.h"
#include "platform/services.h"
#include "show/show_sequence.h"
#include "tests/show_file_fixture.h"

namespace selfshow::bench {
namespace {

// A show set up as at the fades: the emulated PC, its services and the run state.
struct ShowAtFades {
  std::unique_ptr<Pc> pc = std::make_unique<Pc>();
  QuietHost host;
  Machine machine{*pc, host};
  Platform platform{machine};
  RunState state{platform};

  explicit ShowAtFades(const PaletteBuffer& palette) {
    std::copy(palette.begin(), palette.end(), state.currentPalette.begin());
  }
};

// A palette whose highest byte is 63: a fade-in of 64 passes.
constexpr int kFullFadePasses = 64;
PaletteBuffer fullRangePalette() { return testing::sampleBlock().blockPalette; }

// One pass: scan 768 bytes, sound the pitch, upload 255 registers. Measured
// over whole fade-ins of 64 passes, since a pass on its own is not callable;
// the fade-in leaves the palette as it found it, so each iteration is the same.
void fadePass(benchmark::State& state) {
  ShowAtFades show(fullRangePalette());
  show.state.trailer = BlockTrailer{1, 1, 1, 1, 0};
  const AllocationProbe probe;
  for (auto _ : state) {
    fadeIn(show.state, show.platform, uploadPalette);
    benchmark::DoNotOptimize(show.pc->dac.registers().data());
  }
  probe.report(state);
  state.SetItemsProcessed(state.iterations() * kFullFadePasses);
  state.counters["time/pass"] =
      benchmark::Counter(kFullFadePasses, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(fadePass)->Name("fade pass (scan 768 bytes, upload 255 registers)");

void paletteUpload(benchmark::State& state) {
  ShowAtFades show(fullRangePalette());
  const AllocationProbe probe;
  for (auto _ : state) {
    uploadPalette(show.state, show.platform);
    benchmark::DoNotOptimize(show.pc->dac.registers().data());
  }
  probe.report(state);
}
BENCHMARK(paletteUpload)->Name("palette upload (255 registers)");

// The reads of one picture file from the page cache: open, size, leading
// part, palette, image into video memory, trailer, close. The argument is the
// leading part's length: within the scratch area it is read, past it skipped.
void blockReads(benchmark::State& state) {
  const auto leading = static_cast<std::size_t>(state.range(0));
  const testing::TempFile file(testing::showFileBytes(leading, testing::sampleBlock({1, 1, 0, 0, 15})));
  ShowAtFades show(PaletteBuffer{});
  const AllocationProbe probe;
  for (auto _ : state) {
    DosFile own;
    show.platform.openFile(own, file.path());
    readLeadingPart(show.platform, own, show.state.scratchArea, *leadingPartLength(show.platform.fileLength(own)));
    readBlockPalette(show.platform, own, show.state.currentPalette);
    readImage(show.platform, own);
    readTrailer(show.platform, own, show.state.trailer);
    show.platform.closeFile(own);
    benchmark::DoNotOptimize(show.pc->memory.frameBuffer().data());
  }
  probe.report(state);
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(leading + kBlockSize));
}
BENCHMARK(blockReads)->Name("block reads")->ArgName("leading")->Arg(5712)->Arg(40000);

// A whole show with both fades and tones at a step delay of 0: everything the
// show computes, from the open to the exit, with no time passing.
void wholeShow(benchmark::State& state) {
  const testing::TempFile file(testing::showFileBytes(5712, testing::sampleBlock({1, 1, 1, 1, 0})));
  auto pc = std::make_unique<Pc>();
  QuietHost host(file.path());
  const AllocationProbe probe;
  for (auto _ : state) {
    if (runOnPc(*pc, host, showPicture) != kExitShown) state.SkipWithError("the show did not run to its end");
  }
  probe.report(state);
}
BENCHMARK(wholeShow)->Name("whole show, both fades, step delay 0");

// The same run on the headless host, whose trace keeps every upload and frame:
// the allocations it counts are the trace's, and show that the count works.
void wholeShowTraced(benchmark::State& state) {
  const testing::TempFile file(testing::showFileBytes(5712, testing::sampleBlock({1, 1, 1, 1, 0})));
  const AllocationProbe probe;
  for (auto _ : state) {
    const HeadlessRun run = runHeadless(HeadlessOptions{file.path(), {ScriptedInput::key(0, testing::kKeyA)}});
    if (run.trace.exitCode != kExitShown) state.SkipWithError("the show did not run to its end");
  }
  probe.report(state);
}
BENCHMARK(wholeShowTraced)->Name("whole show, headless host with trace");

}  // namespace
}  // namespace selfshow::bench

BENCHMARK_MAIN();
