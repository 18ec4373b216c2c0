// The program's start-up and its idle heartbeat, for the targets of the
// design: the first frame within 250 ms of the start, peak memory under
// 40 MiB, an idle program that costs next to nothing.
//
// StartUpToFirstFrame runs the shell's start (checks, data folder, window,
// backdrop, framework open) on the headless back-end up to the first frame
// shown, without the start-up video, and reports the process's peak memory
// and the shared objects it maps (the movie library's among them, which
// only a movie maps); its baseline is turning one
// 640 x 480 frame into colours, the least a first frame costs. IdleHeartbeat
// is one pass of the heartbeat timer with its idle pass (the program makes
// a hundred a second while idle); its baseline is a pass of the loop that
// finds nothing to do.
#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <filesystem>
#include <memory>

#include "content/kit/PaletteWriter.h"
#include "content/kit/VrkWriter.h"
#include "framework/app/XApplication.h"
#include "framework/core/XPrefs.h"
#include "framework/windows/CWApp.h"
#include "framework/windows/CWPrefs.h"
#include "platform/Capture.h"
#include "platform/MessageLoop.h"
#include "platform/MovieWindow.h"
#include "platform/ProcessMaps.h"
#include "platform/TempFolder.h"
#include "platform/Window.h"
#include "platform/headless/HeadlessSession.h"

namespace {

class NoScreens : public XApplication {
 public:
  XModule* OnCreateModule(XWindow*, uint32_t) override { return nullptr; }
};

// A data folder of its own: the main menu's container and the backdrop.
struct Content {
  Content() {
    std::filesystem::create_directories(folder.HostPath() + "/Data");
    kit::VrkWriter menu;
    menu.Add(XMakeResType("PAL "), 1, kit::WritePaletteResource(std::vector<kit::Rgb>(256), 1));
    menu.WriteFile(folder.HostPath() + "/Data/MainMenu.vrk");
    kit::Bitmap tile;
    tile.width = tile.height = 32;
    for (int i = 0; i < 32 * 32; ++i) tile.pixels.push_back(uint8_t(i % 3 == 0 ? 255 : 9));
    for (int i = 0; i < 256; ++i) {
      const platform::PaletteEntry e = platform::StaticColor(i);
      tile.colors.push_back({e.red, e.green, e.blue});
    }
    kit::VrkWriter shared;
    shared.Add(XMakeResType("BMP "), 1016, kit::WriteBitmapResource(tile));
    shared.WriteFile(folder.HostPath() + "/Data/Shared.vrk");
    CWPrefs::SetProgramPath((folder / "brisko").c_str());
  }
  ~Content() { CWPrefs::SetProgramPath(""); }
  platform::TempFolder folder;
};

double PeakMiB() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return double(usage.ru_maxrss) / 1024.0;
}

void StartUpToFirstFrame(benchmark::State& state) {
  Content content;
  platform::InstallMovieDecoders();  // as the program does
  for (auto _ : state) {
    platform::HeadlessSession session({.desktop = {1024, 768}});
    NoScreens framework;
    CWApp shell(&framework);
    if (!shell.InitApplication() || !shell.InitInstance()) {
      state.SkipWithError("the start failed");
      break;
    }
    benchmark::DoNotOptimize(session.Host().PresentCount());
    state.PauseTiming();
    shell.ExitInstance();
    XPrefs::DeleteSingletons();
    state.ResumeTiming();
  }
  state.counters["peak_MiB"] = PeakMiB();
  state.counters["shared_objects"] = double(platform::MappedSharedObjects().size());
  state.counters["movie_libraries"] = double(platform::MappedMovieLibraries().size());
}
BENCHMARK(StartUpToFirstFrame)->Unit(benchmark::kMillisecond);

void FirstFrameColoursBaseline(benchmark::State& state) {
  platform::PixelBuffer frame({640, 480});
  platform::PaletteEntries palette{};
  for (auto _ : state) benchmark::DoNotOptimize(platform::ToRgb(frame, frame.Bounds(), palette));
}
BENCHMARK(FirstFrameColoursBaseline)->Unit(benchmark::kMillisecond);

void IdleHeartbeat(benchmark::State& state) {
  Content content;
  platform::HeadlessSession session({.desktop = {1024, 768}});
  NoScreens framework;
  CWApp shell(&framework);
  if (!shell.InitApplication() || !shell.InitInstance()) {
    state.SkipWithError("the start failed");
    return;
  }
  const platform::WindowHandle main = platform::GetMainWindow();
  for (auto _ : state) {
    session.Clock().Advance(10);
    platform::SendMessage(main, platform::WM_TIMER, 0, 0);
    shell.OnIdle(0);
  }
  // A hundred passes a second: the processor time an idle program takes each second.
  state.counters["idle_cpu_per_second"] = benchmark::Counter(
      double(state.iterations()) / 100.0, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  shell.ExitInstance();
  XPrefs::DeleteSingletons();
}
BENCHMARK(IdleHeartbeat);

void EmptyLoopPassBaseline(benchmark::State& state) {
  platform::HeadlessSession session;
  platform::Message m;
  for (auto _ : state)
    benchmark::DoNotOptimize(platform::PeekMessage(m, platform::kNoWindow, 0, 0, platform::PM_NOREMOVE));
}
BENCHMARK(EmptyLoopPassBaseline);

}  // namespace
