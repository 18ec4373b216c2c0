// Reads an input as the description of a background ('BGI ', no stream
// header): a damaged one leaves a plain background, a sound map of any
// count plays at any spot without fault, and the record of what was read
// keeps the id.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "activity/TBackground.h"
#include "activity/TSoundStarter.h"
#include "content/kit/ImageWriter.h"
#include "content/kit/MemoryFetcher.h"
#include "framework/core/XOutHandleStream.h"
#include "framework/core/XResourceMgr.h"
#include "framework/graphics/XImageResource.h"
#include "fuzz/FuzzRefusal.h"

namespace {

constexpr int32_t kId = 1900134;
// The sound-map picture the seeds name.
constexpr int32_t kMapId = 7;

kit::MemoryFetcher* Fetcher() {
  static kit::MemoryFetcher* fetcher = [] {
    XRegisterImageCreator(XMakeResType("IMG "), &XGcdImageResource::Create);
    auto* f = new kit::MemoryFetcher;
    kit::Picture map{8, 8, kit::Bytes(64)};
    for (size_t i = 0; i < map.pixels.size(); ++i) map.pixels[i] = uint8_t(i * 5);
    f->Add(XMakeResType("IMG "), kMapId, kit::WriteGcd(map));
    f->Add(XMakeResType("IMA "), 100, kit::Bytes(16, 0));
    AddResourceFetcher(f);
    SetActivitySoundStarter([](XResType, int32_t, uint32_t, uint32_t) {});
    return f;
  }();
  return fetcher;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  kit::MemoryFetcher* fetcher = Fetcher();
  fetcher->Add(XMakeResType("BGI "), kId, kit::Bytes(data, data + size));
  TBackground background(kId);
  const bool whole = background.Load();
  if (background.GetBackgroundId() != kId) __builtin_trap();
  if (background.GetSoundMapEntries().size() > 32767) __builtin_trap();
  if (!whole && (background.GetPictureId() != 0 || !background.GetSoundMapEntries().empty()))
    __builtin_trap();
  background.Prepare();
  for (XPoint p : {XPoint(0, 0), XPoint(7, 7), XPoint(8, 3), XPoint(-1, 2), XPoint(3, 100000)})
    background.PlaySoundAt(p, true);
  background.Hide();
  XOutHandleStream out;
  background.Write(out);
  return whole ? 0 : FuzzRefused();
}
