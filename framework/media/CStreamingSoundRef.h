#pragma once
// Long sounds, played from their resource through a resource stream with
// two buffers of one stream chunk each: each filled buffer goes to the
// device, and each buffer the device has played is given back and the next
// chunk read into it. One stream plays at a time. The filler
// (CSoundBufferFilled) connects the stream, the channel and the device; it
// holds the queued sound while the stream plays and deletes it at the end.

#include <cstdint>
#include <deque>
#include <memory>
#include <optional>

#include "framework/core/XResType.h"
#include "framework/core/XResourceStream.h"
#include "framework/media/CSoundStreamFiller.h"
#include "framework/media/XSoundRef.h"
#include "platform/RiffWave.h"

class XResource;

class CSoundBufferFilled : public XBufferFilledFunctor, public CSoundStreamFiller {
 public:
  // The play that starts: its channel, its owner, the format and the
  // stream that reads its chunks.
  void Prepare(CSoundChannel* channel, XSound* owner, const platform::WaveFormat& format,
               XResourceStream* stream);
  // The stream filled a buffer: it goes in flight to the device. A buffer
  // refused by a device deactivated in the middle of the play is kept for
  // its reactivation (the play is frozen, not over); any other refusal
  // ends the play.
  void operator()(XStreamBuffer* buffer) override;
  // The oldest buffer in flight was played: it goes back and the next chunk
  // is read. True when nothing was in flight or kept: the stream is over.
  bool OnBufferDone() override;
  // Gives back every buffer in flight or kept, unlocks and deletes the
  // owner, stops the stream. Safe to call again.
  void Finish() override;
  // Offers the kept buffers again, in order.
  void Resume() override;

  bool IsPlaying() const { return m_owner != nullptr; }
  // The device's answer to the last buffer handed over.
  int32_t GetLastResult() const { return m_lastResult; }
  int32_t CountInFlight() const { return int32_t(m_inFlight.size()); }
  // Buffers refused by the inactive device, waiting for it.
  int32_t CountKept() const { return int32_t(m_kept.size()); }
  CSoundChannel* GetChannel() const { return m_channel; }

 private:
  // Hands the kept buffers to the device, oldest first, while it takes them.
  void Offer();

  CSoundChannel* m_channel = nullptr;
  XSound* m_owner = nullptr;
  platform::WaveFormat m_format;
  XResourceStream* m_stream = nullptr;
  std::deque<XStreamBuffer*> m_inFlight;
  std::deque<XStreamBuffer*> m_kept;
  int32_t m_lastResult = 0;
  int32_t m_accepted = 0;
};

class CStreamingSoundRef : public XSoundRef {
 public:
  // Two buffers of one stream chunk over the resource; CResourceException
  // when no fetcher has it.
  CStreamingSoundRef(XResType type, XResId id);
  CStreamingSoundRef(const XResource& resource, int32_t id);
  ~CStreamingSoundRef() override;

  bool CanPurge(int32_t mode) override { return XSoundRef::CanPurge(mode); }
  int32_t GetPurgeSize() override { return 32; }
  // The fetcher the resource comes from; null once it has gone.
  XResourceFetcher* GetStream() override;
  void OnChannelEvent(XSound& sound, int32_t event) override;
  // Ends a play under way and lets the resource go: later plays fail.
  void DropFetcher() override;

  XResourceStream* GetResourceStream() const { return m_stream.get(); }
  CSoundBufferFilled* GetFiller() const { return m_filler; }

 protected:
  void OnFirstLock(int32_t flag) override { XSoundRef::OnFirstLock(flag); }
  void OnLastUnlock() override { XSoundRef::OnLastUnlock(); }
  // Stops a play under way through the device, so that it holds no filler.
  void StopPlay();
  // A stream is there and no play of it runs.
  bool CanPlay() const;
  // The stream for a new play: a fresh one when the last play used it.
  XResourceStream& StreamForPlay();

  std::unique_ptr<XResourceStream> m_stream;
  CSoundBufferFilled* m_filler = nullptr;  // owned by the stream

 private:
  void Open(const XResource& resource);
  void MakeStream();

  std::optional<XResource> m_resource;
  XResourceFetcher* m_fetcher = nullptr;
  bool m_streamUsed = false;
};

class CWaveStreamingSoundRef : public CStreamingSoundRef {
 public:
  static constexpr int32_t kHeaderBytes = 82;

  // Reads the header; a resource that cannot be read, or a "fmt " chunk of
  // a shape that cannot be played, makes no reference.
  CWaveStreamingSoundRef(XResType type, XResId id);
  CWaveStreamingSoundRef(const XResource& resource, int32_t id);

  // Refused (1) while another stream plays, by a device that cannot
  // stream, for a sound without a format, and after its fetcher went; the
  // device's answer when it refuses the first buffer. The owner belongs to
  // the play: on any refusal it is deleted at once.
  int32_t PlayInChannel(CSoundChannel* channel, XSound* owner, bool flag, bool loop) override;
  // 0 for a sound without a format.
  int32_t GetDurationMs() override;
  void Restore() override { XSoundRef::Restore(); }

  bool HasFormat() const { return m_formatResult == 0; }
  const platform::WaveFormat& GetFormat() const { return m_format; }
  int32_t GetDataOffset() const { return m_dataOffset; }
  int32_t GetDataLength() const { return m_dataLength; }

 private:
  void ReadHeader();
  // Deletes the owner of a play that does not start.
  int32_t Refuse(XSound* owner, int32_t result);

  int32_t m_formatResult = 1;
  platform::WaveFormat m_format;
  int32_t m_dataOffset = 0;
  int32_t m_dataLength = 0;
};
