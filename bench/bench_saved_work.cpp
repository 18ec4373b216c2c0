// Saving and reopening a work of 36 scenes with 20 stickers, 5 shapes and
// 2 text boxes each, through the saved-work files, against writing the
// same bytes safely in one piece (temporary file, flush, rename) and
// reading them back in one piece, and a memcpy of them, in the same run.
// The content stands in for the activity with records of the same make:
// a stored scene picture per scene and the typed fields of each item.
// "ratio_to_io" must stay within 3.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "activity/PixelMapStore.h"
#include "activity/TInActFileStream.h"
#include "bench/BenchRatio.h"
#include "content/kit/MemoryFetcher.h"
#include "content/kit/TextResourceWriter.h"
#include "framework/core/XAtomicFile.h"
#include "framework/core/XFile.h"
#include "framework/core/XOutStream.h"
#include "framework/core/XResourceMgr.h"
#include "framework/graphics/XPixelMap.h"
#include "platform/TempFolder.h"
#include "screens/VSavedWorkFile.h"
#include "screens/VSavedWorkFolders.h"
#include "screens/VWorkContent.h"

namespace {

constexpr int kScenes = 36, kStickers = 20, kShapes = 5, kTexts = 2;

// One item's typed fields, written and read the same way.
template <class Io>
void Common(Io& io) {
  io.Short(1);
  io.Short(0);
  io.Short(1);
  io.Long(0);
  io.Long(120);
  io.Long(80);
  io.Short(0);  // no sound
}

// Writer and Reader offer the same three calls, so one template per item serves both directions
// and the order of the fields cannot differ between saving and opening.
struct Writer {
  XOutStream& s;
  void Short(int16_t v) { s.WriteShort(v); }
  void Long(int32_t v) { s.WriteLong(v); }
  void Text(const XString& t) { s.WriteString(t); }
};
// The value passed in is ignored; only its type matters, as it picks the read. The sum gives the
// reads a result that is used, so they cannot be dropped.
struct Reader {
  XInStream& s;
  int64_t sum = 0;
  void Short(int16_t) { sum += s.ReadShort(); }
  void Long(int32_t) { sum += s.ReadLong(); }
  void Text(const XString&) { sum += s.ReadString().length(); }
};

template <class Io>
void Sticker(Io& io) {
  Common(io);
  io.Long(2955100);
  for (int i = 0; i < 6; ++i) io.Short(int16_t(i));
}
template <class Io>
void Shape(Io& io) {
  Common(io);
  for (int i = 0; i < 14; ++i) io.Long(i * 3);
}
template <class Io>
void TextBox(Io& io) {
  Common(io);
  io.Text("Once upon a time a cat sat on a very red mat and sang.");
  for (int i = 0; i < 24; ++i) io.Short(int16_t(i));
}

class Work : public VWorkContent {
 public:
  Work() : m_scene(XSize(73, 52)) {
    // Direct pixel access needs the lock. x ^ y stays below 128 here, so the colours are 10 to
    // 137, and no two neighbours in a row are equal: row 0 starts 10, 11, 12.
    XLockGuard lock(m_scene);
    for (int32_t y = 0; y < 52; ++y)
      for (int32_t x = 0; x < 73; ++x) *m_scene.GetPixelAddress(x, y) = uint8_t(10 + (x ^ y) % 200);
  }
  std::unique_ptr<XPixelMap> MakeWorkPicture() override { return std::make_unique<XPixelMap>(XSize(79, 70)); }
  void WriteWork(XOutStream& s) override {
    Writer w{s};
    s.WriteUShort(1);
    // ReadWork takes its number of scenes from this field.
    s.WriteUShort(kScenes);
    for (int scene = 0; scene < kScenes; ++scene) {
      s.WriteUShort(1);
      WritePixelMap(s, m_scene);
      // 27 items a scene, 972 in the whole work. ReadWork reads this count but loops by the
      // constants, so a change to the items must be made in both methods.
      s.WriteULong(kStickers + kShapes + kTexts);
      for (int i = 0; i < kStickers; ++i) Sticker(w);
      for (int i = 0; i < kShapes; ++i) Shape(w);
      for (int i = 0; i < kTexts; ++i) TextBox(w);
    }
  }
  // Must read field for field what WriteWork wrote, as nothing marks where a record starts; one
  // field too many or too few shifts everything after it.
  void ReadWork(TInActFileStream& s) override {
    Reader r{s};
    s.ReadUShort();
    const int scenes = s.ReadUShort();
    for (int scene = 0; scene < scenes; ++scene) {
      s.ReadUShort();
      // The temporary owner frees the picture at the end of this statement, so the time includes
      // making and freeing one picture a scene.
      std::unique_ptr<XPixelMap>(ReadPixelMap(s));
      s.ReadULong();
      for (int i = 0; i < kStickers; ++i) Sticker(r);
      for (int i = 0; i < kShapes; ++i) Shape(r);
      for (int i = 0; i < kTexts; ++i) TextBox(r);
    }
    benchmark::DoNotOptimize(r.sum);
  }
  void DetachSounds() override {}
  void OnSaveFailed() override {}

 private:
  XPixelMap m_scene;
};

struct Place {
  platform::TempFolder home;
  // The folder is a member, so it exists before this body runs. "Shelf" is also the name
  // SaveAndReopen passes to OpenSavedWork, so the two must be kept the same.
  Place() {
    auto* names = new kit::MemoryFetcher;
    names->Add(kit::kTexType, 8000000, kit::TextResource("Works"));
    names->Add(kit::kTexType, 8000001, kit::TextResource("Shelf"));
    AddResourceFetcher(names);
  }
};

// Each call writes to the same path again. Making the second Work, with its scene picture, is part
// of the measured time. A failed opening ends the program, so it can never pass for a fast one.
void SaveAndReopen(Work& work) {
  WriteSavedWork(GetSavedWorkPath("Castle", 1), work);
  Work back;
  if (!OpenSavedWork("Castle", "Shelf", back)) std::abort();
}

// The same bytes written safely and read back, each in one piece.
void WriteAndRead(const std::vector<char>& bytes, std::vector<char>& into) {
  // A name of its own, so the work saved as "Castle" is not overwritten. `into` must already have
  // the size of `bytes`, since its size decides how much is read.
  const XFilePath path = GetSavedWorkPath("Plain", 1);
  {
    // The block ends the atomic file's life after Commit and before the same path is opened for
    // reading.
    XAtomicFile save(path);
    save.GetFile().Write(bytes.data(), int32_t(bytes.size()));
    save.Commit();
  }
  XFile file(path);
  file.Open(XFile::modeRead);
  file.Read(into.data(), int32_t(into.size()));
}

void BM_SaveAndReopenWork(benchmark::State& state) {
  // Static, as the library may call this function several times; made before the first path is
  // asked for.
  static Place place;
  Work work;
  // Saved once outside the loop, so that the file's real bytes and size can feed the plain write,
  // the read and the memcpy.
  SaveAndReopen(work);
  std::vector<char> bytes;
  {
    XFile file(GetSavedWorkPath("Castle", 1));
    file.Open(XFile::modeRead);
    bytes.resize(file.GetLength());
    file.Read(bytes.data(), int32_t(bytes.size()));
  }
  std::vector<char> into(bytes.size());
  using Clock = std::chrono::steady_clock;
  auto seconds = [](Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double>(b - a).count();
  };
  bench::MemcpyBaseline baseline(bytes.size());
  double pathSeconds = 0, ioSeconds = 0, copySeconds = 0;
  for (auto _ : state) {
    // Four clock readings bound three stages, each starting where the last one ended. Running them
    // in turn in every pass spreads any slow spell of the disk over both sides of the ratio. Only
    // the first stage is reported as the iteration's time.
    const auto start = Clock::now();
    SaveAndReopen(work);
    const auto saved = Clock::now();
    WriteAndRead(bytes, into);
    const auto written = Clock::now();
    baseline.Copy();
    const auto copied = Clock::now();
    pathSeconds += seconds(start, saved);
    ioSeconds += seconds(saved, written);
    copySeconds += seconds(written, copied);
    state.SetIterationTime(seconds(start, saved));
  }
  // Skipped when the total is zero, to avoid dividing by it. A save and reopen of 6 ms against 2
  // ms of plain writing and reading gives 3, the limit.
  if (ioSeconds > 0) state.counters["ratio_to_io"] = pathSeconds / ioSeconds;
  if (copySeconds > 0) state.counters["x_memcpy"] = pathSeconds / copySeconds;
  state.counters["bytes"] = double(bytes.size());
}
BENCHMARK(BM_SaveAndReopenWork)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
