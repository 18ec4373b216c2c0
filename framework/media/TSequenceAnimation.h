#pragma once
// The product's sequence animation: it passes its events to the media
// player that plays it and to an optional listener, and a click on it,
// while a player holds it, becomes the player's clicked report.

#include <cstdint>

#include "framework/media/XSequenceAnimation.h"

class TSeqAnimMediaPlayer;
class TSequenceAnimation;

// What the creator of a sequence animation may hear of it.
class TSeqAnimListener {
 public:
  virtual void OnStarted(TSequenceAnimation* animation) = 0;
  virtual void OnStopped(TSequenceAnimation* animation) = 0;
  virtual void OnSequenceEnd(TSequenceAnimation* animation) = 0;
  virtual void OnRanOut(TSequenceAnimation* animation) = 0;
  virtual void OnFinished(TSequenceAnimation* animation) = 0;
  virtual void OnCue(TSequenceAnimation* animation, int32_t cue) = 0;

 protected:
  ~TSeqAnimListener() = default;
};

class TSequenceAnimation : public XSequenceAnimation {
 public:
  // Neither the listener nor, later, the player is owned.
  TSequenceAnimation(XAnimationLayer* container, int32_t trackCount, int32_t userWord,
                     TSeqAnimListener* listener);

  void OnEvent(int32_t code) override;
  // Not handled without a player or while clicks are ignored.
  bool HandleMouseDown(const XEvent& event) override;

  void SetPlayer(TSeqAnimMediaPlayer* player) { m_player = player; }
  TSeqAnimMediaPlayer* GetPlayer() const { return m_player; }
  void SetIgnoreClicks(bool on) { m_ignoreClicks = on; }
  bool GetIgnoreClicks() const { return m_ignoreClicks; }
  void SetClickValue(int32_t value) { m_clickValue = value; }
  int32_t GetClickValue() const { return m_clickValue; }
  // When it is not running the queued sequences are dropped; answers
  // whether it was running.
  bool FlushQueueIfIdle();
  void ClearTrackSprites();

 private:
  TSeqAnimMediaPlayer* m_player = nullptr;  // not owned
  TSeqAnimListener* m_listener;             // not owned
  bool m_ignoreClicks = false;
  int32_t m_clickValue = 0;
};
