// Reads an input as a tagged 'Snd ' record, as a saved work holds one. Sound
// 1 exists; any other id, a truncated record or another tag must be refused
// (an exception or null), never a crash, a leak or a half-made handle.
#include <cstdint>
#include <memory>
#include <vector>

#include "content/kit/MemoryFetcher.h"
#include "framework/app/XSoundObject.h"
#include "framework/core/XInHandleStream.h"
#include "framework/core/XMemHandle.h"
#include "framework/core/XResourceMgr.h"
#include "framework/core/XStreamTesting.h"
#include "framework/media/XSoundRef.h"
#include "framework/media/XSoundRegistry.h"
#include "framework/media/XSoundServices.h"
#include "framework/panes/XReanimator.h"
#include "fuzz/FuzzRefusal.h"
#include "platform/Exceptions.h"
#include "platform/RiffWave.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  XRegisterChannelSoundCreators();
  XSoundObject::RegisterClass(XReanimator::GetInstance());
  auto* fetcher = new kit::MemoryFetcher;
  AddResourceFetcher(fetcher);
  const std::vector<uint8_t> samples(64, 1);
  fetcher->Add(
      kWaveSoundType, 1,
      platform::BuildWaveImage(platform::MakePcmFormat(1, 22050, 16), samples.data(), samples.size()));
  const XMemHandle handle = HandleOf(StreamBytes(data, data + size));
  try {
    XInHandleStream s(handle);
    std::unique_ptr<XSound> sound(XSoundObject::CreateFromStream(s));
    if (sound && sound->GetId() != 1) __builtin_trap();
  } catch (const CException&) {
    FuzzRefused();
  }
  XSound::DumpAllSounds();
  if (XSoundRef::CountSounds() != 0) __builtin_trap();
  RemoveAllResourceFetchers();
  return 0;
}
