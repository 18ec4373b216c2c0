#pragma once
// The small global pool of sound channels that most sound users share, and
// XSharedChannel, the handle that borrows one. A pool channel belongs to
// the handle whose ticket it carries until the pool gives it to someone
// else: the handle's own channel if it still has it, else the least
// recently used idle one, else the least recently used busy one is stolen.

#include <cstdint>

class XSound;
class XSoundChannel;
class XSharedChannel;

class XChannelPool {
 public:
  XChannelPool() = delete;

  // Grows or shrinks to n channels; growing stops at the first channel
  // that cannot be made. The size reached.
  static int32_t SetPoolSize(int32_t n);
  static int32_t GetPoolSize();
  static void DeletePool();
  static void SilenceAll();
  // On the least recently used idle channel, or a stolen one.
  static bool PlaySound(int32_t id);
  // The sound (made with new) belongs to the play.
  static bool PlaySound(XSound* sound);
  // The channel of the slot carrying the ticket (its last use now; with
  // renew the slot takes a fresh ticket), or null.
  static XSoundChannel* FindChannel(int32_t ticket, bool renew);
  // A channel for the handle (silenced when it changes hands), or null
  // when the pool is empty.
  static XSoundChannel* Acquire(XSharedChannel& handle);

  // A fresh ticket of the process-wide counter.
  static int32_t NewTicket();
};

class XSharedChannel {
 public:
  XSharedChannel() : m_ticket(XChannelPool::NewTicket()) {}

  bool Queue(int32_t id, bool loop);
  // The sound (made with new) belongs to the play, whatever the result.
  bool Queue(XSound* sound, bool loop);
  bool IsPlaying() const;
  // Silences the handle's channel if it still has one, and lets it go.
  void Stop();
  // Kept, and applied at once to a channel the handle still owns.
  void SetVolume(int32_t left, int32_t right);
  bool CanStream() const;

  int32_t GetTicket() const { return m_ticket; }
  int32_t GetLeftVolume() const { return m_left; }
  int32_t GetRightVolume() const { return m_right; }

 private:
  friend class XChannelPool;
  // The channel with the handle's volumes, or null.
  XSoundChannel* Prepare();

  int32_t m_ticket;
  uint8_t m_left = 100;
  uint8_t m_right = 100;
};
