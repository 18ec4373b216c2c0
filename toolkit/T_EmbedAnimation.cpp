/*
 * Lets a text carry an animation that is not painted into the text's pixels but moved to wherever
 * its character is drawn. Without an animation the size is zero and the other calls do nothing.
 */
#include "toolkit/T_EmbedAnimation.h"

#include "framework/graphics/XAnimationLayer.h"
#include "toolkit/T_EmbedRead.h"

void T_EmbedAnimation::RegisterKind() {
  T_EmbedRead::SetKindFactory(kKeyword, [] { return static_cast<T_EmbedObj*>(new T_EmbedAnimation); });
}

void T_EmbedAnimation::GetSize(XSize& size, T_Text&, T_Font*) {
  size = m_animation ? m_animation->GetBounds().Size() : XSize(0, 0);
}

void T_EmbedAnimation::Draw(XPixelMap&, T_Font*, XPoint position, XPoint origin, const XRect&, T_Text&,
                            int32_t&, int32_t) {
  if (!m_animation) return;
  const XPoint place = position + origin;
  // Text redrawn in the same place leaves the animation alone.
  if (m_animation->GetBounds().TopLeft() != place) m_animation->MoveTo(place);
}

void T_EmbedAnimation::ResortAnimation() {
  if (!m_animation) return;
  // An animation outside any layer has no order to restore.
  if (XAnimationLayer* layer = m_animation->GetContainer()) layer->Resort(m_animation.get());
}

void T_EmbedAnimation::SetAnimationLayer(int32_t layer) {
  if (m_animation) m_animation->SetLayer(layer);
}

void T_EmbedAnimation::SetAnimationVisible(bool visible) {
  if (m_animation) m_animation->SetVisible(visible);
}
