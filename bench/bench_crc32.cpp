// XCrc32 over 64 KB, against memcpy of the same bytes as the baseline.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "framework/core/XCrc32.h"

namespace {

constexpr size_t kBytes = 64 * 1024;

// Byte i is (i * 131 + 7) mod 256, so the data starts 7, 138, 13. As 131 is odd, each run of 256
// bytes holds every value once.
std::vector<unsigned char> Data() {
  std::vector<unsigned char> data(kBytes);
  for (size_t i = 0; i < kBytes; ++i) data[i] = static_cast<unsigned char>(i * 131 + 7);
  return data;
}

void BM_MemcpyBaseline(benchmark::State& state) {
  const auto src = Data();
  std::vector<unsigned char> dst(kBytes);
  for (auto _ : state) {
    std::memcpy(dst.data(), src.data(), kBytes);
    benchmark::DoNotOptimize(dst.data());
    // Makes the compiler assume the copied bytes are read, so it cannot drop the memcpy.
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kBytes);
}
BENCHMARK(BM_MemcpyBaseline);

void BM_XCrc32(benchmark::State& state) {
  const auto src = Data();
  for (auto _ : state) {
    // Each pass starts from the same seed, so no pass depends on the last.
    uint32_t crc = XCrc32(src.data(), kBytes, 0xFFFFFFFF);
    benchmark::DoNotOptimize(crc);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kBytes);
}
BENCHMARK(BM_XCrc32);

}  // namespace
