#pragma once
// The light handle on the shared sound of an id, kept and passed around by
// the code that plays sounds. Copies share the reference. Its stream record
// (class tag 'Snd ') is the u32 stream version and the id as an s32; the
// tagged record is read through the class registry above this layer.

#include <cstdint>

#include "framework/core/XResType.h"

class CSoundChannel;
class CSoundStreamFiller;
class XInStream;
class XOutStream;
class XResourceFetcher;
class XSoundRef;

class XSound {
 public:
  static constexpr uint32_t kClassTag = XMakeResType("Snd ");
  static constexpr uint32_t kStreamVersion = 1;

  // The map's reference of the id, or one the creators make;
  // CResourceException when none can be found or made.
  explicit XSound(int32_t id);
  XSound(const XSound& other);
  // Adopts the reference as it is (its count already counts this handle).
  explicit XSound(XSoundRef* adopted);
  // Reads the record; an id that no fetcher holds throws and makes nothing.
  explicit XSound(XInStream& s);
  XSound& operator=(const XSound& other);
  ~XSound();

  // Reads the record into this handle; on a throw the handle keeps the
  // reference it had.
  void Read(XInStream& s);
  void Write(XOutStream& s) const;
  uint32_t GetStreamVersion() const { return m_streamVersion; }
  uint32_t GetClassTag() const { return kClassTag; }

  int32_t GetId() const;
  XSoundRef* GetRef() const { return m_ref; }
  // Locked, the reference holds its data.
  void Lock();
  void Unlock();
  // Loads the data now; failures are traced.
  void Preload();
  // The owner belongs to the play (see XSoundRef::PlayInChannel).
  int32_t PlayInChannel(CSoundChannel* channel, XSound* owner, bool flag, bool loop);
  void OnChannelEvent(int32_t event);
  int32_t GetDurationMs() const;

  // Set by a streaming reference while this sound streams.
  CSoundStreamFiller* GetStreamFiller() const { return m_filler; }
  void SetStreamFiller(CSoundStreamFiller* filler) { m_filler = filler; }

  static bool IsSoundCached(int32_t id);
  static void PreloadSound(int32_t id);
  // Deletes every reference no handle holds; a module's close calls it.
  static void DumpAllSounds();
  // Part of a fetcher's end (null: every fetcher): deletes the unreferenced
  // sounds that read from it and makes the referenced ones stop reading.
  static void DropSoundsOfFetcher(XResourceFetcher* fetcher);

 private:
  // The reference of the id, counted.
  static XSoundRef* Take(int32_t id);
  static int32_t ReadId(XInStream& s, uint32_t& version);

  XSoundRef* m_ref = nullptr;
  CSoundStreamFiller* m_filler = nullptr;
  uint32_t m_streamVersion = kStreamVersion;
};
