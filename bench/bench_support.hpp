#pragma once

#include "support/allocation_counter.hpp"

#include <benchmark/benchmark.h>

namespace tarmac::bench {

// Counts the heap allocations of the timed loop of a steady-state frame or physics-tick
// benchmark and reports them as "allocs_per_frame" (allocations per iteration; 0 when none).
// Start it right before the loop, report right after it. Every benchmark binary links the
// allocation counter, so malloc from Bullet and SQLite counts as much as operator new.
class FrameAllocations {
  public:
    FrameAllocations() : m_start(testing::allocations()) {}
    void report(benchmark::State& state) const {
        state.counters["allocs_per_frame"] =
            benchmark::Counter(static_cast<double>(testing::allocations() - m_start),
                               benchmark::Counter::kAvgIterations);
    }

  private:
    long m_start;
};

// The same for C++ allocations only ("new_per_frame"), for frames drawn through Mesa's software
// driver, which mallocs on every frame whatever the game does.
class FrameNews {
  public:
    FrameNews() : m_start(testing::new_allocations()) {}
    void report(benchmark::State& state) const {
        state.counters["new_per_frame"] =
            benchmark::Counter(static_cast<double>(testing::new_allocations() - m_start),
                               benchmark::Counter::kAvgIterations);
    }

  private:
    long m_start;
};

} // namespace tarmac::bench
