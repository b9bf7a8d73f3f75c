#pragma once

#include <benchmark/benchmark.h>

#include <cstdint>

namespace selfshow::bench {

// How many times the global operator new has run in this process so far. The
// benchmark binary replaces operator new and delete with counting versions,
// so a benchmark can show that the code it measures allocates nothing.
[[nodiscard]] std::uint64_t allocationCount();

// Counts the allocations between its making and `report`, per iteration.
class AllocationProbe {
 public:
  AllocationProbe() : start_(allocationCount()) {}
  void report(benchmark::State& state) const {
    state.counters["allocs/iter"] =
        benchmark::Counter(static_cast<double>(allocationCount() - start_), benchmark::Counter::kAvgIterations);
  }

 private:
  std::uint64_t start_;
};

}  // namespace selfshow::bench
