#pragma once
// The scene item of the activity corpora: a record with the common part
// alone, under its own tag, registered once in each harness that includes
// this header.

#include <cstdint>

#include "activity/TSceneItem.h"
#include "framework/panes/XReanimator.h"

namespace fuzzing {

constexpr uint32_t kFuzzItemTag = 0x74465A49u;  // 'tFZI'

class FuzzItem : public TSceneItem {
 public:
  explicit FuzzItem(XInStream& s) : TSceneItem(kSticker, s) {}
  FuzzItem(const FuzzItem& other) = default;
  uint32_t GetClassTag() const override { return kFuzzItemTag; }
  TSceneItem* Clone() const override { return new FuzzItem(*this); }
  bool HasSound() override { return GetSound() != nullptr; }
  void PlaySound() override {}
  void DrawInto(XPixelMapDrawer&, const XRect*) override {}
};

inline XReanimatorRegistrar g_fuzzItem(kFuzzItemTag, new XClassCreator<FuzzItem>);

}  // namespace fuzzing
