/*
 * Plays a sound on a shared channel and polls that channel with its own timer until it falls
 * silent. Each play makes a fresh XSound from the reference, the given sound or the id, in that
 * order. Failing to make or queue it returns false before the timer starts.
 */
#include "framework/media/TSoundMediaPlayer.h"

#include "framework/core/XInStream.h"
#include "framework/media/XChannelPool.h"
#include "framework/media/XSound.h"
#include "framework/media/XSoundRef.h"
#include "platform/Exceptions.h"
#include "platform/Trace.h"

TSoundMediaPlayer::TSoundMediaPlayer(int32_t soundId, int32_t pollMs)
    : XTimer(0, true), m_soundId(soundId), m_pollMs(pollMs) {}

TSoundMediaPlayer::TSoundMediaPlayer(XSound* sound, bool ownsSound, int32_t pollMs)
    : XTimer(0, true), m_sound(sound), m_ownsSound(ownsSound), m_pollMs(pollMs) {}

TSoundMediaPlayer::TSoundMediaPlayer(XSoundRef* ref, int32_t pollMs)
    : XTimer(0, true), m_ref(ref), m_pollMs(pollMs) {
  if (m_ref) m_ref->AddRef();
}

TSoundMediaPlayer::~TSoundMediaPlayer() {
  // The channel is stopped before the reference and the owned sound it may be playing from are let
  // go.
  OnHalt();
  if (m_ref) m_ref->Release();
  if (m_ownsSound) delete m_sound;
}

uint32_t TSoundMediaPlayer::InitFromStream(XInStream& stream, TMediaSeqResourceContext*,
                                           const TMediaSeqOptions*) {
  m_soundId = stream.ReadLong();
  const int32_t poll = stream.ReadLong();
  // The period is read even when it is not kept, because the weight follows it in the stream.
  if (m_pollMs != 0) m_pollMs = poll;
  return stream.ReadULong();
}

XSound* TSoundMediaPlayer::MakeSound() const {
  if (m_ref) {
    // This extra reference goes with the new sound; the player's own is released in its
    // destructor.
    m_ref->AddRef();
    return new XSound(m_ref);
  }
  if (m_sound) return new XSound(*m_sound);
  return new XSound(m_soundId);
}

bool TSoundMediaPlayer::OnPreload() {
  try {
    if (m_sound) {
      m_sound->Preload();
      return true;
    }
    std::unique_ptr<XSound> temporary(MakeSound());
    temporary->Preload();
    return true;
  } catch (const CException&) {
    XTrace("SoundMediaPlayer", "sound %d cannot be preloaded\n", m_soundId);
    return false;
  }
}

bool TSoundMediaPlayer::OnPlay() {
  XSound* sound = nullptr;
  try {
    sound = MakeSound();
  } catch (const CException&) {
    XTrace("SoundMediaPlayer", "sound %d cannot be found\n", m_soundId);
    return false;
  }
  m_channel = std::make_unique<XSharedChannel>();
  if (!m_channel->Queue(sound, false)) {
    XTrace("SoundMediaPlayer", "sound %d cannot be queued\n", m_soundId);
    m_channel.reset();
    return false;
  }
  SetPeriod(m_pollMs);
  Start();
  return true;
}

void TSoundMediaPlayer::OnTime() {
  if (!m_channel || m_channel->IsPlaying()) return;
  // The channel is dropped and the timer stopped before the finish is reported, so a later poll
  // cannot report it again.
  OnHalt();
  OnFinished();
}

bool TSoundMediaPlayer::OnHalt() {
  // Halting twice does no harm, as the destructor needs after an earlier halt.
  if (m_channel) {
    if (m_channel->IsPlaying()) m_channel->Stop();
    m_channel.reset();
  }
  Stop();
  return true;
}
