// Reads an input as a sticker description ('TSI ', no stream header) and
// as a sticker's record of a saved work ('tSTK', with the header). A read
// record keeps its scales within bounds, writes and reads back alike.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "activity/TSticker.h"
#include "activity/TStickerRef.h"
#include "framework/core/XInHandleStream.h"
#include "framework/core/XMemHandle.h"
#include "framework/core/XOutHandleStream.h"
#include "platform/Exceptions.h"
#include "fuzz/FuzzRefusal.h"

namespace {

XMemHandle HandleOf(const uint8_t* data, size_t size) {
  XMemHandle handle{int32_t(size)};
  if (size) {
    XLockGuard lock(handle);
    std::memcpy(handle.GetData(), data, size);
  }
  return handle;
}

bool ReadDescription(const XMemHandle& input) {
  try {
    XInHandleStream in(input, 0, true);
    // Counted: the last release deletes it, also when the read throws.
    struct Held {
      TStickerRef* ref = new TStickerRef(0);
      ~Held() { ref->RemoveReference(); }
    } held;
    TStickerRef* ref = held.ref;
    ref->Read(in);
    if (ref->GetDefaultScale() < TStickerRef::kMinScale || ref->GetDefaultScale() > TStickerRef::kMaxScale)
      __builtin_trap();
    if (ref->GetWordSoundId() <= 0 && ref->GetWord().length() != 0) __builtin_trap();
    return true;
  } catch (const CException&) {
    return false;
  }
}

bool ReadRecord(const XMemHandle& input) {
  try {
    XInHandleStream in(input, 0, false);
    TSticker sticker(in);
    for (XFixed scale : {sticker.GetHScale(), sticker.GetVScale()})
      if (scale < TStickerRef::kMinScale || scale > TStickerRef::kMaxScale) __builtin_trap();
    XOutHandleStream out(false);
    sticker.Write(out);
    XInHandleStream again(out.GetHandle(), 0, false);
    TSticker back(again);
    if (back.GetHScale() != sticker.GetHScale() || back.GetVScale() != sticker.GetVScale() ||
        back.GetStickerId() != sticker.GetStickerId() || back.GetLayer() != sticker.GetLayer() ||
        back.GetHFlip() != sticker.GetHFlip() || back.GetPosition() != sticker.GetPosition())
      __builtin_trap();
    return true;
  } catch (const CException&) {
    return false;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 1 << 16) return FuzzRefused();
  const XMemHandle input = HandleOf(data, size);
  const bool description = ReadDescription(input);
  const bool record = ReadRecord(input);
  if (!description && !record) return FuzzRefused();
  return 0;
}
