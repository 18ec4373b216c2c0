// Finding and loading resources of a container through the fetcher chain,
// against plain pread of the same bytes at the same offsets as the baseline.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <vector>

#include "content/kit/VrkManifest.h"
#include "framework/core/XResource.h"
#include "framework/core/XResourceMgr.h"
#include "framework/core/XVrkFetcher.h"
#include "platform/TempFolder.h"

namespace {

constexpr XResType kType = XMakeResType("IMG ");
constexpr int kCount = 256;
constexpr int kSize = 4096;

struct Fixture {
  Fixture() {
    kit::VrkWriter writer;
    for (int id = 0; id < kCount; ++id) writer.Add(kType, 1000 + id, kit::Bytes(kSize, uint8_t(id)));
    host = folder.HostPath() + "/bench.vrk";
    const kit::Bytes bytes = writer.Build();
    kit::WriteHostFile(host, bytes);
    for (const ZVrkEntry& e : kit::ReadContainerListing(bytes).entries) offsets.push_back(e.offset);
    fetcher = XVrkFetcher::Create(XFilePath((folder / "bench.vrk").c_str()));
    AddResourceFetcher(fetcher);
  }
  ~Fixture() { RemoveAllResourceFetchers(); }

  platform::TempFolder folder;
  std::string host;
  std::vector<uint32_t> offsets;
  XVrkFetcher* fetcher;
};

void BM_PreadBaseline(benchmark::State& state) {
  Fixture fixture;
  const int fd = open(fixture.host.c_str(), O_RDONLY);
  std::vector<uint8_t> buffer(kSize);
  int i = 0;
  for (auto _ : state) {
    const ssize_t n = pread(fd, buffer.data(), kSize, fixture.offsets[i++ % kCount]);
    benchmark::DoNotOptimize(n);
    benchmark::ClobberMemory();
  }
  close(fd);
  state.SetBytesProcessed(int64_t(state.iterations()) * kSize);
}
BENCHMARK(BM_PreadBaseline);

// Lookup by (type, id) and a read of the whole resource into a buffer.
void BM_ReadResource(benchmark::State& state) {
  Fixture fixture;
  std::vector<uint8_t> buffer(kSize);
  int i = 0;
  for (auto _ : state) {
    const XResId id = 1000 + i++ % kCount;
    ReadResource(kType, id, buffer.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * kSize);
}
BENCHMARK(BM_ReadResource);

// A handle, a lock that loads the bytes, then the bytes dropped again.
void BM_LoadResource(benchmark::State& state) {
  Fixture fixture;
  int i = 0;
  for (auto _ : state) {
    XResource handle(kType, 1000 + i++ % kCount);
    handle.Lock();
    benchmark::DoNotOptimize(handle.GetData());
    handle.Unlock();
    handle.Unload();
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * kSize);
}
BENCHMARK(BM_LoadResource);

}  // namespace
