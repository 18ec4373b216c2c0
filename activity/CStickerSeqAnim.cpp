/*
 * Places and draws the tracks of a sticker's sequence at the sticker's scale and mirroring.
 * QueueSequence shrinks the sequence's pictures ahead of time when the scale is one the cache
 * serves, and the tracks later draw from those entries. For each frame the base class calls
 * ApplyTrackState, which works out the scaled offset, sets picture and scale, and counts from the
 * right or bottom edge where the sticker is mirrored. Scale and copy mode are part of a cache
 * entry's key, so both should be set before a sequence is queued.
 */
#include "activity/CStickerSeqAnim.h"

#include <algorithm>

#include "activity/ZScaledPixMapRef.h"
#include "framework/core/XCursor.h"
#include "framework/media/XSequence.h"
#include "platform/Exceptions.h"
#include "platform/Trace.h"

namespace {

constexpr uint32_t kWaitCursor = 32514;

// n x f rounded down, also for a negative n.
int32_t ScaledDown(int32_t n, XFixed f) {
  // Raw counts in 1/65536, and 64 bits keep the product from overflowing. Plain division would
  // round a negative toward zero: -3 at one half gives -98304, and (98304 + 65535) / 65536 = 2
  // makes it -2 instead of -1.
  const int64_t product = int64_t(f.Raw()) * n;
  return int32_t(product >= 0 ? product / 65536 : -((-product + 65535) / 65536));
}

}  // namespace

CStickerTrackAnim::CStickerTrackAnim(XAnimationLayer* container, CStickerSeqAnim* owner)
    : ZTrackAnimation(container, nullptr), m_owner(owner) {}

void CStickerTrackAnim::Draw(XDrawer& drawer, const XRect& clip) {
  // Sprite 0 stands for no picture, so there is nothing to look up in the cache.
  if (!ZScaledPixMapRef::IsCached(GetHScale(), GetVScale()) || GetSpriteID() == 0) {
    ZTrackAnimation::Draw(drawer, clip);
    return;
  }
  // Held for this draw only: the cache keeps the entry for the next frame.
  ZScaledPixMapHandle picture(GetSpriteID(), GetHScale(), GetVScale(), GetCopyMode());
  if (ZScaledPixMapRef* entry = picture.GetEntry()) entry->DrawInto(GetBounds(), drawer, clip);
}

CStickerSeqAnim::CStickerSeqAnim(XSize extent, XAnimationLayer* container, int32_t trackCount, int32_t userWord,
                                 TSeqAnimListener* listener)
    : TSequenceAnimation(container, 0, userWord, listener), m_extent(extent) {
  m_mirrorRight = extent.width;
  m_mirrorBottom = extent.height;
  // Made here, not by the base: only now are the tracks the sticker's own.
  SetTrackCount(trackCount);
}

bool CStickerSeqAnim::HandleMouseDown(const XEvent&) { return true; }

void CStickerSeqAnim::SetCopyMode(int32_t mode) {
  // Kept as well as passed on, so that tracks made later by NewTrack start with it.
  m_copyMode = mode;
  for (int32_t i = 0; i < GetTrackCount(); ++i) GetTrack(i)->SetCopyMode(mode);
}

void CStickerSeqAnim::MoveBy(int32_t dx, int32_t dy) {
  XSequenceAnimation::MoveBy(dx, dy);
  // The mirror edges are screen positions and must travel along. With the right edge at 250, a
  // move by 10 makes it 260; otherwise the next mirrored frame would jump back to the old place.
  m_mirrorRight += dx;
  m_mirrorBottom += dy;
}

std::unique_ptr<ZTrackAnimation> CStickerSeqAnim::NewTrack(int32_t) {
  auto track = std::make_unique<CStickerTrackAnim>(GetContainer(), this);
  track->SetCopyMode(m_copyMode);
  return track;
}

void CStickerSeqAnim::ShowFrame(int32_t n) {
  if (!IsMirrored()) {
    XSequenceAnimation::ShowFrame(n);
    return;
  }
  // The pictures first, so that every track has its size.
  m_plainApply = true;
  XSequenceAnimation::ShowFrame(0);
  m_plainApply = false;
  // Taken afresh from the position, so the edges are right however the sticker got there. The
  // second pass below then goes through the mirrored branch of ApplyTrackState.
  m_mirrorRight = GetPosition().x + m_extent.width;
  m_mirrorBottom = GetPosition().y + m_extent.height;
  SetCopyMode(m_copyMode);
  XSequenceAnimation::ShowFrame(0);
}

void CStickerSeqAnim::QueueSequence(std::unique_ptr<XSequence> sequence, bool preload) {
  // Ownership goes to the base in the next step; this pointer serves to read the entries
  // afterwards.
  XSequence* added = sequence.get();
  TSequenceAnimation::QueueSequence(std::move(sequence), preload);
  const XFixed h = GetHScale(), v = GetVScale();
  if (!added || !ZScaledPixMapRef::IsCached(h, v)) return;
  XTempCursor wait(kWaitCursor);
  const int32_t tracks = std::min(added->GetTracksPerFrame(), kMaxTracks);
  for (int32_t f = 0; f < added->GetFrameCount(); ++f)
    for (int32_t t = 0; t < tracks; ++t) {
      const XTrackEntry entry = added->GetTrackEntry(f, t);
      if (entry.present && entry.spriteId != 0) ZScaledPixMapRef::Preload(int32_t(entry.spriteId), h, v, m_copyMode);
    }
}

XPoint CStickerSeqAnim::ScaledOffset(const XTrackEntry& entry) {
  const XFixed h = GetHScale(), v = GetVScale();
  if (h == XFixed::kOne && v == XFixed::kOne) return XPoint(entry.h, entry.v);
  const XPoint plain(ScaledDown(entry.h, h), ScaledDown(entry.v, v));
  // A track without a picture has no edges to keep.
  if (entry.spriteId == 0) return plain;
  XSprite sprite(int32_t(entry.spriteId));
  const XSize size = sprite.GetSize();
  const XSize scaled = sprite.GetScaledSize(h, v);
  const XRect unscaled(entry.h, entry.v, entry.h + size.width, entry.v + size.height);
  XPoint at = plain;
  if (m_havePrevious) {
    // Edges are compared unscaled, where they meet exactly. At a quarter, a 33 wide picture at 0
    // becomes 8 wide; a 10 wide one at 23 also ends at 33, so it goes to 8 - 2 = 6, not to 23 / 4
    // = 5. Left wins over right, top over bottom.
    if (unscaled.left == m_previousUnscaled.left)
      at.x = m_previousScaled.left;
    else if (unscaled.right == m_previousUnscaled.right)
      at.x = m_previousScaled.right - scaled.width;
    if (unscaled.top == m_previousUnscaled.top)
      at.y = m_previousScaled.top;
    else if (unscaled.bottom == m_previousUnscaled.bottom)
      at.y = m_previousScaled.bottom - scaled.height;
  }
  // Reached only when the sizes could be read, so a missing picture leaves the remembered edges
  // alone.
  m_havePrevious = true;
  m_previousUnscaled = unscaled;
  m_previousScaled = XRect(at, scaled);
  return at;
}

void CStickerSeqAnim::ApplyTrackScale(ZTrackAnimation& track, const XTrackEntry& entry) {
  const XFixed h = GetHScale(), v = GetVScale();
  if (entry.spriteId == 0) return;
  // A height change of 1 without a width change counts as no change.
  if (entry.widthChange == 0 && (entry.heightChange == 0 || entry.heightChange == 1)) {
    track.SetScale(h, v);
    return;
  }
  // The track must already have the entry's sprite, as its size is the divisor. A 100 wide picture
  // with a change of 50 at scale one half gets 150 / 100 * 0.5 = 0.75.
  const XSize size = track.GetSprite().GetSize();
  if (size.width < 1 || size.height < 1) return;
  track.SetScale(XFixed(size.width + entry.widthChange, size.width) * h,
                 XFixed(size.height + entry.heightChange, size.height) * v);
}

void CStickerSeqAnim::ApplyTrackState(int32_t index, const XTrackEntry& entry) {
  if (m_plainApply) {
    XSequenceAnimation::ApplyTrackState(index, entry);
    return;
  }
  ZTrackAnimation* track = GetTrack(index);
  XPoint offset;
  try {
    offset = ScaledOffset(entry);
  } catch (const CException&) {
    // A picture that cannot be had shows nothing; its place is no matter.
    XTrace("XWarning", "CStickerSeqAnim: no sprite #%d\n", int32_t(entry.spriteId));
    offset = XPoint(entry.h, entry.v);
  }
  const XPoint position = GetPosition();
  if (!IsMirrored()) {
    track->SetSpriteIDAndMoveTo(int32_t(entry.spriteId), position + offset);
    ApplyTrackScale(*track, entry);
  } else {
    // Picture, then scale, then size: the mirrored position depends on the final size.
    track->SetSpriteID(int32_t(entry.spriteId));
    ApplyTrackScale(*track, entry);
    const XSize size = track->GetSpriteSize();
    // Sticker at 200, 50 wide, so the edge is 250. A track 16 wide with a scaled offset of 10 goes
    // to 250 - 16 - 10 = 224.
    const int32_t x = (m_copyMode & 2) ? m_mirrorRight - size.width - offset.x : position.x + offset.x;
    const int32_t y = (m_copyMode & 4) ? m_mirrorBottom - size.height - offset.y : position.y + offset.y;
    track->MoveTo(XPoint(x, y));
  }
  // The offset is stored unscaled, as the sequence gives it.
  track->SetOffset(XPoint(entry.h, entry.v));
}
