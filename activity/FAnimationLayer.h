#pragma once
// The animation layer of the product's screens. Raising the priority limit
// disables what lies between the two limits and lowering it enables that
// again; an animation that was disabled already before the raise stays
// disabled after the lowering. Only the last raise is remembered.

#include <cstdint>
#include <vector>

#include "framework/graphics/XAnimationLayer.h"

class FAnimationLayer : public XAnimationLayer {
 public:
  using XAnimationLayer::XAnimationLayer;

  void SetPriorityLimit(int32_t limit) override;

 private:
  // By address only, and only while still in this layer.
  std::vector<XLayerAnimation*> m_keptDisabled;
};
