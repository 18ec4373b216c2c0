/*
 * Waits by running a timer while it plays: the first firing stops the timer and reports the
 * finish, whereas a halt stops it without a report.
 */
#include "framework/media/TDoNothingMediaPlayer.h"

#include "framework/core/XClock.h"
#include "framework/core/XInStream.h"

TDoNothingMediaPlayer::TDoNothingMediaPlayer(int32_t durationMs) : XTimer(durationMs, true) {}

uint32_t TDoNothingMediaPlayer::InitFromStream(XInStream& stream, TMediaSeqResourceContext*,
                                               const TMediaSeqOptions*) {
  SetPeriod(stream.ReadLong());
  return stream.ReadULong();
}

bool TDoNothingMediaPlayer::OnPlay() {
  // Measures the period from this play, not from an earlier one.
  SetLastTime(XGetMilliseconds());
  Start();
  return true;
}

bool TDoNothingMediaPlayer::OnHalt() {
  Stop();
  return true;
}

void TDoNothingMediaPlayer::OnTime() {
  Stop();
  OnFinished();
}
