#pragma once
// A sequence animation that other animations can follow: each attachment
// is told a track's state at every step and follows the animation's moves,
// scaling, stacking and hiding. TSATrackAnimAttachment moves and scales one
// follower with its track.

#include <cstdint>
#include <memory>
#include <vector>

#include "framework/core/XSafePtr.h"
#include "framework/media/TSequenceAnimation.h"

class ZTrackAnimation;

class TSeqAnimTrackAttachment {
 public:
  virtual ~TSeqAnimTrackAttachment() = default;
  virtual bool Update(const XTrackEntry& state, TSequenceAnimation& animation, ZTrackAnimation& track) {
    return true;
  }
  // True: the track sprite is not set from the state.
  virtual bool ReplacesTrack() { return false; }
  virtual void OnHide() {}
  virtual void OnShow() {}
  virtual void OnMoveBy(int32_t dx, int32_t dy) {}
  virtual void OnScale(XFixed h, XFixed v, ZTrackAnimation& track) {}
  virtual void OnLayerChange(int32_t oldValue, int32_t newValue) {}
};

class TAttachableSeqAnimation : public TSequenceAnimation {
 public:
  TAttachableSeqAnimation(XAnimationLayer* container, int32_t trackCount, int32_t userWord,
                          TSeqAnimListener* listener);
  ~TAttachableSeqAnimation() override;

  void SetVisible(bool on) override;
  void SetScale(XFixed h, XFixed v) override;
  void MoveBy(int32_t dx, int32_t dy) override;
  void SetLayer(int32_t layer) override;
  void ApplyTrackState(int32_t index, const XTrackEntry& entry) override;
  virtual void DetachAll();
  virtual void HideAttachments();
  virtual void ShowAttachments();

  // Owned attachments are deleted when detached.
  void Attach(TSeqAnimTrackAttachment* attachment, int32_t trackIndex, bool owns);
  int32_t GetSingleTrack() const { return m_singleTrack; }
  int32_t GetAttachmentCount() const { return m_attachments ? int32_t(m_attachments->size()) : 0; }

 private:
  struct Record {
    TSeqAnimTrackAttachment* attachment;
    int32_t track;
    bool owns;
  };
  template <class F>
  void ForEach(F&& f);

  std::unique_ptr<std::vector<Record>> m_attachments;
  int32_t m_singleTrack = -1;
};

class TSATrackAnimAttachment : public TSeqAnimTrackAttachment {
 public:
  // At a fixed offset, in unscaled pixels, from the track sprite's corner.
  TSATrackAnimAttachment(XAnimation* follower, int32_t h, int32_t v, bool ownsFollower);
  // Centred on the track sprite.
  TSATrackAnimAttachment(XAnimation* follower, bool ownsFollower);
  ~TSATrackAnimAttachment() override;

  bool Update(const XTrackEntry& state, TSequenceAnimation& animation, ZTrackAnimation& track) override;
  void OnHide() override;
  void OnShow() override;
  void OnMoveBy(int32_t dx, int32_t dy) override;
  void OnScale(XFixed h, XFixed v, ZTrackAnimation& track) override;
  void OnLayerChange(int32_t oldValue, int32_t newValue) override;

  void SetFollower(XAnimation* follower, bool ownsFollower, bool deleteOld);
  XAnimation* GetFollower() const { return m_follower.Get(); }
  XPoint GetOffset() const { return m_offset; }
  void SetHideWithTrack(bool on) { m_hideWithTrack = on; }

 private:
  // Scaled like the track and moved to its corner plus the scaled offset.
  void Place(ZTrackAnimation& track);

  // Safe: the layer may delete the follower first, at its own end.
  XSafePtr<XAnimation> m_follower;
  XPoint m_offset;
  bool m_centre;
  bool m_ownsFollower;
  bool m_hideWithTrack = true;
};
