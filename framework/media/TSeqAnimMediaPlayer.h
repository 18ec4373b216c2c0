#pragma once
// Plays 'ANIM' sequences on a TSequenceAnimation as a media player. The
// sequences are made and preloaded at preload and handed to the animation
// at play; the animation's end finishes the player, its cues become marks
// (also while it halts) and its clicks the clicked report.

#include <cstdint>
#include <vector>

#include "framework/core/XPtrList.h"
#include "framework/core/XSafePtr.h"
#include "framework/media/TMediaPlayer.h"
#include "framework/media/TSequenceAnimation.h"
#include "framework/media/XSequence.h"

class XAnimationLayer;

// The sequence of one 'ANIM' id, as the player makes it.
class TXSequence : public XSequence, public MSafePtrTarget {
 public:
  explicit TXSequence(int32_t id) : XSequence(kType, id, id) {}
  // The loaded block plus 64 bytes per reference.
  virtual int32_t GetMemorySize() const;
};

class TSeqAnimMediaPlayer : public TMediaPlayer {
 public:
  static constexpr int32_t kMaxAddCount = 99;

  // Makes its own animation (no listener) and owns it.
  TSeqAnimMediaPlayer(XAnimationLayer* container, int32_t trackCount, bool showFirstFrame, int32_t userWord);
  TSeqAnimMediaPlayer(TSequenceAnimation* animation, bool ownsAnimation, bool showFirstFrame);
  ~TSeqAnimMediaPlayer() override;

  bool IsPlaying() const override { return TMediaPlayer::IsPlaying(); }
  // The type-0 record after its table index: s16 hide at end, s16 show
  // first frame, s16 track count, s16 h, s16 v, s32 stacking value, s32
  // 16.16 scale, u32 weight, then s16 count and that many s32 'ANIM' ids.
  uint32_t InitFromStream(XInStream& stream, TMediaSeqResourceContext* context,
                          const TMediaSeqOptions* options) override;
  bool OnPreload() override;
  void OnUnload() override;
  bool OnPlay() override;
  bool OnHalt() override;
  void OnFlush(ZMediaSeqFlushList& list, bool skipOwnedAnimations) override;

  virtual void AddANIM(int32_t id);
  // Appends id1, then the following ids while fewer than count are in.
  virtual void AddANIMs(int32_t count, int32_t id1, ...);
  virtual void HandleSequenceFinished();
  virtual void HandleSequenceFlushed();
  virtual void HandleSequenceMark(int32_t cue);
  virtual void ReportToSet(TSequenceAnimation* animation, int32_t clickValue);
  virtual void SetAnimLayer(int32_t stackingValue);

  void SetHideAtEnd(bool on) { m_hideAtEnd = on; }
  bool GetHideAtEnd() const { return m_hideAtEnd; }
  void SetShowFirstFrame(bool on) { m_showFirstFrame = on; }
  bool GetShowFirstFrame() const { return m_showFirstFrame; }
  TSequenceAnimation* GetAnimation() const { return m_animation.Get(); }
  bool OwnsAnimation() const { return m_ownsAnimation; }
  const std::vector<int32_t>& GetANIMs() const { return m_ids; }
  int32_t GetPreloadedCount() const { return m_preloaded.GetCount(); }

 private:
  void DeletePreloaded();
  // Takes back the sequence shown at preload when it is still queued.
  void WithdrawShown();
  void HideIfAsked();

  bool m_ownsAnimation;
  std::vector<int32_t> m_ids;
  XPtrList<TXSequence*> m_preloaded;  // owned
  bool m_showFirstFrame;
  bool m_hideAtEnd = false;
  XSafePtr<TSequenceAnimation> m_animation;
  // Queued on the animation at preload, not yet played.
  XSafePtr<TXSequence> m_shown;
};
