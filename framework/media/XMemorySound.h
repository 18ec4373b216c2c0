#pragma once
// Sounds held in memory as whole RIFF WAVE images (recorded voices): never
// purged, deleted when the last handle lets go. Their ids count down from
// -1 so that they never meet a resource sound's. The stream record (tag
// 'RcSd') is version 2, the image; version 1 (read only) held raw samples;
// a stream without headers holds the image alone. Records come from users'
// files: every size is checked against the stream and the format before
// anything is allocated, and a bad record is XRangeException (an unknown
// version XDomainException) with no sound made.

#include <cstdint>

#include "framework/core/XMemHandle.h"
#include "framework/core/XResType.h"
#include "framework/media/XSound.h"
#include "framework/media/XSoundRef.h"
#include "platform/RiffWave.h"

class XInStream;
class XOutStream;

// The id the next memory sound takes (-1, -2, ...).
extern int32_t gMemorySoundID;

// The 44-byte header of a mono PCM image of `sampleBytes` bytes.
XMemHandle XBuildWaveHeader(int32_t samplesPerSecond, int32_t bits, int32_t sampleBytes);

class XMemorySoundRef : public XSoundRef {
 public:
  // Raw mono samples (copied).
  XMemorySoundRef(const XMemHandle& samples, int32_t samplesPerSecond, int32_t bits);
  // The samples from `dataOffset` to the end of the handle (copied).
  XMemorySoundRef(const XMemHandle& image, int32_t dataOffset, int32_t sampleCount, int32_t samplesPerSecond,
                  int32_t bits);
  // A whole checked image (adopted as it is).
  explicit XMemorySoundRef(const XMemHandle& image);

  bool CanPurge(int32_t mode) override { return false; }
  int32_t GetPurgeSize() override { return m_image.GetSize() + kObjectSize; }
  int32_t GetDurationMs() override { return m_durationMs; }
  XResourceFetcher* GetStream() override { return nullptr; }
  // A memory reader over the whole image; the reference stays locked until
  // the device lets the reader go, and the owner goes with the reader.
  int32_t PlayInChannel(CSoundChannel* channel, XSound* owner, bool flag, bool loop) override;
  // At the last release the reference deletes itself.
  void AllowPurge() override;

  const XMemHandle& GetImage() const { return m_image; }
  int32_t GetChannels() const { return m_format.channels; }
  int32_t GetBitsPerSample() const { return m_format.bitsPerSample; }
  int32_t GetSamplesPerSecond() const { return int32_t(m_format.samplesPerSec); }
  int32_t GetSampleCount() const { return m_sampleCount; }

 protected:
  void OnFirstLock(int32_t flag) override;
  void OnLastUnlock() override;

 private:
  // Builds the image of raw samples, or checks a whole image.
  void Complete(const XMemHandle& samples, int32_t samplesPerSecond, int32_t bits);
  void Check();

  XMemHandle m_image;
  platform::WaveFormat m_format;
  int32_t m_sampleCount = 0;
  int32_t m_durationMs = 0;
};

class XMemorySound : public XSound {
 public:
  static constexpr uint32_t kClassTag = XMakeResType("RcSd");
  static constexpr uint32_t kRecordVersion = 2;

  // Raw mono samples, or the samples from an offset of an image (copied).
  XMemorySound(const XMemHandle& samples, int32_t samplesPerSecond, int32_t bits);
  XMemorySound(const XMemHandle& image, int32_t dataOffset, int32_t sampleCount, int32_t samplesPerSecond,
               int32_t bits);
  explicit XMemorySound(XInStream& s);
  // Adopts the reference (its count already counts this handle).
  explicit XMemorySound(XMemorySoundRef* adopted) : XSound(adopted) {}

  // On a throw the handle keeps the sound it had.
  void Read(XInStream& s);
  void Write(XOutStream& s) const;
  uint32_t GetClassTag() const { return kClassTag; }
  uint32_t GetStreamVersion() const { return m_version; }
  XMemorySoundRef* GetMemoryRef() const { return static_cast<XMemorySoundRef*>(GetRef()); }

  // The reference a record describes, counted once (for the handle).
  static XMemorySoundRef* ReadRef(XInStream& s, uint32_t& streamVersion);

 private:
  XMemorySound(XMemorySoundRef* adopted, uint32_t version) : XSound(adopted), m_version(version) {}
  static XMemorySound FromStream(XInStream& s);

  uint32_t m_version = XSound::kStreamVersion;
};
