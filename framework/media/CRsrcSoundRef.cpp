/*
 * Copies a sound's wave image into its own memory block, checks it once and plays it through
 * readers made for each play. Each reader locks the reference for as long as it lives, and the
 * first lock also locks the image, so purging waits until the last reader is gone. The reader also
 * carries the owning XSound as its client data, which decides who deletes that owner.
 */
#include "framework/media/CRsrcSoundRef.h"

#include <cstring>

#include "framework/core/XResource.h"
#include "framework/core/XResourceMgr.h"
#include "framework/media/CSoundChannel.h"
#include "framework/media/CSoundDevice.h"
#include "framework/media/CSoundMemReader.h"
#include "framework/media/XSound.h"
#include "framework/media/XSoundFormat.h"
#include "platform/Exceptions.h"

namespace {

XMemHandle CopyOf(const void* data, int32_t size) {
  XMemHandle copy(size);
  XLockGuard lock(copy);
  if (size > 0) std::memcpy(copy.GetData(), data, size_t(size));
  return copy;
}

// The reader of one play: it keeps the reference locked while the device
// has it, and frees the owner when the device let it go without the
// channel doing so (a play that never reached a channel object).
class ZPlayReader : public CSoundMemReader {
 public:
  ZPlayReader(const XMemHandle& data, XSound* owner, XSoundRef* ref)
      : CSoundMemReader(data, false, owner), m_ref(ref) {
    m_ref->Lock(0);
  }
  ~ZPlayReader() override {
    m_ref->Unlock();
    // XSoundChannel::OnQueueEvent clears the client data before it deletes the owner, so after a
    // normal release this deletes null. Otherwise the owner is still set and is freed here.
    delete static_cast<XSound*>(GetClientData());
  }

 private:
  XSoundRef* m_ref;
};

}  // namespace

CRsrcSoundRef::CRsrcSoundRef(XResType type, XResId id) : XSoundRef(id), m_data(GetResourceSize(type, id)) {
  {
    // The inner scope drops this lock before CheckImage takes its own.
    XLockGuard lock(m_data);
    ReadResource(type, id, m_data.GetData());
  }
  CheckImage();
}

CRsrcSoundRef::CRsrcSoundRef(XResource& resource, int32_t id) : XSoundRef(id) {
  XLockGuard lock(resource);
  m_data = CopyOf(resource.GetData(), resource.GetSize());
  CheckImage();
}

CRsrcSoundRef::CRsrcSoundRef(const XMemHandle& data, int32_t id) : XSoundRef(id) {
  XMemHandle source(data);
  XLockGuard lock(source);
  m_data = CopyOf(source.GetData(), source.GetSize());
  CheckImage();
}

void CRsrcSoundRef::CheckImage() {
  XLockGuard lock(m_data);
  platform::RiffChunk data;
  const auto* image = static_cast<const uint8_t*>(m_data.GetData());
  // A null image or a failed parse throws out of the constructor, so a constructed reference
  // always has a valid format, data size and duration.
  if (!image || platform::ParseWave(image, size_t(m_data.GetSize()), m_format, data) != 0)
    throw XRangeException("the sound is not a wave this program reads");
  m_dataBytes = int32_t(data.size);
  m_durationMs = XSoundDurationMs(m_format, m_dataBytes);
}

bool CRsrcSoundRef::CanPurge(int32_t mode) {
  // Both the reference and its block must agree.
  return XSoundRef::CanPurge(mode) && m_data.CanPurge(mode);
}

int32_t CRsrcSoundRef::GetPurgeSize() {
  return m_data.GetSize() + kObjectSize;
}

void CRsrcSoundRef::OnFirstLock(int32_t flag) {
  m_data.Lock(flag);
  XSoundRef::OnFirstLock(flag);
}

void CRsrcSoundRef::OnLastUnlock() {
  m_data.Unlock();
  XSoundRef::OnLastUnlock();
}

int32_t CRsrcSoundRef::PlayInChannel(CSoundChannel* channel, XSound* owner, bool flag, bool loop) {
  return PlayMadeReader(channel, owner, flag, loop,
                        [&]() -> CSoundReader* { return new ZPlayReader(m_data, owner, this); });
}
