#pragma once
// What the scanning manager steps over: references to on-screen targets.
// A reference never owns its target and holds it by a safe pointer, so a
// target deleted while still listed is simply no longer scanned. Selecting
// a target is a synthesised click at its scan point: a press and a release
// at one point with no movement between.

#include <cstdint>
#include <functional>
#include <type_traits>

#include "framework/appbase/XEvent.h"
#include "framework/core/XGeometry.h"
#include "framework/core/XSafePtr.h"
#include "framework/graphics/XLayerAnimation.h"
#include "framework/media/XAnimation.h"
#include "framework/media/XSequenceAnimation.h"

class XBasicPane;
class XStaticSprite;

class XScanObjectRef {
 public:
  XScanObjectRef() = default;
  virtual ~XScanObjectRef() = default;
  XScanObjectRef(const XScanObjectRef&) = delete;
  XScanObjectRef& operator=(const XScanObjectRef&) = delete;

  // A disabled reference is skipped.
  virtual bool CanScan() { return m_enabled; }
  virtual void SetEnabled(bool on) { m_enabled = on; }
  // The pointer is hidden while the target is selected.
  virtual void SetHidePointer(bool on) { m_hidePointer = on; }
  // Scanning restarts after the selection.
  virtual void SetRestartAfterSelect(bool on) { m_restartAfterSelect = on; }
  // Added to the computed scan point.
  virtual void SetOffset(XPoint offset) { m_offset = offset; }
  virtual void OnScanEnter() {}
  virtual void OnScanLeave() {}
  // Where the pointer goes, in the root pane's coordinates.
  virtual XPoint GetScanPoint() = 0;
  virtual void Select() = 0;
  // The manager selects through this entry.
  virtual void DoSelect() { Select(); }

  bool IsEnabled() const { return m_enabled; }
  bool GetHidePointer() const { return m_hidePointer; }
  bool GetRestartAfterSelect() const { return m_restartAfterSelect; }
  XPoint GetOffset() const { return m_offset; }

  // The horizontal middle, two thirds of the way down.
  static XPoint Anchor(const XRect& r) { return XPoint((r.left + r.right) / 2, (r.top + 2 * r.bottom) / 3); }

 protected:
  // A fresh event at the point handed to the press; when the press started
  // a drag, the tracker is begun (only when the press has not begun it),
  // ended with the same event and deleted.
  static void Click(XPoint where, const std::function<void(const XEvent&)>& press);

 private:
  bool m_enabled = true;
  bool m_hidePointer = true;
  bool m_restartAfterSelect = true;
  XPoint m_offset;
};

// A fixed point; a subclass says what selecting it does.
class XScanPointRef : public XScanObjectRef {
 public:
  explicit XScanPointRef(XPoint point) : m_point(point) {}
  XPoint GetScanPoint() override { return m_point + GetOffset(); }
  XPoint GetPoint() const { return m_point; }

 private:
  XPoint m_point;
};

// A pane, scanned while it and all its ancestors are visible. Its click
// reaches the pane's mouse-down routing in the pane's own coordinates.
class XScanPaneRef : public XScanObjectRef {
 public:
  explicit XScanPaneRef(XBasicPane* pane);
  ~XScanPaneRef() override;
  bool CanScan() override;
  XPoint GetScanPoint() override;
  void Select() override;
  XBasicPane* GetPane() const;

 private:
  XPoint LocalPoint() const;

  XSafePtr<XBasicPane> m_pane;
};

// A still sprite of a static layer (which itself takes no clicks).
class XScanStaticSpriteRef : public XScanObjectRef {
 public:
  explicit XScanStaticSpriteRef(XStaticSprite* sprite);
  ~XScanStaticSpriteRef() override;
  // Also false once the sprite is gone.
  bool CanScan() override;
  XPoint GetScanPoint() override;
  void Select() override;
  XStaticSprite* GetSprite() const;

 private:
  XSafePtr<XStaticSprite> m_sprite;
};

// An animation of an animation layer, scanned while visible and enabled.
// A is the animation class: it must be safe-pointer target as well as a
// layer animation. Subclasses may measure another rectangle than the
// animation's bounds.
template <class A>
class XScanLayerAnimationRef : public XScanObjectRef {
  static_assert(std::is_base_of_v<XLayerAnimation, A> && std::is_base_of_v<MSafePtrTarget, A>,
                "a scanned animation is a layer animation and a safe-pointer target");

 public:
  explicit XScanLayerAnimationRef(A* animation) : m_animation(animation) {}

  bool CanScan() override {
    A* a = m_animation.Get();
    return XScanObjectRef::CanScan() && a && a->IsVisible() && a->IsEnabled();
  }
  XPoint GetScanPoint() override {
    A* a = m_animation.Get();
    return (a ? Anchor(GetTargetBounds(*a)) : XPoint()) + GetOffset();
  }
  void Select() override {
    if (!m_animation.Get()) return;
    Click(GetScanPoint(), [this](const XEvent& e) {
      if (A* a = m_animation.Get()) a->MouseDown(e);
    });
  }
  A* GetAnimation() const { return m_animation.Get(); }

 protected:
  virtual XRect GetTargetBounds(A& animation) { return animation.GetBounds(); }

 private:
  XSafePtr<A> m_animation;
};

// Any animation, measured by its bounds.
class XScanAnimationRef : public XScanLayerAnimationRef<XAnimation> {
 public:
  explicit XScanAnimationRef(XAnimation* animation) : XScanLayerAnimationRef(animation) {}
};

// A sequence animation draws nothing itself: it is measured by its tracks.
class XScanSequenceAnimationRef : public XScanLayerAnimationRef<XSequenceAnimation> {
 public:
  explicit XScanSequenceAnimationRef(XSequenceAnimation* animation) : XScanLayerAnimationRef(animation) {}

 protected:
  XRect GetTargetBounds(XSequenceAnimation& animation) override { return animation.GetTracksBounds(); }
};
