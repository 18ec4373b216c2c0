/*
 * Implements a handle to a shared, reference-counted sound: handles with the same id point to one
 * XSoundRef, which does the locking, playing and timing. Each handle owns one reference, gained
 * through Take(), copying or adoption and given back on destruction or replacement. Refs whose
 * count is 0 can remain listed until one of the two sweeps at the end deletes them.
 */
#include "framework/media/XSound.h"

#include "framework/core/XInStream.h"
#include "framework/core/XOutStream.h"
#include "framework/core/XResourceHooks.h"
#include "framework/media/XSoundRef.h"
#include "framework/media/XSoundRegistry.h"
#include "platform/Exceptions.h"
#include "platform/Trace.h"

// Finds the ref for the id or makes it, and returns it with one reference added that the caller
// must release. Throws instead of returning null.
XSoundRef* XSound::Take(int32_t id) {
  XSoundRef* ref = XSoundRef::Find(id);
  if (!ref) {
    // A sound may stream from any fetcher, so every fetcher's end must
    // sweep the sounds.
    XSetFetcherSweepHook(XFetcherSweep::sounds, &XSound::DropSoundsOfFetcher);
    ref = XMakeSoundRef(id);
    if (!ref) throw CResourceException();
  }
  ref->AddRef();
  return ref;
}

int32_t XSound::ReadId(XInStream& s, uint32_t& version) {
  version = s.ReadULong();
  return s.ReadLong();
}

XSound::XSound(int32_t id) : m_ref(Take(id)) {}

XSound::XSound(const XSound& other) : m_ref(other.m_ref) {
  m_ref->AddRef();
}

// Takes over the caller's reference, so nothing is added to the count here.
XSound::XSound(XSoundRef* adopted) : m_ref(adopted) {}

XSound::XSound(XInStream& s) {
  const int32_t id = ReadId(s, m_streamVersion);
  m_ref = Take(id);
}

XSound& XSound::operator=(const XSound& other) {
  if (other.m_ref == m_ref) return *this;
  other.m_ref->AddRef();
  m_ref->Release();
  m_ref = other.m_ref;
  return *this;
}

XSound::~XSound() {
  if (m_ref) m_ref->Release();
}

void XSound::Read(XInStream& s) {
  uint32_t version = 0;
  const int32_t id = ReadId(s, version);
  // Taken before the old ref is released: if reading or Take() throws, the handle keeps its sound
  // and version.
  XSoundRef* ref = Take(id);
  m_ref->Release();
  m_ref = ref;
  m_streamVersion = version;
}

void XSound::Write(XOutStream& s) const {
  s.WriteULong(m_streamVersion);
  s.WriteLong(GetId());
}

int32_t XSound::GetId() const {
  return m_ref->GetId();
}

void XSound::Lock() {
  m_ref->Lock(0);
}

void XSound::Unlock() {
  m_ref->Unlock();
}

void XSound::Preload() {
  // Locking and unlocking at once is the whole preload; a failure is only traced, so the caller
  // does not learn of it.
  try {
    Lock();
    Unlock();
  } catch (const CException&) {
    XTrace("XException", "XSound::Preload() caught unknown exception (id = %ld)\n", long{GetId()});
  }
}

int32_t XSound::PlayInChannel(CSoundChannel* channel, XSound* owner, bool flag, bool loop) {
  return m_ref->PlayInChannel(channel, owner, flag, loop);
}

void XSound::OnChannelEvent(int32_t event) {
  m_ref->OnChannelEvent(*this, event);
}

int32_t XSound::GetDurationMs() const {
  return m_ref->GetDurationMs();
}

bool XSound::IsSoundCached(int32_t id) {
  return XSoundRef::Find(id) != nullptr;
}

void XSound::PreloadSound(int32_t id) {
  try {
    // The constructor can throw before Preload() gets to its own handler, hence the second one
    // here.
    XSound(id).Preload();
  } catch (const CException&) {
    XTrace("XException", "XSound::PreloadSound() caught unknown exception (id = %ld)\n", long{id});
  }
}

void XSound::DumpAllSounds() {
  for (XSoundRef* ref : XSoundRef::GetAll()) {
    if (ref->GetRefCount() == 0) {
      delete ref;
      continue;
    }
    XTrace("XWarning", "XSound::DumpAllSounds(): sound %d still refcounted\n", ref->GetId());
  }
}

void XSound::DropSoundsOfFetcher(XResourceFetcher* fetcher) {
  for (XSoundRef* ref : XSoundRef::GetAll()) {
    // A null fetcher matches every sound.
    if (fetcher && ref->GetStream() != fetcher) continue;
    if (ref->GetRefCount() == 0) {
      XTrace("XWarning", "Dumping sound #%d because fetcher was deleted\n", ref->GetId());
      delete ref;
      continue;
    }
    XTrace("XWarning", "Deleting a fetcher with referenced sound (#%d)!\n", ref->GetId());
    // Handles still point to this ref, so it cannot be deleted; it is only cut off from the
    // fetcher.
    ref->DropFetcher();
  }
}
