#pragma once
// An instruction-list animation as a media player. The player loads its
// queue's instructions into a TClassicAnimation, which passes the list's
// end, a finish on request and the list's marks back to the player.

#include <cstdint>
#include <memory>

#include "framework/core/XFixed.h"
#include "framework/core/XSafePtr.h"
#include "framework/media/TMediaPlayer.h"
#include "framework/media/XClassicAnim.h"

class TClAnimMediaPlayer;
class TInstPreloadQueue;

class TClassicAnimation : public XClassicAnim {
 public:
  TClassicAnimation(XAnimationLayer* container, int32_t h, int32_t v, int32_t spriteId, int32_t userWord);
  ~TClassicAnimation() override;

  // kNothingLeft, kFinished and marks of 1 and above go to the player; with
  // no player set they go nowhere.
  void OnEvent(int32_t code) override;
  // Ends a scheduled list without running the rest of it, then kFinished.
  void Cancel();

  void SetPlayer(TClAnimMediaPlayer* player) { m_player = player; }
  TClAnimMediaPlayer* GetPlayer() const { return m_player; }
  // False while the list came from a queue (the queue keeps those).
  void SetOwnsInstructions(bool owns) { m_ownsInstructions = owns; }
  bool OwnsInstructions() const { return m_ownsInstructions; }

 private:
  TClAnimMediaPlayer* m_player = nullptr;  // not owned
  bool m_ownsInstructions = true;
};

class TClAnimMediaPlayer : public TMediaPlayer {
 public:
  // Makes its own animation and owns it.
  TClAnimMediaPlayer(XAnimationLayer* container, TInstPreloadQueue* queue, int32_t userWord, int32_t h,
                     int32_t v, int32_t spriteId);
  // Plays an existing animation. Both take ownership of the queue.
  TClAnimMediaPlayer(TClassicAnimation* animation, bool ownsAnimation, TInstPreloadQueue* queue);
  ~TClAnimMediaPlayer() override;

  virtual void HandleAnimFinished();
  virtual void HandleAnimFlushed();
  virtual void HandleAnimMark(int32_t mark);

  bool IsPlaying() const override;
  // The type-1 record after its table index: s16 hide at end, s16 show
  // initial sprite, s32 initial sprite id, s16 h, s16 v, s32 stacking
  // value, s16 scale form and the scale, u32 weight.
  uint32_t InitFromStream(XInStream& stream, TMediaSeqResourceContext* context,
                          const TMediaSeqOptions* options) override;
  bool OnPreload() override;
  void OnUnload() override;
  // An empty queue has nothing that would ever end: it finishes at once.
  bool OnPlay() override;
  bool OnHalt() override;

  TClassicAnimation* GetAnimation() const { return m_animation.Get(); }
  TInstPreloadQueue* GetQueue() const { return m_queue.get(); }
  bool IsHalted() const { return m_halted; }
  void SetHideAtEnd(bool on) { m_hideAtEnd = on; }
  bool GetHideAtEnd() const { return m_hideAtEnd; }
  void SetInitialSprite(bool show, int32_t spriteId);
  bool GetShowInitialSprite() const { return m_showInitialSprite; }
  int32_t GetInitialSpriteID() const { return m_initialSpriteId; }
  void SetTableIndex(int16_t index) { m_tableIndex = index; }
  int16_t GetTableIndex() const { return m_tableIndex; }

 private:
  // Playing or preloaded by our own flags, whatever the animation does.
  bool InPlay() const;

  // An animation that is not ours may go first.
  XSafePtr<TClassicAnimation> m_animation;
  std::unique_ptr<TInstPreloadQueue> m_queue;
  bool m_ownsAnimation;
  bool m_halted = false;
  bool m_hideAtEnd = false;
  bool m_showInitialSprite = false;
  int32_t m_initialSpriteId = 0;
  int16_t m_tableIndex = 0;
};
