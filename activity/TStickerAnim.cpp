/*
 * Shows a sticker's picture with its selection frame and handles, and turns mouse input into
 * changes on the owning sticker. A press starts a tracker or, on a locked sticker, posts a
 * callback that lifts it. In a drag, BeginTrack takes the cursors and moves the picture to the top
 * layer, TrackTo notices it entering the scene, and EndTrack stores the result and chooses between
 * landing and deletion. The cursors must be given back once for each begin, by EndTrack or by the
 * destructor. Broadcasts may delete the animation, so the drag methods hold a safe pointer to it.
 */
#include "activity/TStickerAnim.h"

#include <algorithm>
#include <cstdlib>

#include "activity/CPlaySoundMapSoundMsg.h"
#include "activity/TActivityScreen.h"
#include "activity/TAnimationCursor.h"
#include "activity/TSticker.h"
#include "activity/TStickerMessage.h"
#include "activity/TStickerRef.h"
#include "activity/ZScaledPixMapRef.h"
#include "framework/activitymsg/TActivityMsgDispatcher.h"
#include "framework/app/XApplication.h"
#include "framework/app/XModule.h"
#include "framework/app/XTopPane.h"
#include "framework/appbase/XPostedCallback.h"
#include "framework/core/XCursor.h"
#include "framework/graphics/XAnimationLayer.h"
#include "framework/graphics/XColor.h"
#include "framework/graphics/XDrawer.h"
#include "framework/media/TMediaCenter.h"
#include "framework/media/TMediaSeqActMsgListener.h"

namespace {

constexpr uint32_t kPickUpListenerMask = 0x80000100;
constexpr uint32_t kActivityMode = 700101;

// Without a screen the current module's layer serves instead. The result may still be null, so
// callers test it.
XAnimationLayer* TopLayer() {
  if (TActivityScreen* screen = TActivityScreen::GetCurrent()) return screen->GetTopAnimationLayer();
  XModule* module = XApplication::GetCurrentModule();
  return module ? module->GetAnimationLayer() : nullptr;
}

XAnimationLayer* LowerLayer() {
  TActivityScreen* screen = TActivityScreen::GetCurrent();
  return screen ? screen->GetLowerAnimationLayer() : nullptr;
}

// The system cursor shows while the shared cursor shows no sprite.
bool SharedCursorShowsNothing() {
  TAnimationCursor* cursor = FindAnimationCursor();
  return !cursor || cursor->GetSpriteID() == 0 || !cursor->IsVisible();
}

// What a drag's begin took from the cursors.
void GiveCursorsBack() {
  // Resumed first, because the test for the system cursor depends on what the shared cursor shows
  // afterwards.
  if (TAnimationCursor* cursor = FindAnimationCursor()) cursor->Resume();
  if (SharedCursorShowsNothing()) XShowCursor();
}

// A dashed line of pen 1 along a row or a column: dashes of 2 pixels, gaps
// of 5, the phase starting at 1, each line anew.
void DashedLine(XDrawer& drawer, XPoint from, XPoint to, const XColor& dash, const XColor& gap) {
  const int32_t dx = to.x > from.x ? 1 : (to.x < from.x ? -1 : 0);
  const int32_t dy = to.y > from.y ? 1 : (to.y < from.y ? -1 : 0);
  const int32_t steps = std::max(std::abs(to.x - from.x), std::abs(to.y - from.y));
  constexpr int32_t kDash = 2, kPeriod = 7, kPhase = 1;
  int32_t runStart = 0;
  auto flush = [&](int32_t end, bool inDash) {
    // Pixels runStart..end-1 of the line in one colour.
    const XPoint a(from.x + dx * runStart, from.y + dy * runStart);
    const XPoint b(from.x + dx * (end - 1), from.y + dy * (end - 1));
    // One is added because a rectangle's right and bottom edges lie outside it. Taking the smaller
    // and larger ends lets a line run in either direction.
    const XRect r(std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x) + 1, std::max(a.y, b.y) + 1);
    drawer.FillRect(r, inDash ? dash : gap);
  };
  // With phase 1 and period 7, pixel 0 is a dash, 1 to 5 are gap, 6 and 7 dash, 8 to 12 gap. The
  // first dash is thus one pixel long.
  bool inDash = (kPhase % kPeriod) < kDash;
  for (int32_t i = 1; i <= steps; ++i) {
    const bool now = ((kPhase + i) % kPeriod) < kDash;
    if (now == inDash) continue;
    flush(i, inDash);
    runStart = i;
    inDash = now;
  }
  // The last run has no colour change to close it. The line has steps + 1 pixels, both ends
  // included, so a line of no length still paints one.
  flush(steps + 1, inDash);
}

// A click on a locked sticker lifts it above the others once the click is over.
class TStickerAnimPostedCallback : public XPostedCallback {
 public:
  static constexpr int32_t kId = 1100004;
  explicit TStickerAnimPostedCallback(TStickerAnim* animation) : m_animation(animation) {}
  // The safe pointer is null if the animation was deleted between the click and this call. Drawing
  // is invalidated before and after the move between layers.
  void OnCallback() override {
    auto* animation = static_cast<TStickerAnim*>(m_animation.Get());
    if (!animation) return;
    animation->Invalidate(false);
    if (XAnimationLayer* top = TopLayer()) {
      // Still attached: a layer hit-tests only its attached animations.
      animation->SetContainer(top, true);
      top->Resort(animation);
    }
    animation->Invalidate(false);
  }

 private:
  XSafePtr<XAnimation> m_animation;
};

}  // namespace

TStickerAnim::TStickerAnim(TSticker* owner, XAnimationLayer* layer) : XSpriteAnimation(layer), m_owner(owner) {
  m_flag1 = false;
  m_flag2 = false;
}

TStickerAnim::~TStickerAnim() {
  // Deleted during its drag: the drag's end will not come.
  if (m_dragging) GiveCursorsBack();
  // Regions are registered under this object's address, so they have to go before it does.
  TStickerAnim::RemoveHandleCursorRegions();
  m_scaledPicture.reset();
}

XRect TStickerAnim::GetBounds() { return XSpriteAnimation::GetBounds(); }

// The handles sit around the picture and must be placed again after each move.
void TStickerAnim::MoveBy(int32_t dx, int32_t dy) {
  XSpriteAnimation::MoveBy(dx, dy);
  PlaceHandles();
}

void TStickerAnim::MoveTo(XPoint p) {
  XSpriteAnimation::MoveTo(p);
  PlaceHandles();
}

XPoint TStickerAnim::LocalToScreen(XPoint p) {
  XModule* module = XApplication::GetCurrentModule();
  XBasicPane* pane = module ? module->GetTopPane() : nullptr;
  return pane ? pane->LocalToScreen(p) : p;
}

XRect TStickerAnim::GetNaturalBounds() {
  // An empty rectangle means not measured yet. With sprite id 0 it stays empty, so a later call
  // tries again once there is a sprite.
  if (m_naturalBounds == XRect() && GetSpriteID() != 0)
    m_naturalBounds = GetSprite().GetBounds(XPoint(0, 0), XFixed::kOne, XFixed::kOne);
  return m_naturalBounds;
}

void TStickerAnim::DropScaledPicture() {
  if (!m_scaledPicture) return;
  m_scaledPicture->PurgeIfSoleUser();
  m_scaledPicture.reset();
}

// An unchanged scale returns early and keeps the scaled picture. A changed one drops it, and the
// next Draw that uses the cache fetches one for the new scale.
void TStickerAnim::SetScale(XFixed h, XFixed v) {
  if (h == GetHScale() && v == GetVScale()) return;
  XSpriteAnimation::SetScale(h, v);
  DropScaledPicture();
}

void TStickerAnim::SetCopyMode(int32_t mode) {
  if (mode == GetCopyMode()) return;
  XSpriteAnimation::SetCopyMode(mode);
  // The cache entry is of the old mirroring.
  m_scaledPicture.reset();
}

void TStickerAnim::Draw(XDrawer& drawer, const XRect& clip) {
  const XRect bounds = GetBounds();
  if (ZScaledPixMapRef::IsCached(GetHScale(), GetVScale()) && GetSpriteID() != 0) {
    // Fetched on first use and kept until the scale or copy mode changes. If it has no entry, the
    // picture is skipped but the frame below is still drawn.
    if (!m_scaledPicture)
      m_scaledPicture =
          std::make_unique<ZScaledPixMapHandle>(GetSpriteID(), GetHScale(), GetVScale(), GetCopyMode());
    if (ZScaledPixMapRef* entry = m_scaledPicture->GetEntry()) entry->DrawInto(bounds, drawer, clip);
  } else {
    XSpriteAnimation::Draw(drawer, clip);
  }
  if (m_frameShown) DrawFrame(drawer, bounds);
}

void TStickerAnim::DrawFrame(XDrawer& drawer, const XRect& r) {
  if (r.right - r.left < 1 || r.bottom - r.top < 1) return;
  const bool locked = m_owner && m_owner->GetToggleFlag();
  const XColor dash = locked ? XColor(0, 208, 255) : XColor(255, 255, 255);
  const XColor gap = locked ? XColor(0, 0, 128) : XColor(0, 0, 0);
  // The right and bottom edges are exclusive: bounds from 10 to 20 have their last column at 19.
  const int32_t right = r.right - 1, bottom = r.bottom - 1;
  DashedLine(drawer, XPoint(r.left, r.top), XPoint(right, r.top), dash, gap);
  DashedLine(drawer, XPoint(right, r.top), XPoint(right, bottom), dash, gap);
  DashedLine(drawer, XPoint(r.left, bottom), XPoint(right, bottom), dash, gap);
  DashedLine(drawer, XPoint(r.left, r.top), XPoint(r.left, bottom), dash, gap);
}

bool TStickerAnim::HandleMouseDown(const XEvent&) {
  if (!m_owner) return false;
  if (!m_owner->GetToggleFlag()) {
    StartDrag();
    return true;
  }
  (new TStickerAnimPostedCallback(this))->Post();
  const XPoint at = GetPosition();
  // A locked sticker is not dragged, but listeners still get the end of a track. Three equal
  // points and moved false mark it as a plain click.
  PostActivityMessage(new TStickerTrackMessage(TStickerTrackMessage::kEndId, m_owner, at, at, at, false),
                      TStickerTrackMessage::kMask);
  return true;
}

void TStickerAnim::StartDrag() {
  // The pane tree begins the new current tracker and deletes it after its end.
  new RAnimTracker(this, m_flag1, m_flag2);
}

void TStickerAnim::MoveIntoLayer(XAnimationLayer* layer) {
  if (!layer) return;
  // Still attached: a layer hit-tests only its attached animations.
  if (GetContainer() != layer) SetContainer(layer, true);
  // Sorted again even when the layer is unchanged, since its place among the others may be out of
  // date.
  layer->Resort(this);
}

void TStickerAnim::BeginTrack(XPoint point) {
  m_enteredScene = false;
  // Set before the cursors are taken, so a deletion at any later point of the drag gives them back
  // through the destructor.
  m_dragging = true;
  if (TAnimationCursor* cursor = FindAnimationCursor()) cursor->Suspend(false);
  if (SharedCursorShowsNothing()) XHideCursor();
  RAnimTrackable::BeginTrack(point);
  Invalidate(false);
  auto* listener = new TMediaSeqActMsgListener(kPickUpListenerMask, kPickUpListenerMask, 0);
  StartSoundAnimMediaSeq(XMakeResType("IMA "), kPickUpSound, 0, listener, true, nullptr);
  XSafePtr<XAnimation> self(this);
  TStickerTrackMessage begun(TStickerTrackMessage::kBeginId, m_owner, point, XPoint(), XPoint(), true);
  TActivityMsgDispatcher::Instance().Broadcast(begun, TStickerTrackMessage::kMask);
  // A listener deleted the animation. The destructor saw m_dragging set and has already returned
  // the cursors, so nothing is left to undo.
  if (!self) return;
  XAnimationLayer* top = TopLayer();
  if (top && GetContainer() != top) {
    MoveIntoLayer(top);
    Invalidate(false);
  }
}

void TStickerAnim::TrackTo(XPoint start, XPoint last, XPoint current, bool moved) {
  RAnimTrackable::TrackTo(start, last, current, moved);
  // Once the sticker is on the scene layer there is nothing more to watch for. m_enteredScene
  // stays false for one that began there, but EndTrack consults it only for new stickers.
  if (!m_owner || GetLayer() == kSceneLayer) return;
  const XRect b = GetBounds();
  // The horizontal centre decides, not an edge: bounds from 100 to 200 count as 150.
  if (b.left + (b.right - b.left) / 2 <= kSceneLeft) return;
  m_owner->SetLayer(kSceneLayer);
  m_enteredScene = true;
}

void TStickerAnim::EndTrack(XPoint start, XPoint last, XPoint current, bool moved) {
  // From here the destructor no longer returns the cursors, so each way out of this method has to
  // call finish once.
  m_dragging = false;
  XSafePtr<XAnimation> self(this);
  TSticker* owner = m_owner;
  // Captures nothing, so it can still run after the animation has been deleted.
  auto finish = [] { GiveCursorsBack(); };
  if (!owner) return finish();
  // Layer and position reach the owner before the broadcasts, so listeners read the final values.
  owner->SetLayer(kSceneLayer);
  owner->SetPosition(GetPosition());
  TStickerTrackMessage ended(TStickerTrackMessage::kEndId, owner, start, last, current, moved);
  TActivityMsgDispatcher::Instance().Broadcast(ended, TStickerTrackMessage::kMask);
  if (!self) return finish();
  TActivityMessage dragEnded(kDragEnded);
  TActivityMsgDispatcher::Instance().Broadcast(dragEnded, kDragEndedMask);
  if (!self) return finish();
  const XRect b = GetBounds();
  // Only bounds wholly past an edge are outside; a left edge exactly at kSceneRight still counts
  // as inside.
  const bool outside = b.left > kSceneRight || b.right < kSceneLeft || b.top > kSceneBottom || b.bottom < 0;
  // A new sticker that never entered the scene goes without a sound. Both deletions are posted, so
  // this method can finish with the owner first.
  if (owner->IsNew() && !m_enteredScene) {
    PostActivityMessage(new TActivityMessage(kDeleteSilently), kSceneMask);
  } else if (outside) {
    PostActivityMessage(new TActivityMessage(kDeleteWithSound), kSceneMask);
  } else {
    // The landing point is the middle of the bottom edge: bounds 100 to 200 across and 50 to 90
    // down give (150, 90).
    CPlaySoundMapSoundMsg landed(XPoint(b.left + (b.right - b.left) / 2, b.bottom), true);
    TActivityMsgDispatcher::Instance().Broadcast(landed, CPlaySoundMapSoundMsg::kMask);
    if (!self) return finish();
  }
  owner->SetNew(false);
  if (start != last) {
    TActivityMessage modified(SResizable::kModifiedMessage);
    TActivityMsgDispatcher::Instance().Broadcast(modified, SResizable::kModifiedMask);
  }
  finish();
}

// Corners 0 and 2 are on the left, 0 and 1 at the top. One change is added to both scales, taken
// from the axis that moved further, or from the vertical on a tie. A 100 by 50 picture at scale 1,
// pulled at corner 3 by dx 20 and dy 5, gets 20/100, so both scales become 1.2 and the size 120 by
// 60.
void TStickerAnim::Resize(int32_t corner, int32_t dx, int32_t dy) {
  if (dx == 0 && dy == 0) return;
  const XRect natural = GetNaturalBounds();
  const int32_t W = natural.right - natural.left, H = natural.bottom - natural.top;
  if (W <= 0 || H <= 0) return;
  const XFixed h = GetHScale(), v = GetVScale();
  XRect old = GetBounds();
  old.Normalize();
  // An edge moved past the opposite one leaves nothing, not a mirror image
  // of the size: the turn-over is the handles' business.
  const int32_t w = std::max(0, corner == 0 || corner == 2 ? old.Width() - dx : old.Width() + dx);
  const int32_t hh = std::max(0, corner == 0 || corner == 1 ? old.Height() - dy : old.Height() + dy);
  XFixed d = std::abs(dy) < std::abs(dx) ? XFixed(w - old.Width(), W) : XFixed(hh - old.Height(), H);
  // Never down to nothing: the smaller scale stops at the minimum.
  const XFixed least = h < v ? h : v;
  // Limiting the change itself keeps the difference between the scales. With 0.5 and 1 and a
  // change of -0.6, it becomes -0.4375, giving 0.0625 and 0.5625.
  if (least + d < TStickerRef::kMinScale) d = TStickerRef::kMinScale - least;
  // Nor beyond what a work keeps, so that it reads back as it was.
  const XFixed most = h < v ? v : h;
  if (most + d > TStickerRef::kMaxScale) d = TStickerRef::kMaxScale - most;
  if (d == XFixed::kZero) return;
  Invalidate(false);
  SetScale(h + d, v + d);
  const XRect now = GetBounds();
  const int32_t sw = now.right - now.left, sh = now.bottom - now.top;
  // The anchor must stay put while the size changes. With corner 0 pulled, anchor (300, 200) and
  // size 120 by 60, the top left goes to (180, 140).
  const XPoint anchor = GetFixedPoint();
  XPoint topLeft = anchor;
  if (corner == 0 || corner == 2) topLeft.x -= sw;
  if (corner == 0 || corner == 1) topLeft.y -= sh;
  XSpriteAnimation::MoveBy(topLeft.x - now.left, topLeft.y - now.top);
  Invalidate(false);
}

void TStickerAnim::SwapHandles(int32_t i, int32_t j) {
  // Ordered so that each pair is tested one way round. Swapping 0 and 1 mirrors left to right, 0
  // and 2 top to bottom, and a diagonal pair does both.
  const int32_t a = std::min(i, j), b = std::max(i, j);
  if (m_owner) {
    bool hFlip = m_owner->GetHFlip(), vFlip = m_owner->GetVFlip();
    if (a == 0 && b == 1) hFlip = !hFlip;
    if (a == 0 && b == 2) vFlip = !vFlip;
    if ((a == 0 && b == 3) || (a == 1 && b == 2)) {
      hFlip = !hFlip;
      vFlip = !vFlip;
    }
    // Comes back through SetCopyMode, which drops the scaled picture made for the old mirroring.
    m_owner->SetFlip(hFlip, vFlip);
  }
  SResizable::SwapHandles(i, j);
}

void TStickerAnim::AddHandleCursorRegions() {
  // Old regions go first, so repeated calls do not pile them up. An unlocked sticker then gets a
  // hand when selected and an arrow otherwise; a locked one gets an arrow only in mode 700101.
  TStickerAnim::RemoveHandleCursorRegions();
  if (!m_owner) return;
  const bool locked = m_owner->GetToggleFlag();
  TActivityScreen* screen = TActivityScreen::GetCurrent();
  const uint32_t mode = screen ? screen->GetCurrentModeID() : 0;
  if (!locked && m_owner->IsSelected())
    GetAnimationCursor()->AddRegion(this, kHandCursor, -8, -9);
  else if (!locked || mode == kActivityMode)
    GetAnimationCursor()->AddRegion(this, kArrowCursor, -3, -2);
  SResizable::AddHandleCursorRegions();
}

void TStickerAnim::RemoveHandleCursorRegions() {
  SResizable::RemoveHandleCursorRegions();
  RemoveCursorRegion(this);
}

void TStickerAnim::ShowSelection(bool show, bool redrawNow) {
  if (show) {
    bool any = false;
    for (int32_t corner = 0; corner < kHandleCount; ++corner) any = any || GetHandle(corner);
    // Built only when no handle exists, so a repeated show keeps the present ones, including their
    // lock state.
    if (!any) CreateHandles(this, m_owner && m_owner->GetToggleFlag(), true, true, true, true);
    m_frameShown = true;
    Invalidate(false);
  } else {
    DeleteHandles();
    // Only this path returns the picture to the lower layer. During a drag it has to stay on top,
    // and with redrawNow false its layer and visibility are left alone.
    if (!m_dragging && redrawNow) {
      Invalidate(false);
      SetVisible(true);
      m_frameShown = false;
      MoveIntoLayer(LowerLayer());
    }
    m_frameShown = false;
    Invalidate(false);
  }
  // Handles have appeared or gone under a mouse that may not have moved, so the cursor is worked
  // out again at its present point.
  if (TAnimationCursor* cursor = FindAnimationCursor()) cursor->TrackTo(TAnimationCursor::GetMousePoint());
}
