#pragma once
// A sound whose whole RIFF WAVE image is held in memory, read once from its
// resource and shared by every handle. The image is checked when it is
// read: a "fmt " chunk of a playable shape and a "data" chunk, or
// XRangeException and no reference. While a play of it runs, the
// reference stays locked, so the data the device reads cannot be purged.

#include <cstdint>

#include "framework/core/XMemHandle.h"
#include "framework/core/XResType.h"
#include "framework/media/XSoundRef.h"
#include "platform/RiffWave.h"

class XResource;

class CRsrcSoundRef : public XSoundRef {
 public:
  // Reads the resource through the fetcher chain (CResourceException when
  // no fetcher has it).
  CRsrcSoundRef(XResType type, XResId id);
  // A copy of an open resource's data.
  CRsrcSoundRef(XResource& resource, int32_t id);
  // A copy of the block.
  CRsrcSoundRef(const XMemHandle& data, int32_t id);

  bool CanPurge(int32_t mode) override;
  int32_t GetPurgeSize() override;
  XResourceFetcher* GetStream() override { return nullptr; }
  // From the checked "fmt " chunk: right for stereo and ADPCM too.
  int32_t GetDurationMs() override { return m_durationMs; }
  // A memory reader over the image whose client is the owner; the device
  // reports it started, finished and released, and the channel deletes
  // the owner at the release. A failed play has deleted the owner.
  int32_t PlayInChannel(CSoundChannel* channel, XSound* owner, bool flag, bool loop) override;

  const platform::WaveFormat& GetFormat() const { return m_format; }
  int32_t GetDataBytes() const { return m_dataBytes; }

 protected:
  void OnFirstLock(int32_t flag) override;
  void OnLastUnlock() override;

 private:
  void CheckImage();

  XMemHandle m_data;
  platform::WaveFormat m_format;
  int32_t m_dataBytes = 0;
  int32_t m_durationMs = 0;
};

class CWaveSoundRef : public CRsrcSoundRef {
 public:
  using CRsrcSoundRef::CRsrcSoundRef;
};

class CIMASoundRef : public CRsrcSoundRef {
 public:
  using CRsrcSoundRef::CRsrcSoundRef;
};
