// Feeds arbitrary bytes to the sound references as a sound resource of each
// type: a reference is made only from a header whose sizes and shape hold,
// and its duration never divides by a bad field. The streaming reader sees
// the same bytes as a streamed resource of any size.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "content/kit/MemoryFetcher.h"
#include "framework/core/XResource.h"
#include "framework/core/XResourceMgr.h"
#include "framework/media/CRsrcSoundRef.h"
#include "framework/media/CStreamingSoundRef.h"
#include "framework/media/XSound.h"
#include "framework/media/XSoundRegistry.h"
#include "framework/media/XSoundServices.h"
#include "fuzz/FuzzRefusal.h"
#include "platform/Exceptions.h"

namespace {

constexpr XResId kId = 1;

// Whether the sound was made.
bool TryWhole() {
  bool made = false;
  try {
    XSound sound(kId);
    (void)sound.GetDurationMs();
    made = true;
  } catch (const CException&) {
  }
  XSound::DumpAllSounds();
  return made;
}

void TryStream() {
  try {
    XResource resource(kStreamedWaveType, kId);
    CWaveStreamingSoundRef ref(resource, kId);
    (void)ref.GetDurationMs();
    if (ref.GetDataOffset() < 0 || ref.GetDataOffset() > ref.GetResourceStream()->GetSize()) __builtin_trap();
  } catch (const CException&) {
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  XRegisterChannelSoundCreators();
  XRegisterStreamedWaveCreator();
  // Each type reads its own form; refused when no type makes a sound.
  bool made = false;
  for (XResType type : {kStreamedWaveType, kImaSoundType, kWaveSoundType}) {
    auto* fetcher = new kit::MemoryFetcher;
    AddResourceFetcher(fetcher);
    fetcher->Add(type, kId, std::vector<uint8_t>(data, data + size));
    made = TryWhole() || made;
    if (type == kStreamedWaveType && size > 0) TryStream();
    RemoveAllResourceFetchers();
  }
  return made ? 0 : FuzzRefused();
}
