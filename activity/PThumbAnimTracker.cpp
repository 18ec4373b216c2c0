/*
 * Carries one drag of a page's picture from press to drop. OnBegin announces the drag and makes
 * the insertion marker, OnTrack moves the shared sprite and has PlaceMarker refresh the target,
 * and OnEnd restores the picture and broadcasts that target. A listener may delete the picture or
 * the tracker during a broadcast, so OnBegin and OnTrack test their safe pointers again before
 * they go on.
 */
#include "activity/PThumbAnimTracker.h"

#include "activity/PThumbnailAnim.h"
#include "activity/PThumbnailGrid.h"
#include "activity/PThumbnailTrackMessage.h"
#include "activity/PixelMapRecolor.h"
#include "framework/activitymsg/TActivityMsgDispatcher.h"
#include "framework/graphics/XPixelMap.h"
#include "framework/layerpane/XLayerPane.h"
#include "framework/media/XSpriteAnimation.h"

namespace {

void Tell(uint32_t id, PThumbnailAnim* picture, int32_t target = 0) {
  PThumbnailTrackMessage message(id, picture, target);
  TActivityMsgDispatcher::Instance().Broadcast(message, PThumbnailTrackMessage::kMask);
}

}  // namespace

PThumbAnimTracker::PThumbAnimTracker(PThumbnailAnim* picture, const XEvent& mouseDown, int32_t pageCount)
    : XAnimationTracker(PThumbnailAnim::GetDragSprite(), mouseDown, false),
      m_picture(picture),
      m_pageCount(int16_t(pageCount)) {}

PThumbAnimTracker::~PThumbAnimTracker() {
  // A drag that never ended gives the page its own picture back.
  if (PThumbnailAnim* picture = m_picture.Get(); picture && m_saved) picture->SetPixMap(m_saved.release(), true);
}

void PThumbAnimTracker::LimitToPane(XSpriteAnimation& sprite) {
  XLayerPane* pane = GetLayerPane(sprite.GetContainer());
  if (!pane) return;
  XRect limits(0, 0, pane->GetFrame().Width(), pane->GetFrame().Height());
  limits.Inset(1, 1);
  SetDragLimits(limits);
}

void PThumbAnimTracker::OnBegin(const XEvent& e) {
  XSafePtr<PThumbAnimTracker> self(this);
  PThumbnailAnim* picture = m_picture.Get();
  if (!picture) return;
  picture->BeginTrack(e.GetWhere());
  if (!self || !m_picture) return;
  m_marker = std::make_unique<XSpriteAnimation>(picture->GetContainer());
  m_marker->SetLayer(kMarkerLayer);
  PlaceMarker(e.GetWhere());
}

void PThumbAnimTracker::OnTrack(const XEvent& e) {
  XSpriteAnimation* sprite = PThumbnailAnim::GetDragSprite();
  PThumbnailAnim* picture = m_picture.Get();
  if (!sprite || !picture) return;
  const XPoint at = e.GetWhere();
  // Sprite ID 0 marks a drag that has not moved yet. OnEnd sets it back to 0, so the next drag
  // enters this branch again on its first move.
  if (sprite->GetSpriteID() == 0) {
    sprite->SetSpriteID(kDragPicture);
    // The limits keep the whole picture inside the pane.
    LimitToPane(*sprite);
    // Read after SetSpriteID, because the centring needs the size of the picture just set. With a
    // 40 x 30 picture and the mouse at (200, 100) the sprite goes to (180, 85).
    const XSize size = sprite->GetSpriteSize();
    sprite->MoveTo(XPoint(at.x - size.width / 2, at.y - size.height / 2));
    XSafePtr<PThumbAnimTracker> self(this);
    Tell(PThumbnailTrackMessage::kMovingId, picture);
    if (!self || !(picture = m_picture.Get())) return;
    if (XPixelMap* shown = picture->GetPixMap(); shown && !m_saved) {
      // The clone comes first because CheckerPixelMap overwrites the shown pixels in place.
      m_saved.reset(shown->Clone());
      CheckerPixelMap(*shown);
      picture->Invalidate(true);
    }
  } else {
    // Still centred on the mouse, within the limits.
    const XSize size = sprite->GetSpriteSize();
    sprite->MoveTo(ClampToLimits(XPoint(at.x - size.width / 2, at.y - size.height / 2)));
  }
  PlaceMarker(at);
}

void PThumbAnimTracker::OnEnd(const XEvent&) {
  if (XSpriteAnimation* sprite = PThumbnailAnim::GetDragSprite()) sprite->SetSpriteID(0);
  m_marker.reset();
  PThumbnailAnim* picture = m_picture.Get();
  if (!picture) return;
  picture->SetLayer(PThumbnailAnim::kLayer);
  // The page's own picture is back before anyone hears of the drop.
  if (m_saved) {
    // release() also empties m_saved, so the destructor does not restore the picture a second
    // time.
    picture->SetPixMap(m_saved.release(), true);
    picture->Invalidate(true);
  }
  // Comes last: the target is passed by value and no member is touched afterwards, so a listener
  // may delete the tracker here.
  Tell(PThumbnailTrackMessage::kEndedId, picture, m_target);
}

void PThumbAnimTracker::PlaceMarker(XPoint p) {
  PThumbnailAnim* picture = m_picture.Get();
  if (!m_marker || !picture) return;
  const XSize cell = picture->GetSize();
  m_marker->SetSpriteID(kMarkerPicture);
  // The marker needs its sprite ID before this call, since its width shifts the slot's marker
  // position to the left.
  const PThumbnailGrid::DropSlot slot =
      PThumbnailGrid::FindDropSlot(p, m_pageCount, cell, m_marker->GetSpriteSize().width);
  m_target = int16_t(slot.target);
  m_marker->MoveTo(slot.marker);
}
