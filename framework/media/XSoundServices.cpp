/*
 * Connects the sound cache to the resource system: creators per sound type, a service for the
 * sound members of sets, and the sweep at a fetcher's end. A creator is chosen by resource type
 * and returns a new reference, which enters the sound map by its constructor. Set members go
 * through XSound handles and the same map.
 */
#include "framework/media/XSoundServices.h"

#include "framework/core/XAnimSet.h"
#include "framework/core/XResourceHooks.h"
#include "framework/core/XResourceMgr.h"
#include "framework/media/CRsrcSoundRef.h"
#include "framework/media/CStreamingSoundRef.h"
#include "framework/media/XSound.h"
#include "framework/media/XSoundRegistry.h"
#include "platform/Exceptions.h"
#include "platform/Trace.h"

namespace {

// Registering appends, so without this test a repeated call would add the pair again.
void RegisterOnce(XResType type, XSoundCreator creator) {
  if (!XIsSoundTypeRegistered(type)) XRegisterSoundCreator(type, creator);
}

class ZSoundSetService : public XSetMemberService {
 public:
  bool IsMemberReady(XResType, XResId id) override { return XSound::IsSoundCached(id); }
  void PreloadMember(XResType, XResId id) override { XSound::PreloadSound(id); }
  void AcquireMember(XResType, XResId id) override {
    XSound sound(id);
    sound.Preload();
    // The local handle's count ends with this function, so this separate hold keeps the reference
    // from being purged until ReleaseMember.
    sound.GetRef()->PreventPurge();
  }
  void ReleaseMember(XResType, XResId id) override {
    // Looks in the map only: a sound that is already gone is not made again just to be released.
    if (XSoundRef* ref = XSoundRef::Find(id)) ref->AllowPurge();
  }
};

ZSoundSetService& SetService() {
  static ZSoundSetService service;
  return service;
}

}  // namespace

XSoundRef* XMakeStreamedWaveRef(XResType type, XResId id) {
  const int32_t size = GetResourceSize(type, id);
  // The size is that of the whole resource, header included; exactly the threshold still stays in
  // memory.
  if (size > GetStreamingThreshold()) return new CWaveStreamingSoundRef(type, id);
  return new CWaveSoundRef(type, id);
}

XSoundRef* XMakeImaSoundRef(XResType type, XResId id) {
  return new CIMASoundRef(type, id);
}

XSoundRef* XMakeWaveSoundRef(XResType type, XResId id) {
  try {
    return new CWaveSoundRef(type, id);
  } catch (const CException&) {
    XTrace("XException", "XMakeWaveSoundRef: sound %ld could not be made\n", long{id});
    // XMakeSoundRef turns this null into a CResourceException.
    return nullptr;
  }
}

void XRegisterStreamedWaveCreator() {
  RegisterOnce(kStreamedWaveType, &XMakeStreamedWaveRef);
}

void XRegisterChannelSoundCreators() {
  RegisterOnce(kImaSoundType, &XMakeImaSoundRef);
  RegisterOnce(kWaveSoundType, &XMakeWaveSoundRef);
}

void XInstallSoundServices() {
  XRegisterStreamedWaveCreator();
  XInstallSoundSetService(&SetService());
  XSetFetcherSweepHook(XFetcherSweep::sounds, &XSound::DropSoundsOfFetcher);
}

void XRemoveSoundServices() {
  XInstallSoundSetService(nullptr);
}
