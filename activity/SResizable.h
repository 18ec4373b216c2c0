#pragma once
// Corner handles that resize an on-screen object: the owner says what a
// resize means (SResizable::Resize); the handles decide how far and in which
// direction each drag step goes. Steps that would bring an extent to or
// below its minimum are held back and applied when the motion goes on the
// same way; dragging a handle past the opposite side turns the object over
// and renumbers the handles. Handles are 0 top-left, 1 top-right,
// 2 bottom-left, 3 bottom-right.

#include <cstdint>

#include "framework/core/XGeometry.h"
#include "framework/core/XSafePtr.h"
#include "framework/media/XSpriteAnimation.h"
#include "framework/panes/XTracker.h"

class SResizerPoint;

class SResizable {
 public:
  static constexpr int32_t kHandleCount = 4;
  static constexpr int32_t kNoCorner = 5;
  static constexpr int32_t kInset = 2;
  static constexpr int32_t kCursorSprite = 999720;
  static constexpr int32_t kCursorHotX = -7;
  static constexpr int32_t kCursorHotY = -7;
  // Work modified, to the document's listeners.
  static constexpr uint32_t kModifiedMessage = 490000;
  static constexpr uint32_t kModifiedMask = 4;

  SResizable() = default;
  SResizable(const SResizable&) = delete;
  SResizable& operator=(const SResizable&) = delete;
  // Deletes the handles and their cursor regions.
  virtual ~SResizable();

  // Moves the corner by (dx, dy).
  virtual void Resize(int32_t corner, int32_t dx, int32_t dy) = 0;
  // For a drag: hidden, and the fixed corner's place recorded.
  virtual void HideHandles();
  virtual void ShowHandles();
  // The target's bounds.
  virtual XRect GetBounds();
  // Exchanges two handles and renumbers them; during a drag the fixed
  // corner follows the dragged handle.
  virtual void SwapHandles(int32_t i, int32_t j);
  // Clears the diagonal minimum.
  virtual void SetMinimumSize(int32_t width, int32_t height);
  // Clears the minimum size.
  virtual void SetDiagonalMinimum(int16_t value);
  virtual XSize GetMinimumSize() { return m_minimum; }
  virtual int16_t GetDiagonalMinimum() { return m_diagonalMinimum; }
  virtual bool IsProportional() { return false; }
  // A shared-cursor region for each enabled handle.
  virtual void AddHandleCursorRegions();
  virtual void RemoveHandleCursorRegions();
  // The wanted corners get a handle one above the target in the stacking
  // order, then the handles are placed. The target must be an animation.
  virtual void CreateHandles(XLayerAnimation* target, bool disabled, bool want0, bool want1, bool want2,
                             bool want3);
  virtual void DeleteHandles();
  // Each handle just outside its corner, overlapping it by the inset.
  virtual void PlaceHandles();

  bool IsResizing() const { return m_resizing; }
  SResizerPoint* GetHandle(int32_t corner) const;
  int32_t GetFixedCorner() const { return m_fixedCorner; }
  void SetFixedCorner(int32_t corner) { m_fixedCorner = corner; }
  XPoint GetFixedPoint() const { return m_fixedPoint; }
  XAnimation* GetTarget() const { return m_target.Get(); }
  // Where the handle of a corner goes for the bounds (its top-left).
  XPoint HandlePlace(int32_t corner, XSize handleSize);

 private:
  bool m_resizing = false;
  XSafePtr<XAnimation> m_target;
  XSize m_minimum{16, 16};
  int16_t m_diagonalMinimum = 0;
  // Handles live in an animation layer, which may delete them first.
  XSafePtr<SResizerPoint> m_handles[kHandleCount];
  int32_t m_fixedCorner = kNoCorner;
  XPoint m_fixedPoint;
};

// A handle: a small sprite in the module's top animation layer.
class SResizerPoint : public XSpriteAnimation {
 public:
  static constexpr int32_t kEnabledSprite = 997799;
  static constexpr int32_t kDisabledSprite = 997798;
  static constexpr int32_t kOffScreen = -30000;

  SResizerPoint(SResizable* owner, int32_t corner, bool disabled, XAnimationLayer* layer);

  // A disabled handle lets the click go by; otherwise a drag begins.
  bool HandleMouseDown(const XEvent& event) override;

  SResizable* GetOwner() const { return m_owner; }
  int32_t GetCorner() const { return m_corner; }
  void SetCorner(int32_t corner) { m_corner = corner; }
  bool IsDisabled() const { return m_disabled; }
  XPoint GetCenter();

 private:
  SResizable* m_owner;
  int32_t m_corner;
  bool m_disabled;
};

// The drag of one handle. One at a time.
class SResizerTracker : public XTracker {
 public:
  explicit SResizerTracker(SResizerPoint* handle);
  ~SResizerTracker() override;

  void OnBegin(const XEvent& e) override;
  void OnTrack(const XEvent& e) override;
  void OnEnd(const XEvent& e) override;

  // The running handle drag, or none.
  static SResizerTracker* GetRunning();
  SResizerPoint* GetHandle() const { return m_handle.Get(); }
  XPoint GetResidue() const { return m_residue; }
  XPoint GetGrab() const { return m_grab; }

 private:
  // The part of the step each axis may take; what is held back goes to the
  // residue. Answers per axis whether the edge crossed the opposite one and
  // by how much (the overshoot, at least 0).
  struct Step {
    int32_t dx, dy;
    bool flipX, flipY;
    int32_t overX, overY;
    int32_t length;
  };
  Step Limit(SResizable& owner, int32_t corner, int32_t dx, int32_t dy);
  void TurnOver(SResizable& owner, const Step& step);
  // The pointer onto the handle's centre; the next step starts there.
  void WarpToHandle(SResizable& owner, bool place);

  XSafePtr<SResizerPoint> m_handle;
  XPoint m_grab;
  XPoint m_residue;
  XPoint m_previous;
  bool m_suspendCursor = true;
};
