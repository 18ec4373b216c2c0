/*
 * Keeps the preloaded and playing state of a player and links its virtual hooks to its set: OnPlay
 * is asked only after a successful preload, and ends and marks go up to the set, if there is one.
 */
#include "framework/media/TMediaPlayer.h"

#include "framework/media/TMediaSet.h"
#include "platform/Trace.h"

void TMediaPlayer::HandlePreload() {
  m_preloaded = OnPreload();
}

void TMediaPlayer::HandlePlay() {
  if (m_preloaded && OnPlay()) {
    m_playing = true;
    return;
  }
  OnFinished();
}

void TMediaPlayer::Abandon() {
  if (IsPlaying())
    OnHalt();
  else if (m_preloaded)
    OnUnload();
}

void TMediaPlayer::HandleHalt() {
  Abandon();
  m_playing = m_preloaded = false;
}

void TMediaPlayer::HandleFlush(ZMediaSeqFlushList& list, bool skipOwnedAnimations) {
  Abandon();
  OnFlush(list, skipOwnedAnimations);
  m_playing = m_preloaded = false;
}

uint32_t TMediaPlayer::InitFromStream(XInStream&, TMediaSeqResourceContext*, const TMediaSeqOptions*) {
  XTrace("MediaSeqVerbose", "Classes must override InitFromStream\n");
  return 0;
}

void TMediaPlayer::OnFinished() {
  // Cleared before the report, so that a replay begun from inside it is not undone afterwards.
  m_playing = m_preloaded = false;
  if (m_set) m_set->HandlePlayerFinished(this);
}

void TMediaPlayer::OnMark(int32_t mark) {
  if (m_set) m_set->HandlePlayerMark(this, mark);
}
