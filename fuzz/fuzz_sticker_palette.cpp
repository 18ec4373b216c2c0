// Reads an input as the sticker palette ('TSP ', with the stream header):
// every group read has pages of one to five stickers, the first section
// holds no more groups than there are, and the palette made of it pages,
// switches sections and takes positions of any value without reading past
// its groups.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "activity/CStickerPalette.h"
#include "content/kit/MemoryFetcher.h"
#include "framework/activitymsg/TActivityMessage.h"
#include "framework/core/XInHandleStream.h"
#include "framework/core/XMemHandle.h"
#include "framework/core/XResourceMgr.h"
#include "platform/Exceptions.h"
#include "platform/headless/HeadlessSession.h"
#include "fuzz/FuzzRefusal.h"

namespace {

constexpr int32_t kId = CStickerPalette::kResourceId;

kit::MemoryFetcher* Fetcher() {
  static platform::HeadlessSession session;
  static kit::MemoryFetcher* fetcher = [] {
    auto* f = new kit::MemoryFetcher;
    AddResourceFetcher(f);
    return f;
  }();
  return fetcher;
}

bool ReadWhole(const uint8_t* data, size_t size) {
  XMemHandle handle{int32_t(size)};
  if (size) {
    XLockGuard lock(handle);
    std::memcpy(handle.GetData(), data, size);
  }
  try {
    XInHandleStream in(handle, 0, false);
    CStickerPalette::Contents contents = CStickerPalette::Read(in);
    if (contents.firstSectionCount > contents.groups.size()) __builtin_trap();
    for (const auto& group : contents.groups) {
      if (group->GetPageCount() < 1) __builtin_trap();
      for (int32_t p = 0; p < group->GetPageCount(); ++p)
        if (group->GetPage(p).empty() || group->GetPage(p).size() > 5) __builtin_trap();
    }
    return true;
  } catch (const CException&) {
    return false;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 1 << 16) return FuzzRefused();
  const bool whole = ReadWhole(data, size);
  Fetcher()->Add(XMakeResType("TSP "), kId, kit::Bytes(data, data + size));
  CStickerPalette palette(kId, size ? data[0] : 0, size > 1 ? data[1] : 0);
  if (!whole && palette.GetGroupCount() != 0) __builtin_trap();
  for (int i = 0; i < 12; ++i) {
    i % 3 ? palette.NextPage() : palette.PreviousPage();
    if (palette.GetGroupCount() == 0) continue;
    const CStickerGroup& group = palette.GetGroup(palette.GetCurrentGroup());
    if (palette.GetCurrentPage() < 0 || palette.GetCurrentPage() >= group.GetPageCount()) __builtin_trap();
  }
  for (uint32_t id : {CStickerPalette::kSecondSection, CStickerPalette::kFirstSection}) {
    TActivityMessage message(id);
    palette.HandleActivityMessage(message, CStickerPalette::kListenerMask);
  }
  palette.ShowPage(-1, false, 0);
  palette.ShowPage(0, false, 65535);
  palette.ShowPage(0, true, 0);
  palette.HideButtons();
  palette.OnOpened();
  return whole ? 0 : FuzzRefused();
}
