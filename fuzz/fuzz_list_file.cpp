// Reads an input as the list file of a shared folder that holds the works
// "Cat" and "Dog" and a file that is none. Every entry kept names a work
// of the folder once, at a slot on the pages; written back, the list reads
// the same.
#include <cstddef>
#include <cstdint>
#include <set>
#include <string>

#include "framework/app/XUserName.h"
#include "fuzz/FuzzRefusal.h"
#include "fuzz/SavedWorkFuzzing.h"
#include "screens/VListFile.h"
#include "screens/VSavedWorkFile.h"

namespace {

bool Same(const std::vector<VListEntry>& a, const std::vector<VListEntry>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (a[i].slotX != b[i].slotX || a[i].slotY != b[i].slotY || a[i].name != b[i].name) return false;
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace saved_work_fuzzing;
  Place& place = ThePlace();
  static bool made = false;
  if (!made) {
    made = true;
    Content work;
    WriteSavedWork(GetSavedWorkPath("Cat", 1), work);
    WriteSavedWork(GetSavedWorkPath("Dog", 1), work);
    const uint8_t note[] = "not a work";
    place.Put("Works/Shelf 1/Note", note, sizeof note);
  }
  place.Put("Works/Shelf 1 List", data, size);

  const std::vector<VListEntry> entries = ReadListFile(1);
  std::set<std::string> names;
  for (const VListEntry& e : entries) {
    if (!IsPlainFileName(e.name) || !IsSavedWorkFile(GetSavedWorkPath(e.name, 1))) __builtin_trap();
    if (e.slotX < 0 || e.slotY < 0 || e.slotY >= kListRows) __builtin_trap();
    if (!names.insert(e.name.c_str()).second) __builtin_trap();
  }
  if (entries.empty()) return FuzzRefused();
  if (!WriteListFile(1, entries) || !Same(ReadListFile(1), entries)) __builtin_trap();
  return 0;
}
