#pragma once
// CD audio: free functions over one process-wide drive. Results of play,
// stop, pause, resume and status are single-bit flags; volumes are 0..100.
// With no drive open every function answers its neutral value and touches
// nothing. Main thread only.
//
// There is no disc on our machines: the drive is a folder of WAVE tracks
// ("Track01.wav", ...) played through the mixer (XCDTrackDisc), found in
// the folder given to SetDiscFolder; without one there is no drive.

#include <cstdint>

#include "framework/core/XDirPath.h"
#include "framework/media/XCDAudioDevice.h"

namespace XCDAudio {

constexpr uint32_t kStatusError = 1;  // also: no drive open
constexpr uint32_t kStatusPlaying = 2;
constexpr uint32_t kStatusPaused = 4;
constexpr uint32_t kStatusStopped = 8;
constexpr int32_t kMaxVolume = 100;
// The folder of the tracks inside the resource path.
constexpr const char* kDiscFolderName = "CD Audio";

// Opening twice keeps the first drive.
bool Open();
// Stops, closes and forgets the drive; false when none was open.
bool Close();
bool Eject();
bool Retract();
uint32_t GetStatus();
uint16_t GetTrackCount();
// Track 0 gives 0 and 0 without asking the drive.
void GetTrackInfo(uint16_t track, uint32_t& start, uint32_t& end);
uint32_t GetPosition();
uint16_t GetCurrentTrack();
uint32_t PlayTrack(uint16_t track);
uint32_t PlayRange(uint32_t start, uint32_t end);
uint32_t Stop();
uint32_t Pause();
uint32_t Resume();
int32_t GetVolume();
// Volumes outside 0..100 are taken as the nearest end; answers the volume
// now in force.
int32_t SetVolume(int32_t volume);

// A drive state as a flag.
uint32_t StatusFlag(uint32_t state);
// Where Open looks for tracks; empty: nowhere.
void SetDiscFolder(const XDirPath& folder);
// What Open opens (null: the track folder); for tests. Closes any drive.
void SetOpener(XCDAudioOpener opener);

}  // namespace XCDAudio
