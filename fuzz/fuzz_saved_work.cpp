// Opens an input as a saved work of a shared folder, and as an imported
// file: its picture, and its content through a small stand-in record. What
// opens must save again and reopen alike; nothing else may be read or
// raised.
#include <cstddef>
#include <cstdint>

#include "fuzz/FuzzRefusal.h"
#include "fuzz/SavedWorkFuzzing.h"
#include "screens/VSavedWorkFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace saved_work_fuzzing;
  Place& place = ThePlace();
  place.Put("Works/Shelf 1/input", data, size);

  std::unique_ptr<XPixelMap> picture = ReadSavedWorkPicture("input", "Shelf 1");
  if (picture && (picture->GetSize().width <= 0 || picture->GetSize().height <= 0)) __builtin_trap();
  Content read;
  const bool opened = OpenSavedWork("input", "Shelf 1", read);
  if (opened && !picture) __builtin_trap();
  if (opened && !IsSavedWorkFile(GetSavedWorkPath("input", 1))) __builtin_trap();
  // An import reads a file from anywhere with the same checks.
  Content imported;
  if (ReadSavedWork(GetSavedWorkPath("input", 1), imported) != opened || imported.values != read.values)
    __builtin_trap();
  if (!opened) return FuzzRefused();

  WriteSavedWork(GetSavedWorkPath("again", 1), read);
  Content back;
  if (!OpenSavedWork("again", "Shelf 1", back) || back.values != read.values) __builtin_trap();
  return 0;
}
