/*
 * Binds channel objects to device channels through one table, where an object's index is its
 * channel number and null marks a free one. The device must be set first, then the channel count,
 * and only then can channels be made. Plays go down to the device with the object's number; events
 * come back through OnDeviceEvent, which finds the object by number. XSoundChannel uses the
 * release event to delete the XSound behind the finished reader.
 */
#include "framework/media/CSoundChannel.h"

#include <algorithm>

#include "framework/media/CSoundDevice.h"
#include "framework/media/CSoundReader.h"
#include "framework/media/XSound.h"
#include "framework/media/XSoundServices.h"
#include "platform/Exceptions.h"
#include "platform/Trace.h"

namespace {

constexpr uint32_t kChannelStreamCapability = 0x10;

std::vector<CSoundChannel*>& Table() {
  static std::vector<CSoundChannel*> table;
  return table;
}

[[noreturn]] void Refuse(const char* why) {
  XTrace("XException", "%s\n", why);
  throw CUserException();
}

}  // namespace

void CSoundChannel::SetStaticSoundDevice(CSoundDevice* device) {
  // A device hears of the channel layer once.
  if (device && device != CSoundDevice::GetChannelDevice()) device->AddClient(&CSoundChannel::OnDeviceEvent);
  CSoundDevice::SetChannelDevice(device);
}

CSoundDevice* CSoundChannel::GetStaticSoundDevice() {
  return CSoundDevice::GetChannelDevice();
}

void CSoundChannel::SetStaticNumChannels(int32_t n) {
  CSoundDevice* device = GetStaticSoundDevice();
  if (!device) Refuse("call SetStaticSoundDevice() first!");
  int32_t maximum = 0;
  // Only the result matters here: the maximum is not compared with n, and refusing a count is left
  // to SetNumChannels.
  if (device->GetMaxNumChannels(maximum) != 0) Refuse("CSoundChannel: the device has no channels");
  if (device->SetNumChannels(n) != 0) Refuse("CSoundChannel: the device refused the channel count");
  // Clears the entries of existing objects too, which then get no more events. A negative n leaves
  // an empty table.
  Table().assign(size_t(std::max(n, 0)), nullptr);
}

int32_t CSoundChannel::GetStaticNumChannels() {
  return int32_t(Table().size());
}

CSoundChannel* CSoundChannel::GetChannel(int32_t i) {
  if (i < 0 || size_t(i) >= Table().size()) return nullptr;
  return Table()[size_t(i)];
}

CSoundChannel::CSoundChannel() {
  if (!GetStaticSoundDevice()) Refuse("call SetStaticSoundDevice() first!");
  if (Table().empty()) Refuse("call SetStaticNumChannels() first!");
  auto& table = Table();
  // Searches from the top: with eight free entries the first object gets channel 7, the next 6.
  for (size_t i = table.size(); i-- > 0;) {
    if (table[i]) continue;
    table[i] = this;
    m_channel = int32_t(i);
    return;
  }
  XTrace("XException", "CSoundChannel::CSoundChannel(): exceeded the number of channels (%d)!\n",
         int(table.size()));
  throw CUserException();
}

CSoundChannel::~CSoundChannel() {
  // The derived part is already destroyed, so a release event raised by this call reaches the
  // empty base OnQueueEvent. The owner then stays in the reader, and ZPlayReader's destructor
  // frees it.
  if (CSoundDevice* device = GetStaticSoundDevice()) device->Silence(m_channel);
  // The table may have been resized since, so the entry is cleared only if it still holds this
  // object.
  if (GetChannel(m_channel) == this) Table()[size_t(m_channel)] = nullptr;
}

int32_t CSoundChannel::Play(CSoundReader* reader, uint32_t flags) {
  CSoundDevice* device = GetStaticSoundDevice();
  if (!device || m_channel < 0) {
    delete reader;
    return sound_result::kBadChannel;
  }
  return device->Play(reader, m_channel, flags);
}

void CSoundChannel::Silence() {
  if (CSoundDevice* device = GetStaticSoundDevice(); device && m_channel >= 0) device->Silence(m_channel);
}

int32_t CSoundChannel::IsPlaying() {
  CSoundDevice* device = GetStaticSoundDevice();
  return device ? device->IsChannelPlaying(m_channel) : 0;
}

int32_t CSoundChannel::SetVolume(int32_t left, int32_t right) {
  m_left = left;
  m_right = right;
  CSoundDevice* device = GetStaticSoundDevice();
  if (!device) return sound_result::kBadChannel;
  // Left 100 and right 50 give volume 100 and pan -5000, towards the left. This call's result is
  // dropped.
  device->SetChannelVolume(m_channel, std::max(left, right));
  return device->SetChannelPan(m_channel, right * 100 - left * 100);
}

void CSoundChannel::OnDeviceEvent(CSoundReader* reader, int32_t channel, int32_t event) {
  int32_t first = 0, last = 0;
  // One event may cover a range of channels, both ends included. Numbers without an object, such
  // as the spare sample's, give null and are skipped.
  CSoundDevice::GetChannelRange(channel, GetStaticNumChannels(), first, last);
  for (int32_t i = first; i <= last; ++i)
    if (CSoundChannel* object = GetChannel(i)) object->OnQueueEvent(reader, event);
}

XSoundChannel::XSoundChannel() {
  XRegisterChannelSoundCreators();
}

void XSoundChannel::OnQueueEvent(CSoundReader* reader, int32_t event) {
  if (event != sound_event::kReleased || !reader) return;
  auto* sound = static_cast<XSound*>(reader->GetClientData());
  if (!sound) return;
  // Must come before the delete: the reader's destructor deletes whatever owner it still finds,
  // which would free the sound twice.
  reader->SetClientData(nullptr);
  delete sound;
}

bool XSoundChannel::Queue(int32_t id, bool loop) {
  XSound* sound = nullptr;
  try {
    sound = new XSound(id);
  } catch (const CException&) {
    XTrace("XException", "XSoundChannel::Queue(%ld, bool) caught an unknown exception.\n", long{id});
    return false;
  }
  return Queue(sound, loop);
}

bool XSoundChannel::Queue(XSound* sound, bool loop) {
  if (!sound) return false;
  // A failed play has already deleted the sound, so it must not be touched here.
  if (sound->PlayInChannel(this, sound, true, loop) != 0) return false;
  // The device sets a sample up afresh for each sound: the channel's
  // volumes carry over to it.
  SetVolume(GetLeftVolume(), GetRightVolume());
  return true;
}

bool XSoundChannel::CanStream() const {
  CSoundDevice* device = GetStaticSoundDevice();
  // CMilesSound's 0x16FF contains this bit, CNoSound's 0x1000 does not.
  return device && (device->GetCapabilities() & kChannelStreamCapability) != 0;
}

void XSoundChannel::SetGlobalVolume(int32_t percent) {
  if (CSoundDevice::SetWaveVolume(XPoint(percent, percent)) != 0)
    XTrace("XSound", "XSoundChannel::SetGlobalVolume() failed.\n");
}

int32_t XSoundChannel::GetGlobalVolume() {
  XPoint volume;
  if (CSoundDevice::GetWaveVolume(volume) != 0) {
    XTrace("XSound", "XSoundChannel::GetGlobalVolume() failed.\n");
    return 0;
  }
  // The mean of both sides: 50 and 100 give 75.
  return (volume.x + volume.y) / 2;
}
