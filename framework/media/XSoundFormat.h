#pragma once
// The sample shape of a sound as its "fmt " chunk states it. Sound
// resources come from outside, so a shape is checked before anything
// divides by it: 8- or 16-bit PCM, or 4-bit IMA ADPCM with blocks that
// hold more than their headers; a rate above 0; at least one channel
// (any count but 1 plays as stereo).

#include <cstdint>

#include "platform/RiffWave.h"

// XRangeException for a shape that cannot be played or measured.
void XCheckSoundFormat(const platform::WaveFormat& format);
// The playing time of `dataBytes` bytes of samples of a checked shape.
int32_t XSoundDurationMs(const platform::WaveFormat& format, int64_t dataBytes);
