// Shows a tab of the browser of saved works whose folder holds the works
// "Cat" and "Dog" and the input as the file "Owl", with the input as the
// folder's list file too. Every work sits once on a slot of the pages, and
// every page shows a thumbnail per work that fits a cell, a placeholder
// where a picture cannot be read.
#include <cstddef>
#include <cstdint>
#include <set>
#include <utility>

#include "fuzz/FuzzRefusal.h"
#include "fuzz/SavedWorkFuzzing.h"
#include "screens/VListFile.h"
#include "screens/VSavedWorkFile.h"
#include "screens/VTabPage.h"
#include "screens/VThumbnailAnim.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace saved_work_fuzzing;
  Place& place = ThePlace();
  static bool made = false;
  if (!made) {
    made = true;
    Content work;
    WriteSavedWork(GetSavedWorkPath("Cat", 1), work);
    WriteSavedWork(GetSavedWorkPath("Dog", 1), work);
  }
  place.Put("Works/Shelf 1 List", data, size);
  place.Put("Works/Shelf 1/Owl", data, size);

  VTabPage page(nullptr, "Shelf 1", 1, nullptr, false);
  page.ReadListFile();
  const size_t listed = page.GetRecords().size();
  page.ScanFolder();
  page.ChooseStartPage();
  std::set<std::pair<int32_t, int32_t>> slots;
  for (const VWorkRecord& r : page.GetRecords()) {
    if (r.slot.x < 0 || r.slot.y < 0 || r.slot.y >= VTabPage::kRows) __builtin_trap();
    if (VTabPage::PageOf(r.slot) > page.GetLastPage()) __builtin_trap();
    if (!slots.insert({r.slot.x, r.slot.y}).second) __builtin_trap();
  }
  if (page.GetRecords().size() > 3) __builtin_trap();
  page.ShowPage();
  for (int32_t p = 0; p <= page.GetLastPage(); ++p) {
    for (const auto& t : page.GetThumbnails()) {
      const XSize s = t->GetSize();
      if (s.width <= 0 || s.height <= 0 || s.width > 79 || s.height > 70) __builtin_trap();
    }
    page.TurnPage(true);
  }
  const bool owlIsWork = IsSavedWorkFile(GetSavedWorkPath("Owl", 1));
  if (listed == 0 && !owlIsWork) return FuzzRefused();
  return 0;
}
