// The browser of saved works with many works in a folder: building the open
// browser and showing its first page, and turning a page, each against a
// memcpy of the pictures a page shows. Pictures are read only for the page
// shown, so a page turn with 500 works costs what it costs with 12, and
// "first_page_ms" stays within 200.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>

#include "bench/BenchRatio.h"
#include "screens/BrowserTesting.h"
#include "screens/VTabMgr.h"
#include "screens/VTabPage.h"

namespace {

constexpr size_t kPageBytes = size_t(VTabPage::kSlotsPerPage) * 79 * 70;

class Shelf : public browser_testing::BrowserFixture {
 public:
  explicit Shelf(int works) {
    for (int i = 0; i < works; ++i) SaveWork(("Work " + std::to_string(i)).c_str(), 0, uint8_t(20 + i % 200));
  }
};

void BM_BrowserFirstPage(benchmark::State& state) {
  Shelf shelf(int(state.range(0)));
  double worst = 0;
  bench::RunAgainstMemcpy(state, kPageBytes, [&] {
    const auto start = std::chrono::steady_clock::now();
    VTabMgr browser(shelf.layer, VTabMgr::kOpenPicture, false, nullptr);
    browser.ShowCurrentPage();
    benchmark::DoNotOptimize(browser.GetCurrentPage().GetThumbnails().size());
    worst = std::max(worst, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
  });
  state.counters["first_page_ms"] = worst;
}
BENCHMARK(BM_BrowserFirstPage)->Arg(12)->Arg(500)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_BrowserTurnPage(benchmark::State& state) {
  Shelf shelf(int(state.range(0)));
  VTabMgr browser(shelf.layer, VTabMgr::kOpenPicture, false, nullptr);
  browser.ShowCurrentPage();
  bool next = true;
  bench::RunAgainstMemcpy(state, kPageBytes, [&] {
    // Back and forth between two full pages, or one page shown again.
    const VTabPage& page = browser.GetCurrentPage();
    if (page.GetPage() == page.GetLastPage()) next = false;
    if (page.GetPage() == 0) next = true;
    browser.ChangePage(next);
    benchmark::DoNotOptimize(page.GetThumbnails().size());
  });
}
BENCHMARK(BM_BrowserTurnPage)->Arg(12)->Arg(500)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
