// Saving and reopening a work of 36 pages (the activity's records: every
// page with its background, stored picture and ten items), against writing
// and reading the same bytes with plain file calls ("ratio_to_io") and a
// memcpy of them ("x_memcpy") in the same run. The goal is at most 3 times
// the plain writing and reading.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <vector>

#include "activity/TActivity.h"
#include "activity/TInActFileStream.h"
#include "activity/TOutActFileStream.h"
#include "activity/TScene.h"
#include "activity/TSceneItem.h"
#include "framework/core/XFile.h"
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

void BM_SaveAndReopen36Pages(benchmark::State& state) {
  platform::TempFolder folder;
  const XDirPath dir(folder.Path().c_str());
  TActivity work;
  for (int page = 0; page < TActivity::kMaxScenes; ++page) {
    TScene* scene = work.NewScene(1900133, false, false);
    for (int i = 0; i < kItemsPerPage; ++i) scene->AddItem(new BenchItem(XPoint(120 + 30 * i, 20 * i)));
  }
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

    {
      XFile work(XFilePath(dir, "work.kso"));
      work.Open(XFile::modeRead);
      bytes.resize(work.GetLength());
      work.Read(bytes.data(), int32_t(bytes.size()));
    }
    start = std::chrono::steady_clock::now();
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
    io += Seconds(start);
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

}  // namespace
