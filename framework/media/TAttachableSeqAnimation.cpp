/*
 * Lets attachments ride on the tracks of a sequence animation. The setters compare old and new
 * values and pass on real changes only, mostly after the base class has applied them. At each step
 * ApplyTrackState lets a track's attachments replace its state, then updates them.
 * TSATrackAnimAttachment answers by placing its follower from the track's current position, sprite
 * and scale.
 */
#include "framework/media/TAttachableSeqAnimation.h"

#include <algorithm>
#include <climits>
#include <cstdint>

#include "framework/media/ZTrackAnimation.h"
#include "platform/Trace.h"

TAttachableSeqAnimation::TAttachableSeqAnimation(XAnimationLayer* container, int32_t trackCount,
                                                 int32_t userWord, TSeqAnimListener* listener)
    : TSequenceAnimation(container, trackCount, userWord, listener) {}

TAttachableSeqAnimation::~TAttachableSeqAnimation() {
  DetachAll();
}

// The list is null until the first Attach. The callback must not attach or detach, since either
// would invalidate the loop.
template <class F>
void TAttachableSeqAnimation::ForEach(F&& f) {
  if (!m_attachments) return;
  for (Record& r : *m_attachments) f(r);
}

// The attachment must not be null, as later calls use it unchecked. The single track is known only
// while there is one attachment: attaching to track 2 gives 2, and a second attachment gives -1
// even if it is on track 2 as well.
void TAttachableSeqAnimation::Attach(TSeqAnimTrackAttachment* attachment, int32_t trackIndex, bool owns) {
  if (!m_attachments) m_attachments = std::make_unique<std::vector<Record>>();
  m_attachments->push_back({attachment, trackIndex, owns});
  m_singleTrack = m_attachments->size() == 1 ? trackIndex : -1;
}

void TAttachableSeqAnimation::DetachAll() {
  ForEach([](Record& r) {
    if (r.owns) delete r.attachment;
  });
  m_attachments.reset();
  m_singleTrack = -1;
}

void TAttachableSeqAnimation::HideAttachments() {
  ForEach([](Record& r) { r.attachment->OnHide(); });
}

void TAttachableSeqAnimation::ShowAttachments() {
  ForEach([](Record& r) { r.attachment->OnShow(); });
}

// Attachments are hidden before the base call, while IsVisible() still tells the old state.
// Showing is not passed on: followers return through ShowAttachments() or their next Update().
void TAttachableSeqAnimation::SetVisible(bool on) {
  if (!on && IsVisible()) HideAttachments();
  TSequenceAnimation::SetVisible(on);
}

void TAttachableSeqAnimation::SetScale(XFixed h, XFixed v) {
  // Compared before the base call, which replaces the old scale.
  const bool changed = h != GetHScale() || v != GetVScale();
  TSequenceAnimation::SetScale(h, v);
  if (!changed) return;
  ForEach([&](Record& r) {
    // An attachment whose index names no track is skipped here, though it still hears of moves,
    // layers and hiding.
    if (r.track >= 0 && r.track < GetTrackCount()) r.attachment->OnScale(h, v, *GetTrack(r.track));
  });
}

void TAttachableSeqAnimation::MoveBy(int32_t dx, int32_t dy) {
  TSequenceAnimation::MoveBy(dx, dy);
  if (dx == 0 && dy == 0) return;
  ForEach([&](Record& r) { r.attachment->OnMoveBy(dx, dy); });
}

void TAttachableSeqAnimation::SetLayer(int32_t layer) {
  const int32_t old = GetLayer();
  TSequenceAnimation::SetLayer(layer);
  if (layer == old) return;
  ForEach([&](Record& r) { r.attachment->OnLayerChange(old, layer); });
}

void TAttachableSeqAnimation::ApplyTrackState(int32_t index, const XTrackEntry& entry) {
  if (!m_attachments) return TSequenceAnimation::ApplyTrackState(index, entry);
  // A separate list, so an attachment that adds another during Update() does not disturb the loop
  // below.
  std::vector<TSeqAnimTrackAttachment*> mine;
  ForEach([&](Record& r) {
    if (r.track == index) mine.push_back(r.attachment);
  });
  bool replaced = false;
  // ReplacesTrack() stands on the left of || so that each attachment is asked, even after one has
  // said yes.
  for (TSeqAnimTrackAttachment* a : mine) replaced = a->ReplacesTrack() || replaced;
  if (!replaced) TSequenceAnimation::ApplyTrackState(index, entry);
  ZTrackAnimation& track = *GetTrack(index);
  // Updates come last because they read the track's sprite and position, which the step above may
  // just have changed.
  for (TSeqAnimTrackAttachment* a : mine) a->Update(entry, *this, track);
}

TSATrackAnimAttachment::TSATrackAnimAttachment(XAnimation* follower, int32_t h, int32_t v, bool ownsFollower)
    : m_follower(follower), m_offset(h, v), m_centre(false), m_ownsFollower(ownsFollower) {}

TSATrackAnimAttachment::TSATrackAnimAttachment(XAnimation* follower, bool ownsFollower)
    : m_follower(follower), m_centre(true), m_ownsFollower(ownsFollower) {}

TSATrackAnimAttachment::~TSATrackAnimAttachment() {
  if (m_ownsFollower) delete m_follower.Get();
}

// deleteOld alone decides the old follower's fate, whatever the ownership flag said; with false,
// an owned one is left to the caller. Setting the same follower again never deletes it.
void TSATrackAnimAttachment::SetFollower(XAnimation* follower, bool ownsFollower, bool deleteOld) {
  if (deleteOld && follower != m_follower.Get()) delete m_follower.Get();
  m_follower = follower;
  m_ownsFollower = ownsFollower;
}

void TSATrackAnimAttachment::Place(ZTrackAnimation& track) {
  const XFixed h = track.GetHScale();
  const XFixed v = track.GetVScale();
  XPoint corner = track.GetPosition();
  if (track.GetSpriteID() != 0) corner = track.GetSprite().GetBounds(track.GetPosition(), h, v).TopLeft();
  XPoint offset = m_offset;
  // Raw 65536 is a scale of 1. An offset of (10, -5) at half scale, raw 32768, becomes (5, -2), as
  // the casts cut toward zero.
  if (offset != XPoint())
    offset = XPoint(int32_t(offset.x * (h.Raw() / 65536.0)), int32_t(offset.y * (v.Raw() / 65536.0)));
  m_follower->MoveTo(corner + offset);
  m_follower->SetScale(h, v);
}

bool TSATrackAnimAttachment::Update(const XTrackEntry& state, TSequenceAnimation& animation,
                                    ZTrackAnimation& track) {
  if (!m_follower) return true;
  if (m_centre) {
    XSize own = m_follower->GetBounds().Size();
    const XFixed fh = m_follower->GetHScale();
    const XFixed fv = m_follower->GetVScale();
    if (fh != XFixed::kOne || fv != XFixed::kOne) {
      // The bounds are already scaled, so they are divided back: 30 x 20 at half scale gives 60 x
      // 40. On a 100 x 80 sprite the offset is then (50 - 30, 40 - 20) = (20, 20), which Place()
      // scales with the track.
      own = XSize((XFixed(own.width) / fh).ToLong(), (XFixed(own.height) / fv).ToLong());
      XTrace("TSAScale", "follower unscaled to %d x %d\n", own.width, own.height);
    }
    const XSize sprite = track.GetSpriteID() != 0 ? track.GetSprite().GetSize() : XSize();
    m_offset = XPoint((sprite.width >> 1) - (own.width >> 1), (sprite.height >> 1) - (own.height >> 1));
  }
  Place(track);
  // Visibility is decided afresh at each update, so a follower hidden by OnHide() reappears at the
  // next one unless the track has no sprite and hiding with it is on.
  if (state.spriteId == 0 && m_hideWithTrack)
    m_follower->SetVisible(false);
  else if (!m_follower->IsVisible())
    m_follower->SetVisible(true);
  return true;
}

void TSATrackAnimAttachment::OnHide() {
  if (m_follower) m_follower->SetVisible(false);
}

void TSATrackAnimAttachment::OnShow() {
  if (m_follower) m_follower->SetVisible(true);
}

void TSATrackAnimAttachment::OnMoveBy(int32_t dx, int32_t dy) {
  if (m_follower) m_follower->MoveBy(dx, dy);
}

// The scale arguments go unused because Place() reads the track's own scale. A centred follower
// keeps the offset from its last update.
void TSATrackAnimAttachment::OnScale(XFixed, XFixed, ZTrackAnimation& track) {
  if (m_follower) Place(track);
}

void TSATrackAnimAttachment::OnLayerChange(int32_t oldValue, int32_t newValue) {
  if (!m_follower) return;
  // Stacking values span the whole int32 range: the follower's shift is
  // kept within it.
  const int64_t moved = int64_t{m_follower->GetLayer()} + newValue - oldValue;
  // A clamped shift is not undone by the reverse one: one below the maximum, +5 stops at the
  // maximum, and -5 then lands four lower than the start.
  m_follower->SetLayer(int32_t(std::clamp<int64_t>(moved, INT32_MIN, INT32_MAX)));
}
