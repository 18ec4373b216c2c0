/*
 * Passes the event codes of a sequence animation on to an optional listener and to the media
 * player that holds it. Codes above 0 are cues and go to both; the player also hears when nothing
 * is left and when the animation has finished. A click goes to the player alone.
 */
#include "framework/media/TSequenceAnimation.h"

#include "framework/media/TSeqAnimMediaPlayer.h"

TSequenceAnimation::TSequenceAnimation(XAnimationLayer* container, int32_t trackCount, int32_t userWord,
                                       TSeqAnimListener* listener)
    : XSequenceAnimation(container, trackCount), m_listener(listener) {
  SetData(userWord);
}

void TSequenceAnimation::OnEvent(int32_t code) {
  if (code > 0) {
    // The listener goes first and m_player is read after it returns. A listener may therefore take
    // the player away, but it must not delete the animation.
    if (m_listener) m_listener->OnCue(this, code);
    if (m_player) m_player->HandleSequenceMark(code);
    return;
  }
  switch (code) {
    case kStarted:
      if (m_listener) m_listener->OnStarted(this);
      return;
    case kStopped:
      if (m_listener) m_listener->OnStopped(this);
      return;
    case kSequenceEnded:
      if (m_listener) m_listener->OnSequenceEnd(this);
      return;
    case kNothingLeft:
      if (m_listener) m_listener->OnRanOut(this);
      if (m_player) m_player->HandleSequenceFinished();
      return;
    case kFinished:
      if (m_listener) m_listener->OnFinished(this);
      if (m_player) m_player->HandleSequenceFlushed();
      return;
    default:
      return;
  }
}

bool TSequenceAnimation::HandleMouseDown(const XEvent&) {
  if (!m_player || m_ignoreClicks) return false;
  m_player->ReportToSet(this, m_clickValue);
  return true;
}

bool TSequenceAnimation::FlushQueueIfIdle() {
  if (IsRunning()) return true;
  ClearQueue();
  return false;
}

void TSequenceAnimation::ClearTrackSprites() {
  for (int32_t i = 0; i < GetTrackCount(); ++i) GetTrack(i)->SetSpriteID(0);
}
