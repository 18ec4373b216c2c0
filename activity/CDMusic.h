#pragma once
// Background music from the tracks of the CD, for screens that only want to
// play or stop without knowing whether the drive is open or already busy.
// Results are XCDAudio's status flags; 1 also while no drive is open.
// Main thread only.

#include <cstdint>

// Opens the drive (an open one is kept); answers whether it is open.
bool OpenCDMusic();
// Stops and closes the drive; false when none was open.
bool CloseCDMusic();
// 0 while no drive is open, and once a track has ended.
uint32_t GetCDMusicPosition();
// 2 while a track asked for earlier still counts as playing.
uint32_t PlayCDMusicTrack(uint16_t track);
// 8 when nothing was asked to play.
uint32_t StopCDMusic();
