/*
 * Hands each sound request straight to a static function of the channel, pool, sound or device
 * class, keeping no state between calls.
 */
#include "framework/app/XChannelMediaServices.h"

#include "framework/media/CSoundChannel.h"
#include "framework/media/CSoundDevice.h"
#include "framework/media/XChannelPool.h"
#include "framework/media/XSound.h"

void XChannelMediaServices::SetStaticNumChannels(int32_t count) {
  CSoundChannel::SetStaticNumChannels(count);
}

void XChannelMediaServices::SetPoolSize(int32_t count) {
  XChannelPool::SetPoolSize(count);
}

void XChannelMediaServices::SilencePool() {
  XChannelPool::SilenceAll();
}

void XChannelMediaServices::DeletePool() {
  XChannelPool::DeletePool();
}

void XChannelMediaServices::DumpAllSounds() {
  XSound::DumpAllSounds();
}

void XChannelMediaServices::ActivateDevice(bool active) {
  // Looked up at each call, so a device replaced since the last one is not used.
  CSoundDevice::Activate(CSoundChannel::GetStaticSoundDevice(), active);
}

XChannelMediaServices& XChannelMediaServices::Get() {
  // Built at the first call and shared by every caller until static destruction.
  static XChannelMediaServices services;
  return services;
}
