#pragma once
// The product's own mouse cursor: a sprite above everything that follows
// the mouse and takes the shape that the object under it registered (a
// hand over a sticker, a beam over a text box). Where no region lies under
// the mouse the sprite is hidden and the system cursor shows instead.
// Dialogs, modes and trackers suspend it while they run; trackers may lock
// its shape while they drag. One cursor serves the whole program.

#include <cstdint>
#include <list>

#include "framework/core/XTimer.h"
#include "framework/media/XSpriteAnimation.h"

class TAnimationCursor : public XSpriteAnimation, public XTimer {
 public:
  static constexpr int32_t kLayer = 2147483646;
  static constexpr int32_t kNoPoint = -32000;

  struct Region {
    XAnimation* owner;
    int32_t cursorSprite;  // 0: the system cursor
    XPoint hotSpot;
    bool priority;
  };

  // In the current module's top animation layer, which owns it.
  TAnimationCursor();
  // The system cursor is left showing the default arrow.
  ~TAnimationCursor() override;

  bool HitTest(XPoint) override { return false; }
  bool HandleMouseDown(const XEvent&) override { return false; }
  // Looks at the mouse; nothing while it stands still.
  void OnTime() override;

  // Before the first entry without priority, else at the tail.
  void AddRegion(XAnimation* owner, int32_t cursorSprite, int32_t hotX, int32_t hotY, bool priority = false);
  // At the head, with priority.
  void AddFrontRegion(XAnimation* owner, int32_t cursorSprite, int32_t hotX, int32_t hotY);
  const Region* FindRegion(const XAnimation* owner) const;
  void RemoveRegion(const Region* region);
  int32_t GetRegionCount() const { return int32_t(m_regions.size()); }
  // The owners from the head, in lookup order.
  std::list<Region>::const_iterator begin() const { return m_regions.begin(); }
  std::list<Region>::const_iterator end() const { return m_regions.end(); }

  // Places the cursor for the point (the current window's coordinates).
  virtual void TrackTo(XPoint point);
  void Suspend(bool hide);
  void Resume();
  void SuspendAndHide();
  void ResumeAndShow() { Resume(); }
  void LockShape() { m_followRegions = false; }
  void UnlockShape() { m_followRegions = true; }
  bool IsActive() const { return m_active; }
  bool IsFollowingRegions() const { return m_followRegions; }

  // The mouse in the current module's window, or (-32000, -32000).
  static XPoint GetMousePoint();
  // The system cursor's display count brought to exactly 0.
  static void ShowSystemCursorExactly();

 private:
  // The sprite cleared and hidden, the system arrow shown.
  void ShowSystemCursorInstead();

  std::list<Region> m_regions;
  XPoint m_lastMousePoint{kNoPoint, kNoPoint};
  XPoint m_hotSpot;
  bool m_active = true;
  bool m_followRegions = true;
};

// The shared cursor, made on first use in the module open then.
TAnimationCursor* GetAnimationCursor();
// The shared cursor if there is one.
TAnimationCursor* FindAnimationCursor();

// A text beam (sprite 999723, hot spot (-3, -4)) over the animation.
void SetTextCursorRegion(XAnimation* animation);
void RemoveCursorRegion(XAnimation* animation);
