#pragma once
// One sound as a media player, on a pool channel of its own while it plays;
// a polling timer notices the end, up to one poll period late. A sound that
// cannot be found or queued finishes at once.

#include <memory>

#include "framework/core/XTimer.h"
#include "framework/media/TMediaPlayer.h"

class XSharedChannel;
class XSound;
class XSoundRef;

class TSoundMediaPlayer : public TMediaPlayer, public XTimer {
 public:
  static constexpr int32_t kDefaultPollMs = 200;

  TSoundMediaPlayer(int32_t soundId, int32_t pollMs);
  TSoundMediaPlayer(XSound* sound, bool ownsSound, int32_t pollMs);
  // Holds a reference on the sound reference while it lives.
  TSoundMediaPlayer(XSoundRef* ref, int32_t pollMs);
  ~TSoundMediaPlayer() override;

  // s32 sound id, s32 poll period (kept only when ours is not 0), u32 weight.
  uint32_t InitFromStream(XInStream& stream, TMediaSeqResourceContext* context,
                          const TMediaSeqOptions* options) override;
  bool OnPreload() override;
  bool OnPlay() override;
  bool OnHalt() override;
  void OnTime() override;

  int32_t GetSoundID() const { return m_soundId; }
  int32_t GetPollPeriod() const { return m_pollMs; }
  bool HasChannel() const { return m_channel != nullptr; }

 private:
  // A new sound on what the player was given; throws for an unknown id.
  XSound* MakeSound() const;

  int32_t m_soundId = 0;
  XSound* m_sound = nullptr;
  XSoundRef* m_ref = nullptr;
  std::unique_ptr<XSharedChannel> m_channel;
  bool m_ownsSound = false;
  int32_t m_pollMs;
};
