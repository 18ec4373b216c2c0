#pragma once
// A module's screen: a pane that owns a stack of display layers and
// composes them, with its child panes on top, into the buffer of its
// content layer before anything reaches the window. Its invalidations go
// to the content layer; what the stack then changes is reported to the
// parent pane or the window as rectangles to repaint.

#include <cstdint>
#include <memory>

#include "framework/panes/XPane.h"
#include "framework/panes/XReanimator.h"

class XBufferedLayer;
class XDamage;
class XLayer;
class XPaneLayer;
class XPixelMap;

class XLayerPane : public XPane {
 public:
  static constexpr uint32_t kDefaultID = 0x5069784D;  // 'PixM'
  static constexpr uint32_t kClassTag = 0x4C617250;   // 'LarP'
  // Invalidating a new content layer covers at least the whole screen.
  static constexpr int32_t kWholeExtent = 16384;

  XLayerPane(XPane* parent, const XRect& frame);
  // The pane's record, unchanged.
  explicit XLayerPane(XInStream& s);
  // Deletes the pane layer and with it the whole stack, then the pane.
  ~XLayerPane() override;

  uint32_t GetClassTag() const override { return kClassTag; }

  // Only while visible: with erase the content layer recomposes the area,
  // without it only redraws its own content there; then the stack is
  // brought up to date at once.
  void Invalidate(const XRect& r, bool erase) override;
  // The stack's tick, then the window's repaint.
  void Update() override;
  // The child panes go into the top buffer, then the buffer's pixels of
  // the update rectangle (none: the whole pane) to the drawer.
  void DrawContent(XDrawer& d, const XRect* update) override;
  // The children are in the top buffer already: they are not drawn again
  // over it.
  void Draw(XDrawer& d, const XRect* update) override;
  // The stack is brought up to date, then the click goes down its layers.
  bool OnMouseDown(const XEvent& e) override;

  // The damage, moved into the parent's coordinates, as invalidations of
  // the parent pane, or of the window without one. Nothing while hidden.
  virtual void ReportDamage(XDamage& damage);
  // Each child whose frame touches the damage draws itself, cut to it.
  void DrawChildrenInDamage(XDrawer& drawer, const XDamage& damage);

  // The layer directly under the pane layer. The old one is detached (not
  // deleted: its owner is the caller again); the new one is invalidated
  // entirely.
  void SetContentLayer(XBufferedLayer* layer);
  XBufferedLayer* GetContentLayer() const { return m_contentLayer; }
  XPaneLayer* GetPaneLayer() const { return m_paneLayer.get(); }
  void UpdateNow();
  void InvalidateLayers();
  // The content layer's buffer; none without one.
  XPixelMap* GetBuffer();
  void SetImmediateUpdate(bool on);
  bool IsImmediateUpdate() const;

  // Registers the class under 'LarP' for reading panes back.
  static void RegisterClass(XReanimator& reanimator);

 private:
  std::unique_ptr<XPaneLayer> m_paneLayer;
  XBufferedLayer* m_contentLayer = nullptr;
};

class LayerPaneClassCreatorFunctor : public XClassCreator<XLayerPane> {};

// The layer pane whose stack holds the layer (the pane layer at its top
// answers); none for no layer or a stack without a pane layer. Here, not a
// member of the layer, because the layers stand below the panes.
XLayerPane* GetLayerPane(const XLayer* layer);
