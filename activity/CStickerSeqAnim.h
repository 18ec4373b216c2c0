#pragma once
// A placed sticker's animation: its 'ANIM' sequence played at the sticker's
// scale and mirrored within the sticker's extent like the still picture.
// Scaled tracks that share a left or right (top or bottom) edge with the
// track placed before them keep sharing it, so parts drawn to meet do not
// drift apart by a rounding pixel. Below scale 1.0 both ways the tracks
// draw from the scaled-picture cache, filled for the whole sequence before
// it plays.

#include <cstdint>
#include <memory>

#include "framework/media/TSequenceAnimation.h"
#include "framework/media/ZTrackAnimation.h"

class CStickerSeqAnim;

class CStickerTrackAnim : public ZTrackAnimation {
 public:
  CStickerTrackAnim(XAnimationLayer* container, CStickerSeqAnim* owner);
  void Draw(XDrawer& drawer, const XRect& clip) override;
  CStickerSeqAnim* GetOwner() const { return m_owner; }

 private:
  CStickerSeqAnim* m_owner;  // not owned
};

class CStickerSeqAnim : public TSequenceAnimation {
 public:
  // extent: the sticker's size on the screen, the box it mirrors within.
  CStickerSeqAnim(XSize extent, XAnimationLayer* container, int32_t trackCount, int32_t userWord,
                  TSeqAnimListener* listener);

  // A press on a playing sticker is taken and does nothing.
  bool HandleMouseDown(const XEvent& event) override;
  // Mirrored, only frame 0 is shown.
  void ShowFrame(int32_t n) override;
  void QueueSequence(std::unique_ptr<XSequence> sequence, bool preload) override;
  void MoveBy(int32_t dx, int32_t dy) override;
  std::unique_ptr<ZTrackAnimation> NewTrack(int32_t index) override;
  void ApplyTrackState(int32_t index, const XTrackEntry& entry) override;

  // The sticker's copy mode: 1 transparent, plus 2 mirrored, 4 flipped.
  void SetCopyMode(int32_t mode);
  int32_t GetCopyMode() const { return m_copyMode; }
  XSize GetExtent() const { return m_extent; }

 private:
  bool IsMirrored() const { return (m_copyMode & 6) != 0; }
  // The scaled offset of an entry under the shared-edge rule.
  XPoint ScaledOffset(const XTrackEntry& entry);
  void ApplyTrackScale(ZTrackAnimation& track, const XTrackEntry& entry);

  // Frame 0 of a mirrored sticker is first placed as the base places it.
  bool m_plainApply = false;
  bool m_havePrevious = false;
  XRect m_previousUnscaled;
  XRect m_previousScaled;
  XSize m_extent;
  int32_t m_mirrorRight = 0;
  int32_t m_mirrorBottom = 0;
  int32_t m_copyMode = 1;
};
