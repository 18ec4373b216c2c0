#include "framework/media/XSoundRef.h"

#include "framework/core/XSortedList.h"
#include "framework/media/CMilesSound.h"
#include "framework/media/CSoundChannel.h"
#include "framework/media/CSoundDevice.h"
#include "platform/Exceptions.h"
#include "platform/Trace.h"

namespace {

// Made before the first sound and kept to the end: references still cached
// at exit leave it without touching a destroyed map.
XMap<int32_t, XSoundRef*>& SoundMap() {
  static auto* map = new XMap<int32_t, XSoundRef*>;
  return *map;
}

}  // namespace

XSoundRef::XSoundRef(int32_t id) : XPurgeable(true), m_id(id) {
  SoundMap().Insert(m_id, this);
  SetPurgeLevel(kPurgeLevel);
}

XSoundRef::~XSoundRef() {
  XSoundRef** entry = SoundMap().Lookup(m_id);
  if (entry && *entry == this) SoundMap().RemoveKey(m_id);
}

bool XSoundRef::CanPurge(int32_t mode) {
  return XPurgeable::CanPurge(mode) && m_refCount == 0;
}

int32_t XSoundRef::GetPurgeSize() {
  return kObjectSize;
}

void XSoundRef::Purge() {
  if (m_refCount != 0) return;
  XPurgeable::Purge();
  delete this;
}

void XSoundRef::AddRef() {
  if (++m_refCount == 1) PreventPurge();
  // The pair nests to nothing and stamps the last use.
  PreventPurge();
  AllowPurge();
}

void XSoundRef::Release() {
  if (--m_refCount == 0) AllowPurge();
}

XSoundRef* XSoundRef::Find(int32_t id) {
  XSoundRef** entry = SoundMap().Lookup(id);
  return entry ? *entry : nullptr;
}

std::vector<XSoundRef*> XSoundRef::GetAll() {
  std::vector<XSoundRef*> all;
  auto& map = SoundMap();
  all.reserve(size_t(map.GetCount()));
  for (ZRBNode* node = map.First(); node;) all.push_back(map.GetNext(node).value);
  return all;
}

int32_t XSoundRef::CountSounds() {
  return SoundMap().GetCount();
}

int32_t GetStreamingThreshold() {
  return 2 * CMilesSound::GetStreamChunkSize();
}

namespace {
// The device's flag for a play that came through a channel's queue.
constexpr uint32_t kPlayFlag = 1;
}  // namespace

int32_t XSoundRef::PlayMadeReader(CSoundChannel* channel, XSound* owner, bool flag, bool loop,
                                  const std::function<CSoundReader*()>& makeReader) {
  int32_t result = sound_result::kFailed;
  CSoundReader* reader = nullptr;
  try {
    reader = makeReader();
  } catch (const CException&) {
    delete owner;
  }
  if (reader) {
    const uint32_t flags = (flag ? kPlayFlag : 0) | (loop ? kPlayLoop : 0);
    result = channel ? channel->Play(reader, flags) : sound_result::kBadChannel;
    if (!channel) delete reader;
    if (result == 0) XTrace("XSound", "Sound %ld started.\n", long{GetId()});
  }
  Restore();
  return result;
}
