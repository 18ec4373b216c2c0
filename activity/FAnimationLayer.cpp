/*
 * Wraps the base class's limit change so that animations disabled beforehand stay so: a raise
 * notes them before the base class acts, a lowering disables them again after it.
 */
#include "activity/FAnimationLayer.h"

#include "framework/graphics/XLayerAnimation.h"

void FAnimationLayer::SetPriorityLimit(int32_t limit) {
  const int32_t current = GetPriorityLimit();
  if (limit == current) return;
  if (limit > current) {
    m_keptDisabled.clear();
    for (int32_t i = 0; i < GetAnimationCount(); ++i) {
      XLayerAnimation* animation = GetAnimationAt(i);
      // Noted before the base call, which disables animations itself. Raising from 2 to 5 notes a
      // disabled animation on layer 3, not one on layer 2.
      if (animation->GetLayer() > current && !animation->IsEnabled()) m_keptDisabled.push_back(animation);
    }
    XAnimationLayer::SetPriorityLimit(limit);
    return;
  }
  XAnimationLayer::SetPriorityLimit(limit);
  const std::vector<XLayerAnimation*> kept = std::move(m_keptDisabled);
  m_keptDisabled.clear();
  // One that left the layer since is not touched: it may be gone.
  for (auto it = kept.rbegin(); it != kept.rend(); ++it)
    for (int32_t i = 0; i < GetAnimationCount(); ++i)
      if (GetAnimationAt(i) == *it) {
        (*it)->SetEnabled(false);
        break;
      }
}
