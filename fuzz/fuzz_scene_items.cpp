// Reads an input, saved as a work's file, as a scene-item list ('tSIL')
// and as a single item record through the activity input stream. Every
// sound an item keeps must be a range inside the file that copies in
// full; what was read writes into a new work and reads back alike.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "activity/TInActFileStream.h"
#include "activity/TOutActFileStream.h"
#include "activity/TRecordedSound.h"
#include "activity/TSceneItem.h"
#include "activity/TSceneItemList.h"
#include "framework/core/XOutStream.h"
#include "framework/panes/XReanimator.h"
#include "platform/Exceptions.h"
#include "platform/TempFolder.h"
#include "fuzz/FuzzRefusal.h"

namespace {

constexpr uint32_t kItemTag = 0x74465A49u;  // 'tFZI'

// An item with the common part alone.
class FuzzItem : public TSceneItem {
 public:
  explicit FuzzItem(XInStream& s) : TSceneItem(kSticker, s) {}
  uint32_t GetClassTag() const override { return kItemTag; }
  bool HasSound() override { return GetSound() != nullptr; }
  void PlaySound() override {}
  void DrawInto(XPixelMapDrawer&, const XRect*) override {}
};

XReanimatorRegistrar g_item(kItemTag, new XClassCreator<FuzzItem>);

class Counter : public XOutStream {
 public:
  Counter() : XOutStream(true) {}
  void WriteBytes(const void*, int32_t n) override { total += n; }
  int64_t total = 0;
};

void CheckSound(TSceneItem& item, uint32_t fileSize) {
  TRecordedSound* sound = item.GetSound();
  if (!sound) return;
  if (sound->GetOffset() < 0 || sound->GetLength() <= 0 ||
      uint64_t(sound->GetOffset()) + uint64_t(sound->GetLength()) > fileSize)
    __builtin_trap();
  Counter counter;
  if (sound->CopyDataTo(counter) != sound->GetLength() || counter.total != sound->GetLength()) __builtin_trap();
}

// False when the reader refused the input.
template <class Read>
bool Try(const XDirPath& folder, uint32_t fileSize, Read read) {
  try {
    TInActFileStream in(folder, "input.kso");
    read(in);
    return true;
  } catch (const CFileException&) {
  } catch (const XRangeException&) {
  } catch (const XDomainException&) {
  }
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static platform::TempFolder folder;
  const XDirPath dir(folder.Path().c_str());
  if (FILE* f = std::fopen((folder.HostPath() + "/input.kso").c_str(), "wb")) {
    if (size) std::fwrite(data, 1, size, f);
    std::fclose(f);
  }
  const uint32_t fileSize = uint32_t(size);

  const bool asList = Try(dir, fileSize, [&](TInActFileStream& in) {
    TSceneItemList list(in);
    for (XPosition p = list.GetHeadPosition(); p;) CheckSound(*list.GetNext(p), fileSize);
    {
      TOutActFileStream out(dir, "copy.kso", 0, 0);
      list.Write(out);
    }
    TInActFileStream again(dir, "copy.kso");
    TSceneItemList back(again);
    if (back.GetCount() != list.GetCount() || !again.AtEnd()) __builtin_trap();
  });
  const bool asItem = Try(dir, fileSize, [&](TInActFileStream& in) {
    FuzzItem item(in);
    CheckSound(item, fileSize);
  });
  if (!asList && !asItem) return FuzzRefused();
  return 0;
}
