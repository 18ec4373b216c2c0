/*
 * Fires at random intervals and plays a one-player media sequence on an animation it does not own.
 * OnTime chooses between the normal and the alternate sequence by counting normal plays up to a
 * target, then draws the next period and calls Play.
 */
#include "screens/ZIdleTimer.h"

#include <memory>

#include "framework/core/XClock.h"
#include "framework/core/XRandom.h"
#include "framework/media/TMediaCenter.h"
#include "framework/media/TMediaGroup.h"
#include "framework/media/TMediaSeqActMsgListener.h"
#include "framework/media/TMediaSequence.h"
#include "framework/media/TSeqAnimMediaPlayer.h"
#include "framework/media/TSequenceAnimation.h"

ZIdleTimer::ZIdleTimer(int32_t period, TSequenceAnimation* animation, int32_t sequence, int32_t alternate)
    : XTimer(period, true),
      m_animation(animation),
      m_sequence(sequence),
      m_alternate(alternate),
      m_target(int16_t(XRandom(3))) {}

void ZIdleTimer::Start() {
  SetLastTime(int32_t(XGetMilliseconds()));
  XTimer::Start();
}

void ZIdleTimer::Stop() {
  XTimer::Stop();
  if (m_animation && m_animation->IsRunning()) m_animation->Finish();
}

void ZIdleTimer::OnTime() {
  // Returns before the count and the period change, so a skipped firing is simply tried again one
  // period later.
  if (!m_animation || m_animation->IsRunning()) return;
  int32_t chosen = m_sequence;
  // With a target of 2, two normal plays bring the count to 2 and the third firing plays the
  // alternate. A starting target of 0 makes the very first play an alternate.
  if (m_alternate > 0 && m_count == m_target) {
    m_count = 0;
    m_target = int16_t(XRandomRange(2, 6));
    chosen = m_alternate;
  } else {
    ++m_count;
  }
  SetPeriod(XRandomRange(kMinPeriod, kMaxPeriod));
  Play(chosen);
}

void ZIdleTimer::Play(int32_t sequence) {
  auto player = std::make_unique<TSeqAnimMediaPlayer>(m_animation, false, false);
  player->AddANIM(sequence);
  auto group = std::make_unique<TMediaGroup>();
  group->AppendPlayer(player.release());
  auto media = std::make_unique<TMediaSequence>(0);
  media->AddGroup(group.release());
  auto listener = std::make_unique<TMediaSeqActMsgListener>(kSequenceMask, kSequenceMask, 0);
  StartMediaSequence(media.release(), 0, listener.release(), true, true);
}
