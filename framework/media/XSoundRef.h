#pragma once
// The one shared reference of a sound id: it owns or reaches the sound's
// data and plays it on a channel. Every reference is listed in a
// process-wide map by id (entered by its constructor, left by its
// destructor); the map owns nothing. Handles (XSound) count their uses;
// at count 0 a reference is purgeable and stays cached until it is purged,
// dumped, or its fetcher goes away.

#include <cstdint>
#include <functional>
#include <vector>

#include "framework/core/XPurgeable.h"

class CSoundChannel;
class CSoundReader;
class XResourceFetcher;
class XSound;

class XSoundRef : public XPurgeable {
 public:
  static constexpr int16_t kPurgeLevel = 5;
  static constexpr int32_t kObjectSize = 28;

  // Purged (no data yet), count 0, in the map, purge level 5.
  explicit XSoundRef(int32_t id);
  ~XSoundRef() override;
  XSoundRef(const XSoundRef&) = delete;
  XSoundRef& operator=(const XSoundRef&) = delete;

  // Unlocked and nobody holds it.
  bool CanPurge(int32_t mode) override;
  int32_t GetPurgeSize() override;
  // With a count of 0 the reference deletes itself; otherwise nothing.
  void Purge() override;

  virtual int32_t GetDurationMs() = 0;
  // The fetcher the sound still reads from; null when its data is in memory.
  virtual XResourceFetcher* GetStream() = 0;
  // Plays on the channel for the owner, the sound that was queued. The
  // owner belongs to the play from here: it is deleted when the play ends,
  // and at once when the play fails. A device result code.
  virtual int32_t PlayInChannel(CSoundChannel* channel, XSound* owner, bool flag, bool loop) = 0;
  virtual void OnChannelEvent(XSound& sound, int32_t event) {}
  // The fetcher is going: stop reading from it (the reference stays).
  virtual void DropFetcher() {}

  void AddRef();
  void Release();

  int32_t GetId() const { return m_id; }
  int32_t GetRefCount() const { return m_refCount; }

  // The map's reference of the id, or null.
  static XSoundRef* Find(int32_t id);
  // Every reference of the map, in id order.
  static std::vector<XSoundRef*> GetAll();
  static int32_t CountSounds();

 protected:
  // Plays a reader made for the owner on the channel, as PlayInChannel
  // promises: a reader that cannot be made deletes the owner; without a
  // channel the reader goes again. Restores the reference either way.
  int32_t PlayMadeReader(CSoundChannel* channel, XSound* owner, bool flag, bool loop,
                         const std::function<CSoundReader*()>& makeReader);

 private:
  int32_t m_id;
  int32_t m_refCount = 0;
};

// Sounds larger than this many bytes are streamed: two stream chunks.
int32_t GetStreamingThreshold();
