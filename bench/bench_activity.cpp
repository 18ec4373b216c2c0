// Saving and reopening a work of 36 pages (the activity's records: every
// page with its background, stored picture and ten items), against writing
// and reading the same bytes with plain file calls ("ratio_to_io") and a
// memcpy of them ("x_memcpy") in the same run. The goal is at most 3 times
// the plain writing and reading. A second measure gives the share of it
// that the pages' own picture files take.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "activity/TActivity.h"
#include "activity/TInActFileStream.h"
#include "activity/TOutActFileStream.h"
#include "activity/TScene.h"
#include "activity/TSceneItem.h"
#include "bench/BenchRatio.h"
#include "framework/core/XFile.h"
#include "framework/core/XFileSystem.h"
#include "framework/core/XInStream.h"
#include "framework/core/XOutStream.h"
#include "framework/panes/XReanimator.h"
#include "platform/TempFolder.h"

namespace {

constexpr uint32_t kItemTag = 0x7442494Du;  // 'tBIM'
constexpr int kItemsPerPage = 10;

// An item with the common part and a word of its own.
class BenchItem : public TSceneItem {
 public:
  explicit BenchItem(XPoint at) : TSceneItem(kSticker) { SetPosition(at); }
  explicit BenchItem(XInStream& s) : TSceneItem(kSticker, s) { m_word = s.ReadULong(); }
  void Write(XOutStream& s) const override {
    TSceneItem::Write(s);
    s.WriteULong(m_word);
  }
  uint32_t GetClassTag() const override { return kItemTag; }
  bool HasSound() override { return false; }
  void PlaySound() override {}
  void DrawInto(XPixelMapDrawer&, const XRect*) override {}

 private:
  uint32_t m_word = 0x12345678u;
};

XReanimatorRegistrar g_item(kItemTag, new XClassCreator<BenchItem>);

double Seconds(std::chrono::steady_clock::time_point from) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - from).count();
}

void MakeWork(TActivity& work) {
  for (int page = 0; page < TActivity::kMaxScenes; ++page) {
    TScene* scene = work.NewScene(1900133, false, false);
    for (int i = 0; i < kItemsPerPage; ++i) scene->AddItem(new BenchItem(XPoint(120 + 30 * i, 20 * i)));
  }
}

void ReadWork(const XDirPath& dir, std::vector<char>& bytes) {
  XFile work(XFilePath(dir, "work.kso"));
  work.Open(XFile::modeRead);
  bytes.resize(work.GetLength());
  work.Read(bytes.data(), int32_t(bytes.size()));
}

// The baseline: the bytes written to a file and read back with plain calls.
double PlainWriteAndRead(const XDirPath& dir, std::vector<char>& bytes) {
  const auto start = std::chrono::steady_clock::now();
  {
    XFile plain(XFilePath(dir, "plain.kso"));
    plain.Create(0, 0, XFile::modeWrite);
    plain.Write(bytes.data(), int32_t(bytes.size()));
  }
  {
    XFile plain(XFilePath(dir, "plain.kso"));
    plain.Open(XFile::modeRead);
    plain.Read(bytes.data(), int32_t(bytes.size()));
  }
  return Seconds(start);
}

void BM_SaveAndReopen36Pages(benchmark::State& state) {
  platform::TempFolder folder;
  const XDirPath dir(folder.Path().c_str());
  TActivity work;
  MakeWork(work);
  std::vector<char> bytes, copy;
  double path = 0, io = 0, copying = 0;
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    {
      TOutActFileStream out(dir, "work.kso", 0, 0);
      work.Write(out);
    }
    TActivity reopened;
    {
      TInActFileStream in(dir, "work.kso");
      reopened.Read(in);
    }
    benchmark::DoNotOptimize(reopened.GetSceneCount());
    const double seconds = Seconds(start);
    path += seconds;
    state.SetIterationTime(seconds);

    ReadWork(dir, bytes);
    io += PlainWriteAndRead(dir, bytes);
    copy.resize(bytes.size());
    start = std::chrono::steady_clock::now();
    std::memcpy(copy.data(), bytes.data(), bytes.size());
    benchmark::ClobberMemory();
    copying += Seconds(start);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
  state.counters["ratio_to_io"] = path / io;
  state.counters["x_memcpy"] = path / copying;
}
BENCHMARK(BM_SaveAndReopen36Pages)->UseManualTime()->Unit(benchmark::kMillisecond);

// What no saving can skip while every page keeps its picture in a file of
// its own: the 36 new files a reopened work writes, read back as the next
// save reads them, against the same baseline as above and a memcpy of
// the pictures' bytes. Their deletion, as the reopened work goes, is not
// timed there either.
void BM_PictureFilesOf36Pages(benchmark::State& state) {
  platform::TempFolder folder;
  const XDirPath dir(folder.Path().c_str());
  std::vector<char> bytes;
  {
    TActivity work;
    MakeWork(work);
    TOutActFileStream out(dir, "work.kso", 0, 0);
    work.Write(out);
  }
  ReadWork(dir, bytes);
  std::vector<char> picture(8 + TScene::kPictureWidth * TScene::kPictureHeight, 1);
  auto name = [](int n) { return XString((std::to_string(n) + ".kso").c_str()); };
  bench::MemcpyBaseline baseline(size_t(TActivity::kMaxScenes) * picture.size());
  double files = 0, io = 0, copying = 0;
  int next = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    for (int page = 0; page < TActivity::kMaxScenes; ++page) {
      XFile file(dir, name(next + page));
      file.Create(0, 0, XFile::modeWrite);
      file.Write(picture.data(), int32_t(picture.size()));
    }
    for (int page = 0; page < TActivity::kMaxScenes; ++page) {
      XFile file(dir, name(next + page));
      file.Open(XFile::modeRead);
      file.Read(picture.data(), int32_t(picture.size()));
    }
    const double seconds = Seconds(start);
    files += seconds;
    state.SetIterationTime(seconds);
    for (int page = 0; page < TActivity::kMaxScenes; ++page)
      XFileSystem::DeleteFile(XFilePath(dir, name(next + page)));
    next += TActivity::kMaxScenes;
    io += PlainWriteAndRead(dir, bytes);
    const auto copyStart = std::chrono::steady_clock::now();
    baseline.Copy();
    copying += Seconds(copyStart);
  }
  state.counters["ratio_to_io"] = files / io;
  state.counters["x_memcpy"] = files / copying;
}
BENCHMARK(BM_PictureFilesOf36Pages)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
