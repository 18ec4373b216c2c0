// Loading a 10 MB INI file of 110,000 keys (the size of a hostile
// Prefs.ini) with XIniDocument, against reading the same file's bytes and a
// memcpy of them in the same run. LoadIni reports its time as a ratio to
// each baseline ("ratio_to_read", "ratio_to_memcpy"); the loading must stay
// within 20 times the read.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "framework/core/XFile.h"
#include "framework/core/XIniDocument.h"
#include "platform/TempFolder.h"

namespace {

constexpr int kKeys = 110000;
// 110,000 keys at 100 a section give 1,100 sections, numbered 00000 to 01099.
constexpr int kKeysPerSection = 100;

struct IniFile {
  IniFile() {
    std::string text;
    // Reserved above the final size, so the text never moves while it grows.
    text.reserve(11 * 1024 * 1024);
    // Must hold the longest line. The last number is 109,999 * 7 = 769,993, still six digits, so a
    // key line with its note stays under 100 characters.
    char line[160];
    for (int i = 0; i < kKeys; ++i) {
      if (i % kKeysPerSection == 0) {
        std::snprintf(line, sizeof line, "\r\n[Section %05d]\r\n", i / kKeysPerSection);
        text += line;
      }
      // A note on every tenth line, as settings files have a few.
      std::snprintf(line, sizeof line,
                    "Key %06d = \"a value of some length, as settings and names are, number %06d\"%s\r\n", i,
                    i * 7, i % 10 == 0 ? ";note" : "");
      text += line;
    }
    size = text.size();
    // The stream is a temporary: it is flushed and closed at the end of this statement, before
    // anyone opens the file. Binary mode keeps each "\r\n" as written.
    std::ofstream(folder.HostPath() + "/Big.ini", std::ios::binary) << text;
    path = XFilePath((folder / "Big.ini").c_str());
  }
  platform::TempFolder folder;
  XFilePath path;
  size_t size = 0;
};

// Built on the first call and then shared by the three benchmarks. Each calls it before its loop,
// so making the file is never timed.
IniFile& File() {
  static IniFile file;
  return file;
}

void ReadBytes(const XFilePath& path, std::vector<char>& bytes) {
  XFile file(path);
  file.Open(XFile::modeRead);
  // From the second pass on, the vector already has the room, so the read allocates nothing here.
  // The length is cast to 32 bits below, which limits the file to 2 GB.
  bytes.resize(file.GetLength());
  file.Read(bytes.data(), static_cast<int32_t>(bytes.size()));
}

double Seconds(std::chrono::steady_clock::time_point from) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - from).count();
}

void BM_MemcpyBaseline(benchmark::State& state) {
  IniFile& file = File();
  std::vector<char> src(file.size, 'x'), dst(file.size);
  for (auto _ : state) {
    std::memcpy(dst.data(), src.data(), file.size);
    benchmark::DoNotOptimize(dst.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * file.size));
}
BENCHMARK(BM_MemcpyBaseline)->Unit(benchmark::kMillisecond);

void BM_ReadBaseline(benchmark::State& state) {
  IniFile& file = File();
  std::vector<char> bytes;
  for (auto _ : state) {
    ReadBytes(file.path, bytes);
    benchmark::DoNotOptimize(bytes.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * file.size));
}
BENCHMARK(BM_ReadBaseline)->Unit(benchmark::kMillisecond);

void BM_LoadIni(benchmark::State& state) {
  IniFile& file = File();
  std::vector<char> bytes, copy(file.size);
  double load = 0, read = 0, copying = 0;
  for (auto _ : state) {
    // Read, copy and load follow one another in each pass, so all three see the same state of the
    // machine. The clock is restarted before each, and only the load goes to SetIterationTime.
    auto start = std::chrono::steady_clock::now();
    ReadBytes(file.path, bytes);
    read += Seconds(start);
    start = std::chrono::steady_clock::now();
    std::memcpy(copy.data(), bytes.data(), file.size);
    benchmark::ClobberMemory();
    copying += Seconds(start);
    start = std::chrono::steady_clock::now();
    auto doc = std::make_unique<XIniDocument>(file.path, 1000);
    benchmark::DoNotOptimize(doc->GetSectionCount());
    const double seconds = Seconds(start);
    load += seconds;
    state.SetIterationTime(seconds);
    // Freed after the clock was read, so tearing the document down is not part of the load time.
    doc.reset();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * file.size));
  // Both totals cover the same passes, so the count cancels out: 2 s of loading over 0.1 s of
  // reading gives 20.
  state.counters["ratio_to_read"] = load / read;
  state.counters["ratio_to_memcpy"] = load / copying;
}
BENCHMARK(BM_LoadIni)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
