/*
 * Two file-wide flags decide which calls go on to XCDAudio: one holds whether the drive is open,
 * the other whether a track was asked for and not yet stopped.
 */
#include "activity/CDMusic.h"

#include "framework/media/XCDAudio.h"

namespace {

bool g_cdOpen = false;
bool g_cdPlaying = false;

}  // namespace

bool OpenCDMusic() {
  g_cdOpen = XCDAudio::Open();
  return g_cdOpen;
}

bool CloseCDMusic() {
  if (!g_cdOpen) return false;
  if (!XCDAudio::Close()) return false;
  g_cdOpen = false;
  // Closing ends all play: a later open must be able to start a track.
  g_cdPlaying = false;
  return true;
}

uint32_t GetCDMusicPosition() {
  return g_cdOpen ? XCDAudio::GetPosition() : 0;
}

uint32_t PlayCDMusicTrack(uint16_t track) {
  if (!g_cdOpen) return XCDAudio::kStatusError;
  if (g_cdPlaying) return XCDAudio::kStatusPlaying;
  // Set before the status check, so a request that fails on a drive in error must still be stopped
  // before the next one is accepted.
  g_cdPlaying = true;
  if (XCDAudio::GetStatus() == XCDAudio::kStatusError) return XCDAudio::kStatusError;
  return XCDAudio::PlayTrack(track);
}

uint32_t StopCDMusic() {
  if (!g_cdOpen) return XCDAudio::kStatusError;
  if (!g_cdPlaying) return XCDAudio::kStatusStopped;
  g_cdPlaying = false;
  if (XCDAudio::GetStatus() != XCDAudio::kStatusError || XCDAudio::GetCurrentTrack() != 0) return XCDAudio::Stop();
  return XCDAudio::kStatusError;
}
