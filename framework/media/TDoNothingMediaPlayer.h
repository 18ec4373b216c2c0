#pragma once
// A timed pause as a media player: it finishes at the first timer pass at
// which its duration has passed since it began to play.

#include "framework/core/XTimer.h"
#include "framework/media/TMediaPlayer.h"

class TDoNothingMediaPlayer : public TMediaPlayer, public XTimer {
 public:
  explicit TDoNothingMediaPlayer(int32_t durationMs);

  // s32 duration, u32 weight.
  uint32_t InitFromStream(XInStream& stream, TMediaSeqResourceContext* context,
                          const TMediaSeqOptions* options) override;
  bool OnPlay() override;
  bool OnHalt() override;
  void OnTime() override;
};
