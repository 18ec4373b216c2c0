/*
 * Passes play, track and volume calls to the one drive in g_drive, turning its states into
 * single-bit flags and scaling its volumes. Open fills g_drive from the installed opener, or from
 * the track folder when there is none. A new disc folder matters only to a later Open that finds
 * no drive open.
 */
#include "framework/media/XCDAudio.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "framework/media/XCDTrackDisc.h"

namespace XCDAudio {

namespace {

// Never destroyed among the statics: nothing closes the drive at exit, and
// its output must not close after the audio system has gone.
XCDAudioDevice* g_drive = nullptr;
XCDAudioOpener g_opener;
XDirPath g_discFolder;

std::unique_ptr<XCDAudioDevice> OpenDiscFolder() {
  if (g_discFolder.length() == 0) return nullptr;
  return XCDTrackDisc::Open(g_discFolder);
}

}  // namespace

uint32_t StatusFlag(uint32_t state) {
  switch (state) {
    case XCDAudioDevice::kPlaying:
      return kStatusPlaying;
    case XCDAudioDevice::kPaused:
      return kStatusPaused;
    case XCDAudioDevice::kStopped:
      return kStatusStopped;
    // Takes in kError and any state not known here, so a caller gets exactly one flag.
    default:
      return kStatusError;
  }
}

bool Open() {
  if (g_drive) return true;
  // g_drive owns the drive from here until Close deletes it. A null result leaves it null, so a
  // later Open tries again.
  g_drive = (g_opener ? g_opener() : OpenDiscFolder()).release();
  return g_drive != nullptr;
}

bool Close() {
  if (!g_drive) return false;
  g_drive->Stop();
  // The pointer is cleared before the destructor runs.
  delete std::exchange(g_drive, nullptr);
  return true;
}

bool Eject() {
  if (!g_drive) return false;
  g_drive->Eject();
  return true;
}

bool Retract() {
  if (!g_drive) return false;
  g_drive->Retract();
  return true;
}

uint32_t GetStatus() {
  return g_drive ? StatusFlag(g_drive->Status()) : kStatusError;
}

uint16_t GetTrackCount() {
  // Capped rather than cut to 16 bits, where 65536 would become 0.
  return g_drive ? static_cast<uint16_t>(std::min<uint32_t>(g_drive->TrackCount(), UINT16_MAX)) : 0;
}

void GetTrackInfo(uint16_t track, uint32_t& start, uint32_t& end) {
  start = end = 0;
  if (!g_drive || track == 0) return;
  g_drive->TrackInfo(track, start, end);
}

uint32_t GetPosition() {
  return g_drive ? g_drive->Position() : 0;
}

uint16_t GetCurrentTrack() {
  return g_drive ? static_cast<uint16_t>(std::min<uint32_t>(g_drive->CurrentTrack(), UINT16_MAX)) : 0;
}

uint32_t PlayTrack(uint16_t track) {
  if (!g_drive) return kStatusError;
  uint32_t start = 0, end = 0;
  GetTrackInfo(track, start, end);
  // Track 0 leaves the range 0 to 0, which is still sent to the drive.
  return PlayRange(start, end);
}

uint32_t PlayRange(uint32_t start, uint32_t end) {
  return g_drive ? StatusFlag(g_drive->Play(start, end)) : kStatusError;
}

uint32_t Stop() {
  return g_drive ? StatusFlag(g_drive->Stop()) : kStatusError;
}

uint32_t Pause() {
  return g_drive ? StatusFlag(g_drive->Pause()) : kStatusError;
}

uint32_t Resume() {
  return g_drive ? StatusFlag(g_drive->Resume()) : kStatusError;
}

int32_t GetVolume() {
  if (!g_drive) return 0;
  const uint32_t level = std::min(g_drive->Volume(), XCDAudioDevice::kMaxVolume);
  return static_cast<int32_t>(level * kMaxVolume / XCDAudioDevice::kMaxVolume);
}

int32_t SetVolume(int32_t volume) {
  if (!g_drive) return 0;
  // Unclamped, a volume above 100 asked the drive for more than its most.
  const uint32_t percent = static_cast<uint32_t>(std::clamp(volume, 0, kMaxVolume));
  // Both conversions round down, so an answer can be below what was asked: 50 gives 50 * 127 / 100
  // = 63, and 63 * 100 / 127 = 49.
  const uint32_t set = g_drive->SetVolume(percent * XCDAudioDevice::kMaxVolume / kMaxVolume);
  return static_cast<int32_t>(std::min(set, XCDAudioDevice::kMaxVolume) * kMaxVolume /
                              XCDAudioDevice::kMaxVolume);
}

void SetDiscFolder(const XDirPath& folder) {
  g_discFolder = folder;
}

void SetOpener(XCDAudioOpener opener) {
  // The old drive goes before the opener that made it is replaced.
  Close();
  g_opener = std::move(opener);
}

}  // namespace XCDAudio
