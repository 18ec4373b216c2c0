#pragma once
// Writes sounds as RIFF WAVE images: 8- or 16-bit PCM, or 4-bit IMA ADPCM
// in the WAVE block layout. Samples come from generated tones or from a
// PCM WAVE file; the images serve as 'WVS ', 'IMA ' and 'WAVE' resources.

#include <cstdint>
#include <string>
#include <vector>

#include "content/kit/VrkWriter.h"

namespace kit {

enum class SoundCoding { pcm8, pcm16, ima };

// 16-bit samples, frames interleaved.
struct SoundSamples {
  int channels = 1;
  int rate = 22050;
  std::vector<int16_t> samples;
};

// Notes one after the other, each `ms` long, as sine tones with a short rise
// and fall so that they start and end without a click. Throws
// std::invalid_argument for no notes, a frequency outside 20..10000 Hz or a
// length outside 1..10000 ms.
SoundSamples ToneSamples(const std::vector<int>& frequencies, int ms, int rate = 22050, int amplitude = 9000);

// The samples of a PCM WAVE image (8 or 16 bits, 1 or 2 channels); throws
// std::runtime_error naming `source` for anything else or a cut data chunk.
SoundSamples ReadPcmWave(const Bytes& image, const std::string& source);

// A WAVE image of the samples in the coding. IMA ADPCM blocks are 256 bytes
// a channel; the last block is filled up with silence.
Bytes WriteWave(const SoundSamples& sound, SoundCoding coding);

// IMA ADPCM blocks of blockAlign bytes (4 a channel of header, then words of
// eight codes) for 1 or 2 channels; throws std::invalid_argument otherwise.
Bytes EncodeImaAdpcm(const SoundSamples& sound, size_t blockAlign);

// Registers the manifest generator
//   sound tone FREQ[,FREQ...] MS [pcm8|pcm16|ima] [rate RATE]
//   sound file WAVE-FILE [pcm8|pcm16|ima]
void RegisterSoundGenerators();

}  // namespace kit
