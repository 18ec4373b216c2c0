/*
 * Chooses the cursor's shape from an ordered list of regions. OnTime polls the mouse and hands
 * each changed point to TrackTo, where the first region whose owner is hit decides. Sprite id 0
 * means that the system cursor is in use, and moving between the two states shows or hides that
 * cursor. Regions keep plain pointers to their owners, so a region has to be removed before its
 * owner is destroyed.
 */
#include "activity/TAnimationCursor.h"

#include "framework/app/XApplication.h"
#include "framework/app/XFlushInput.h"
#include "framework/app/XModule.h"
#include "framework/app/XTopPane.h"
#include "framework/graphics/XAnimationLayer.h"
#include "framework/layerpane/XLayerPane.h"
#include "platform/Cursor.h"
#include "framework/core/XCursor.h"

namespace {

TAnimationCursor* g_cursor = nullptr;

constexpr int32_t kTextBeamSprite = 999723;

XAnimationLayer* CurrentTopLayer() {
  XModule* module = XApplication::GetCurrentModule();
  return module ? module->GetAnimationLayer() : nullptr;
}

}  // namespace

// ShowCursor changes the display count by one and returns the result, so the first call only
// learns where it stands. From 0 it goes to 1 and back to 0; from -2 it goes to -1, then 0.
void TAnimationCursor::ShowSystemCursorExactly() {
  int count = platform::ShowCursor(true);
  while (count < 0) count = platform::ShowCursor(true);
  while (count > 0) count = platform::ShowCursor(false);
}

XPoint TAnimationCursor::GetMousePoint() {
  XModule* module = XApplication::GetCurrentModule();
  XTopPane* top = module ? module->GetTopPane() : nullptr;
  if (!top) return XPoint(kNoPoint, kNoPoint);
  return GetMouseLocation(*top);
}

TAnimationCursor::TAnimationCursor() : XSpriteAnimation(CurrentTopLayer()), XTimer(nullptr, 0, false) {
  ShowSystemCursorExactly();
  XSetCursor(kDefaultCursorID);
  SetLayer(kLayer);
  TrackTo(GetMousePoint());
}

TAnimationCursor::~TAnimationCursor() {
  m_regions.clear();
  ShowSystemCursorExactly();
  XSetCursor(kDefaultCursorID);
  if (g_cursor == this) g_cursor = nullptr;
}

void TAnimationCursor::OnTime() {
  const XPoint point = GetMousePoint();
  if (point == m_lastMousePoint) return;
  m_lastMousePoint = point;
  TrackTo(point);
}

void TAnimationCursor::AddRegion(XAnimation* owner, int32_t cursorSprite, int32_t hotX, int32_t hotY,
                                 bool priority) {
  if (!owner) return;
  auto at = m_regions.begin();
  while (at != m_regions.end() && at->priority) ++at;
  m_regions.insert(at, Region{owner, cursorSprite, XPoint(hotX, hotY), priority});
}

void TAnimationCursor::AddFrontRegion(XAnimation* owner, int32_t cursorSprite, int32_t hotX, int32_t hotY) {
  if (!owner) return;
  m_regions.push_front(Region{owner, cursorSprite, XPoint(hotX, hotY), true});
}

const TAnimationCursor::Region* TAnimationCursor::FindRegion(const XAnimation* owner) const {
  for (const Region& region : m_regions)
    if (region.owner == owner) return &region;
  return nullptr;
}

void TAnimationCursor::RemoveRegion(const Region* region) {
  if (!region) return;
  // Entries are compared by address; list nodes do not move, so a pointer from FindRegion holds
  // until its entry is erased.
  for (auto it = m_regions.begin(); it != m_regions.end(); ++it)
    if (&*it == region) {
      m_regions.erase(it);
      return;
    }
}

void TAnimationCursor::ShowSystemCursorInstead() {
  SetSpriteID(0);
  SetVisible(false);
  XShowCursor();
  ShowSystemCursorExactly();
  XSetCursor(kDefaultCursorID);
}

void TAnimationCursor::TrackTo(XPoint point) {
  if (!m_active) return;
  // A locked shape keeps the hot spot of the region that was hit last.
  if (!m_followRegions) {
    MoveTo(point + m_hotSpot);
    return;
  }
  for (const Region& region : m_regions) {
    if (!region.owner->HitTest(point)) continue;
    // Only a change of shape hides the system cursor; moves within one shape skip this.
    if (GetSpriteID() != region.cursorSprite) {
      SetVisible(true);
      SetSpriteID(region.cursorSprite);
      // A picture that cannot be had leaves the system cursor showing.
      if (GetSpriteID() != 0)
        XHideCursor();
      else
        ShowSystemCursorInstead();
    }
    MoveTo(point + region.hotSpot);
    m_hotSpot = region.hotSpot;
    // Shown at once, not at the layers' next redraw.
    if (XAnimationLayer* layer = GetContainer())
      if (XLayerPane* pane = GetLayerPane(layer)) pane->UpdateNow();
    return;
  }
  if (GetSpriteID() != 0) ShowSystemCursorInstead();
}

void TAnimationCursor::Suspend(bool hide) {
  if (!m_active) return;
  m_active = false;
  XTimer::Stop();
  if (!hide) return;
  ShowSystemCursorInstead();
}

void TAnimationCursor::Resume() {
  if (m_active) return;
  // Has to be set before TrackTo, which returns at once while the cursor is inactive.
  m_active = true;
  const int32_t before = GetSpriteID();
  TrackTo(GetMousePoint());
  // With id 0 before and after, TrackTo has not touched the system cursor, which SuspendAndHide
  // may have left hidden, so it is brought back here.
  if (before == 0 && GetSpriteID() == 0) {
    XShowCursor();
    ShowSystemCursorExactly();
    XSetCursor(kDefaultCursorID);
  }
  XTimer::Start();
}

void TAnimationCursor::SuspendAndHide() {
  Suspend(true);
  // Suspend(true) shows the system cursor, so hiding must come second. It also runs when the
  // cursor was already suspended.
  XHideCursor();
}

TAnimationCursor* GetAnimationCursor() {
  if (!g_cursor) g_cursor = new TAnimationCursor;
  return g_cursor;
}

TAnimationCursor* FindAnimationCursor() {
  return g_cursor;
}

void SetTextCursorRegion(XAnimation* animation) {
  // Removing first keeps one region per animation, however often this is called.
  RemoveCursorRegion(animation);
  GetAnimationCursor()->AddRegion(animation, kTextBeamSprite, -3, -4, false);
}

void RemoveCursorRegion(XAnimation* animation) {
  if (TAnimationCursor* cursor = FindAnimationCursor()) cursor->RemoveRegion(cursor->FindRegion(animation));
}
