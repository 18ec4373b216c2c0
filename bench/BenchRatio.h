#pragma once
// A path measured against memcpy of the same bytes in the same run: each
// iteration times the path, then a memcpy of as many bytes between two
// buffers of the baseline's own. The benchmark's time is the path's; the
// counter "x_memcpy" is the path's time over the copy's. The buffers are
// 64-byte aligned: a block copy between buffers that are not can run
// many times slower on some processors, which would flatter the ratio.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace bench {

class MemcpyBaseline {
 public:
  explicit MemcpyBaseline(size_t bytes) : m_bytes(bytes), m_from(Allocate(bytes)), m_to(Allocate(bytes)) {
    for (size_t i = 0; i < bytes; ++i) m_from.get()[i] = static_cast<uint8_t>(i * 7 + 1);
    std::memset(m_to.get(), 0, bytes);
  }
  void Copy() {
    std::memcpy(m_to.get(), m_from.get(), m_bytes);
    benchmark::DoNotOptimize(m_to.get());
    benchmark::ClobberMemory();
  }

 private:
  struct Free {
    void operator()(uint8_t* p) const { std::free(p); }
  };
  static std::unique_ptr<uint8_t, Free> Allocate(size_t bytes) {
    return std::unique_ptr<uint8_t, Free>(
        static_cast<uint8_t*>(std::aligned_alloc(64, (bytes + 63) / 64 * 64)));
  }
  size_t m_bytes;
  std::unique_ptr<uint8_t, Free> m_from, m_to;
};

// Register the benchmark with ->UseManualTime().
template <class Path>
void RunAgainstMemcpy(benchmark::State& state, size_t bytes, Path&& path) {
  using Clock = std::chrono::steady_clock;
  MemcpyBaseline baseline(bytes);
  double pathSeconds = 0, copySeconds = 0;
  for (auto _ : state) {
    const auto start = Clock::now();
    path();
    benchmark::ClobberMemory();
    const auto middle = Clock::now();
    baseline.Copy();
    const auto end = Clock::now();
    const double p = std::chrono::duration<double>(middle - start).count();
    pathSeconds += p;
    copySeconds += std::chrono::duration<double>(end - middle).count();
    state.SetIterationTime(p);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
  if (copySeconds > 0) state.counters["x_memcpy"] = pathSeconds / copySeconds;
}

}  // namespace bench
