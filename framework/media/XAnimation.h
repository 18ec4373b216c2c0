#pragma once
// The base of everything that moves, changes or reacts inside an animation
// layer: a position, a stacking value, visible and enabled flags, a 16.16
// scale and a next-frame time on the program clock (INT_MAX: not
// scheduled). Its container lists it by stacking value, steps it when due,
// draws it where the screen is damaged and offers it mouse-downs; the
// animation reports what it changes back to the container as damage.
// Whatever may outlive an animation (a drag, a press, a scanning target)
// holds it by a safe pointer.

#include <climits>
#include <cstdint>

#include "framework/core/XFixed.h"
#include "framework/core/XGeometry.h"
#include "framework/core/XSafePtr.h"
#include "framework/graphics/XLayerAnimation.h"

class XAnimation : public XLayerAnimation, public MSafePtrTarget {
 public:
  // The codes OnEvent receives; 1 and above are cue or mark numbers.
  static constexpr int32_t kNothingLeft = -1;
  static constexpr int32_t kStarted = -2;
  static constexpr int32_t kStopped = -3;
  static constexpr int32_t kFinished = -4;
  static constexpr int32_t kEnabling = -5;
  static constexpr int32_t kDisabling = -6;
  static constexpr int32_t kSequenceEnded = -10;
  static constexpr int32_t kSequenceLooped = -11;
  static constexpr int32_t kControlActivated = -100;
  static constexpr int32_t kUnscheduled = INT_MAX;

  // Joins the container (none: stands alone) attached.
  explicit XAnimation(XAnimationLayer* container = nullptr);
  // Leaves the container's list; reports no damage.
  ~XAnimation() override;
  XAnimation(const XAnimation&) = delete;
  XAnimation& operator=(const XAnimation&) = delete;

  virtual void OnEvent(int32_t code) {}
  // Strictly: the next frame time is before now.
  bool IsDue() override;
  // Scheduled and before the reading, compared across the clock's wrap.
  bool IsDueAt(int32_t now) const;
  // A time due at the reading kUnscheduled would never be due: it comes a
  // millisecond later.
  static int32_t Schedulable(int32_t t);
  void Animate() override {}
  // Enabled and unscheduled: scheduled for now, then kStarted.
  virtual void Start();
  // Unscheduled, then kStopped (also when it was not scheduled).
  virtual void Stop();
  // The event is sent before the flag changes.
  void SetEnabled(bool on) override;
  // A disabled animation takes only kUnscheduled.
  virtual void SetNextFrameTime(int32_t t);
  // Enabled: the next frame comes that long after now.
  virtual void SetFrameDelay(int32_t ms);
  void Draw(XDrawer& drawer, const XRect& clip) override {}
  // The bounds as damage of the container: with draw to be redrawn over
  // the buffer, without to be composed again from the layers below.
  virtual void Invalidate(bool draw);
  virtual void SetVisible(bool on);
  virtual void SetScale(XFixed h, XFixed v);
  virtual void MoveBy(int32_t dx, int32_t dy);
  virtual void MoveTo(XPoint p);
  XRect GetBounds() override { return XRect(); }
  void SetLayer(int32_t layer) override;
  // Visible and inside the bounds.
  bool HitTest(XPoint p) override;
  virtual bool HandleMouseDown(const XEvent& event) { return false; }
  // Leaves the old container and joins the new one; reports no damage.
  virtual void SetContainer(XAnimationLayer* layer, bool attach);
  bool MouseDown(const XEvent& event) override { return HandleMouseDown(event); }
  void UpdateChildLayers(XLayerAnimation* neighbour) override {}
  virtual void SetAttached(bool on) { m_attached = on; }
  void ForgetContainer() override;

  bool IsEnabled() const override { return m_enabled; }
  bool IsVisible() const override { return m_visible; }
  int32_t GetLayer() const override { return m_layer; }
  XAnimationLayer* GetContainer() const override { return m_container; }
  bool IsAttached() const override { return m_attached; }
  int32_t GetData() const override { return m_userWord; }
  void SetData(int32_t value) { m_userWord = value; }
  XPoint& PositionRef() { return m_position; }
  XPoint GetPosition() const { return m_position; }
  int32_t GetNextFrameTime() const { return m_nextFrameTime; }
  void GetScale(XFixed& h, XFixed& v) const {
    h = m_hScale;
    v = m_vScale;
  }
  XFixed GetHScale() const { return m_hScale; }
  XFixed GetVScale() const { return m_vScale; }

 private:
  int32_t m_userWord = 0;
  XAnimationLayer* m_container = nullptr;
  bool m_attached = false;
  bool m_visible = true;
  bool m_enabled = true;
  int32_t m_layer = 0;
  XPoint m_position;
  int32_t m_nextFrameTime = kUnscheduled;
  XFixed m_hScale = XFixed::kOne;
  XFixed m_vScale = XFixed::kOne;
};
