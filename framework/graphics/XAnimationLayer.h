#pragma once
// The buffered layer of animations. The animations stand in a list sorted
// by descending layer value from the front, so a higher value is drawn
// later and hit first. The layer steps its animations on every tick, can
// stop hit tests at a floor, and disables every animation at or below a
// priority limit (while a dialog covers the screen, say). A click no
// animation takes goes to the layer below.

#include <cstdint>
#include <memory>

#include "framework/core/XGeometry.h"
#include "framework/core/XPtrList.h"
#include "framework/graphics/XBufferedLayer.h"

class XLayerAnimation;

// Accepts a visible, enabled animation whose hit test holds at the point.
class XAnimHitTestFilter {
 public:
  virtual ~XAnimHitTestFilter() = default;
  virtual bool Accept(XLayerAnimation& animation, XPoint p);
};

// The inner filter's answer, and then the animation's mouse-down.
class XAnimMouseDownFilter : public XAnimHitTestFilter {
 public:
  XAnimMouseDownFilter(XAnimHitTestFilter& inner, const XEvent& event) : m_inner(inner), m_event(event) {}
  bool Accept(XLayerAnimation& animation, XPoint p) override;

 private:
  XAnimHitTestFilter& m_inner;
  const XEvent& m_event;
};

class XAnimationLayer : public XBufferedLayer {
 public:
  static constexpr uint32_t kTag = XLayerTag("Anim");
  // Below every layer value in use: nothing is floored or limited.
  static constexpr int32_t kNoLimit = int32_t(0x80000001);

  // Where an animation stood: its layer value and the animation directly
  // in front of it (none for the front one). The neighbour may be deleted
  // before the position is restored, so it is only ever compared, and used
  // only while the layer's membership counts show it cannot have gone.
  struct StackPosition {
    int32_t layer = 0;
    XLayerAnimation* inFront = nullptr;
    const XAnimationLayer* owner = nullptr;
    uint64_t adds = 0;
    uint64_t removals = 0;
  };

  XAnimationLayer(const XSize& size, XLayer* lower, XLayer* upper);
  XAnimationLayer(const XSize& paneSize, bool isScreen, XLayer* lower, XLayer* upper);
  XAnimationLayer(XPixelMap* buffer, bool ownsBuffer, XLayer* lower, XLayer* upper);
  // Deletes the filter and the attached animations with a container that
  // are still in the list; the others belong elsewhere.
  ~XAnimationLayer() override;

  virtual void SetHitFloor(int32_t value) { m_hitFloor = value; }
  // Enables or disables the animations between the old limit and the new.
  virtual void SetPriorityLimit(int32_t limit);
  // After an animation's layer value changed: re-sorted, and enabled or
  // disabled as the limit says.
  virtual void OnAnimationLayerChanged(XLayerAnimation* animation);

  // In front of the animations of its layer value; disabled when that
  // value is at or below the priority limit.
  void AddAnimation(XLayerAnimation* animation);
  void RemoveAnimation(XLayerAnimation* animation);
  // Every enabled, due animation steps, from the front. Not passed down.
  void RunAnimations() override;
  void DrawContent(const XDamage& damage) override;
  bool HandleMouseDown(const XEvent& event) override;
  // From the front, down to the hit floor: the first attached animation
  // with a container that the filter (none: the layer's own) accepts.
  XLayerAnimation* FindAnimationAt(XPoint p, XAnimHitTestFilter* filter = nullptr);
  // The first animation from the front whose data field is the value.
  XLayerAnimation* FindAnimationWithData(int32_t value) const;

  StackPosition GetStackPosition(XLayerAnimation* animation) const;
  // Behind the saved neighbour; when that one has left the layer since,
  // in front of the animations of the saved layer value.
  void RestoreStackPosition(XLayerAnimation* animation, const StackPosition& position);
  // Puts the animation in front of the others of its layer value when one
  // of them stands in front of it.
  void Resort(XLayerAnimation* animation);
  void MoveBehind(XLayerAnimation* animation, XLayerAnimation* other);
  void MoveInFrontOf(XLayerAnimation* animation, XLayerAnimation* other);

  // From the front, 0 first; none outside the list.
  XLayerAnimation* GetAnimationAt(int32_t index) const;
  int32_t GetAnimationCount() const { return m_animations.GetCount(); }
  int32_t GetHitFloor() const { return m_hitFloor; }
  int32_t GetPriorityLimit() const { return m_priorityLimit; }
  // Made on first use.
  XAnimHitTestFilter& GetHitTestFilter();
  // Replaces (and deletes) the layer's filter; takes over the new one.
  void SetHitTestFilter(XAnimHitTestFilter* filter);

 private:
  // The animation taken out and put back: in front of its equals (from the
  // front) or behind them (from the back).
  void InsertFromFront(XLayerAnimation* animation);
  void InsertFromBack(XLayerAnimation* animation);
  void Reinsert(XPosition p, bool fromFront);
  void ResortChanged(XLayerAnimation* animation);
  void PlaceRelative(XLayerAnimation* animation, XLayerAnimation* other);
  XLayerAnimation* InFrontOf(XPosition p) const;
  XLayerAnimation* BehindOf(XPosition p) const;
  // The saved neighbour when it is surely still listed here, else none.
  XLayerAnimation* StillInFront(const StackPosition& position) const;

  XPtrList<XLayerAnimation*> m_animations;
  std::unique_ptr<XAnimHitTestFilter> m_filter;
  int32_t m_hitFloor = kNoLimit;
  int32_t m_priorityLimit = kNoLimit;
  // Animations ever added and removed: a saved neighbour is trusted only
  // while none left, or while none came since (no address was reused).
  uint64_t m_adds = 0;
  uint64_t m_removals = 0;
};
