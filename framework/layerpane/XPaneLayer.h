#pragma once
// The top of a layer pane's stack. A timer of period 0, so it ticks on
// every pass of the timer manager: each tick steps the animations, composes
// the stack from the bottom up and reports what changed to the pane's
// parent or window. Its own damage holds where the pane's child panes must
// be drawn into the top buffer again.

#include <memory>

#include "framework/core/XTimer.h"
#include "framework/graphics/XDamage.h"
#include "framework/graphics/XLayer.h"

class XLayerPane;

class XPaneLayer : public XLayer, public XTimer {
 public:
  static constexpr uint32_t kTag = XLayerTag("Pane");

  // No lower or upper layer; its damage is the pane's local bounds.
  explicit XPaneLayer(XLayerPane& pane);
  // Deletes its damage and leaves the timer manager; the chain below goes
  // with the layer.
  ~XPaneLayer() override;

  // The lower layer's drawing; nothing without one.
  void Draw(XDrawer& drawer, const XDamage& damage) override;
  XLayerPane* GetPane() const { return &m_pane; }
  // The damage update.
  XLayer* GetTopLayer() override;
  virtual XRectListDamage* CreateDamage() { return new XRectListDamage; }

  // Steps, composes and reports; then, with immediate update, the window
  // repaints at once.
  void OnTime() override;
  // Answers false when nothing needed redrawing (and nothing was drawn).
  bool UpdateDamage();
  // The child panes, within the own damage, into the drawer; the damage is
  // then cleared.
  void DrawChildren(XDrawer& drawer);

  const XDamage& GetOwnDamage() const { return *m_damage; }
  bool IsImmediateUpdate() const { return m_immediateUpdate; }
  void SetImmediateUpdate(bool on) { m_immediateUpdate = on; }

 private:
  XLayerPane& m_pane;
  std::unique_ptr<XRectListDamage> m_damage;
  bool m_immediateUpdate = false;
};
