/*
 * Links layers into a two-way stack and hands requests along it. A setter first makes the old
 * neighbour drop its pointer, then makes the new one point back, then stores its own. Mouse,
 * buffer, animation and damage calls travel down the lower pointers until an override handles them
 * or the chain ends.
 */
#include "framework/graphics/XLayer.h"

#include "framework/graphics/XDamage.h"

XLayer::XLayer(XLayer* lower, XLayer* upper) {
  SetUpperLayer(upper);
  SetLowerLayer(lower);
}

XLayer::~XLayer() {
  SetUpperLayer(nullptr);
  XLayer* lower = m_lower;
  m_lower = nullptr;
  if (!lower) return;
  // The lower layer must not reach back into this one while it goes.
  lower->DetachUpper();
  delete lower;
}

bool XLayer::HandleMouseDown(const XEvent& event) {
  return m_lower && m_lower->HandleMouseDown(event);
}

XPixelMap* XLayer::GetBuffer() {
  return m_lower ? m_lower->GetBuffer() : nullptr;
}

XLayer* XLayer::InvalidateBuffers() {
  return m_lower ? m_lower->InvalidateBuffers() : this;
}

void XLayer::SetUpperLayer(XLayer* layer) {
  if (layer == m_upper) return;
  if (m_upper) m_upper->DetachLower();
  if (layer) layer->AttachLower(this);
  m_upper = layer;
}

void XLayer::SetLowerLayer(XLayer* layer) {
  if (layer == m_lower) return;
  // The old lower layer is unlinked but not deleted, so from here its lifetime is the caller's
  // concern.
  if (m_lower) m_lower->DetachUpper();
  if (layer) layer->AttachUpper(this);
  m_lower = layer;
}

void XLayer::RunAnimations() {
  if (m_lower) m_lower->RunAnimations();
}

XLayer* XLayer::GetTopLayer() {
  return m_upper ? m_upper->GetTopLayer() : this;
}

bool XLayer::NeedsRedraw() {
  return m_lower && m_lower->NeedsRedraw();
}

void XLayer::AddDamage(XDamage& damage) {
  if (m_lower)
    m_lower->AddDamage(damage);
  else
    damage.Clear();
}

XLayer* XLayer::FindLayer(uint32_t tag) {
  if (m_tag == tag) return this;
  return m_lower ? m_lower->FindLayer(tag) : nullptr;
}
