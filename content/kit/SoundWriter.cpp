/*
 * Produces WAVE images from sine tones or from existing PCM WAVE files. Both sources end up as
 * SoundSamples, 16-bit and interleaved, which WriteWave checks, codes and passes to RiffImage for
 * the headers. The "sound" generator joins these steps for manifest lines: it parses the words,
 * gets the samples from ToneSamples or ReadPcmWave, and hands them to WriteWave. IMA coding keeps
 * a decoder state for each channel that runs from block to block, so samples must be coded in
 * order.
 */
#include "content/kit/SoundWriter.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <stdexcept>

#include "content/kit/RecordText.h"
#include "content/kit/VrkManifest.h"
#include "platform/ImaAdpcm.h"
#include "platform/RiffWave.h"

namespace kit {
namespace {

constexpr size_t kImaBlockBytesPerChannel = 256;

void Put16(Bytes& b, uint16_t v) {
  b.push_back(uint8_t(v));
  b.push_back(uint8_t(v >> 8));
}
void Put32(Bytes& b, uint32_t v) {
  for (int i = 0; i < 4; ++i) b.push_back(uint8_t(v >> (8 * i)));
}
void PutTag(Bytes& b, const char* tag) {
  b.insert(b.end(), tag, tag + 4);
}

Bytes RiffImage(const platform::WaveFormat& format, const Bytes& extra, const Bytes& data) {
  Bytes b;
  PutTag(b, "RIFF");
  Put32(b, 0);
  PutTag(b, "WAVE");
  PutTag(b, "fmt ");
  // The format chunk is 16 bytes for plain PCM. With extra bytes it also counts their 2-byte
  // length field, so the two extra bytes of IMA make it 20.
  Put32(b, uint32_t(16 + (extra.empty() ? 0 : 2 + extra.size())));
  Put16(b, format.formatTag);
  Put16(b, format.channels);
  Put32(b, format.samplesPerSec);
  Put32(b, format.avgBytesPerSec);
  Put16(b, format.blockAlign);
  Put16(b, format.bitsPerSample);
  if (!extra.empty()) {
    Put16(b, uint16_t(extra.size()));
    b.insert(b.end(), extra.begin(), extra.end());
  }
  PutTag(b, "data");
  Put32(b, uint32_t(data.size()));
  b.insert(b.end(), data.begin(), data.end());
  // The pad byte is left out of the data chunk's own size but counted in the RIFF size, which is
  // why that size is patched in last.
  if (data.size() % 2) b.push_back(0);  // chunks are word-aligned
  const uint32_t riff = uint32_t(b.size() - 8);
  for (int i = 0; i < 4; ++i) b[4 + size_t(i)] = uint8_t(riff >> (8 * i));
  return b;
}

// The channel test has to come first: it keeps the remainder below from dividing by zero.
void CheckShape(const SoundSamples& sound) {
  if (sound.channels < 1 || sound.channels > 2) throw std::invalid_argument("a sound has 1 or 2 channels");
  if (sound.rate < 1000 || sound.rate > 96000) throw std::invalid_argument("a sound's rate is 1000 to 96000");
  if (sound.samples.size() % size_t(sound.channels)) throw std::invalid_argument("the samples are not whole frames");
}

// Codes one sample against the channel's state, as the decoder will read it.
uint8_t EncodeSample(platform::ImaAdpcmState& state, int16_t target) {
  int32_t diff = int32_t(target) - state.predictor;
  int32_t step = platform::ImaAdpcmStep(state.index);
  uint8_t code = diff < 0 ? 8 : 0;
  diff = std::abs(diff);
  // Picks the three magnitude bits by successive halving. With step 16 and a difference of 21, bit
  // 4 is set and leaves 5, step 8 does not fit, and step 4 sets bit 1, giving code 5.
  for (uint8_t bit = 4; bit; bit >>= 1, step >>= 1) {
    if (diff >= step) {
      code |= bit;
      diff -= step;
    }
  }
  // Moves the state by the decoded value, not the target, so the next difference also makes up for
  // this sample's rounding error. Without it the errors would add up over a block.
  state.Decode(code);
  return code;
}

SoundCoding ParseCoding(const std::string& word) {
  if (word == "pcm8") return SoundCoding::pcm8;
  if (word == "pcm16") return SoundCoding::pcm16;
  if (word == "ima") return SoundCoding::ima;
  throw std::invalid_argument("the coding is pcm8, pcm16 or ima, not \"" + word + "\"");
}

std::vector<int> ParseFrequencies(const std::string& word) {
  std::vector<int> out;
  size_t start = 0;
  // The test is <= so that an empty word or a trailing comma yields an empty piece, which
  // ParseRecordNumber refuses. For "262,330" the pieces start at 0 and 4, and the next start, 8,
  // ends the loop.
  while (start <= word.size()) {
    const size_t comma = std::min(word.find(',', start), word.size());
    out.push_back(int(ParseRecordNumber(word.substr(start, comma - start), 20, 10000, "frequency")));
    start = comma + 1;
  }
  return out;
}

Bytes SoundGenerator(const std::vector<std::string>& args, const GeneratorContext& context) {
  if (args.size() >= 3 && args[0] == "tone") {
    SoundCoding coding = SoundCoding::pcm16;
    int rate = 22050;
    // The options may come in either order, and a later one replaces an earlier one. A "rate" with
    // no value after it falls through to ParseCoding, which throws.
    for (size_t i = 3; i < args.size(); ++i) {
      if (args[i] == "rate" && i + 1 < args.size()) {
        rate = int(ParseRecordNumber(args[++i], 8000, 48000, "rate"));
      } else {
        coding = ParseCoding(args[i]);
      }
    }
    const int ms = int(ParseRecordNumber(args[2], 1, 10000, "length"));
    return WriteWave(ToneSamples(ParseFrequencies(args[1]), ms, rate), coding);
  }
  if ((args.size() == 2 || args.size() == 3) && args[0] == "file") {
    std::filesystem::path path(args[1]);
    if (path.is_relative() && !context.baseDir.empty()) path = std::filesystem::path(context.baseDir) / path;
    const SoundSamples sound = ReadPcmWave(ReadHostFile(path.string()), path.string());
    return WriteWave(sound, args.size() == 3 ? ParseCoding(args[2]) : SoundCoding::pcm16);
  }
  throw std::invalid_argument("usage: sound tone FREQ[,FREQ...] MS [pcm8|pcm16|ima] [rate RATE] | sound file FILE [CODING]");
}

}  // namespace

SoundSamples ToneSamples(const std::vector<int>& frequencies, int ms, int rate, int amplitude) {
  if (frequencies.empty()) throw std::invalid_argument("a tone needs at least one note");
  if (ms < 1 || ms > 10000) throw std::invalid_argument("a note lasts 1 to 10000 ms");
  SoundSamples sound;
  sound.rate = rate;
  const size_t perNote = std::max<size_t>(1, size_t(int64_t(rate) * ms / 1000));
  // Capping the ramp at half the note keeps rise and fall from overlapping in very short notes. At
  // 22050 Hz it is 110 samples.
  const size_t ramp = std::min(perNote / 2, size_t(rate / 200));  // 5 ms
  for (int f : frequencies) {
    if (f < 20 || f > 10000) throw std::invalid_argument("a note is 20 to 10000 Hz");
    for (size_t i = 0; i < perNote; ++i) {
      double gain = 1.0;
      if (ramp > 0 && i < ramp) gain = double(i) / double(ramp);
      // The first and last samples of a note both get gain 0. Since the phase also restarts with
      // each note, neighbouring notes meet at silence.
      if (ramp > 0 && perNote - i <= ramp) gain = double(perNote - 1 - i) / double(ramp);
      const double phase = 2.0 * M_PI * double(f) * double(i) / double(rate);
      sound.samples.push_back(int16_t(std::lround(amplitude * gain * std::sin(phase))));
    }
  }
  return sound;
}

SoundSamples ReadPcmWave(const Bytes& image, const std::string& source) {
  platform::WaveFormat format;
  platform::RiffChunk data;
  if (platform::ParseWave(image.data(), image.size(), format, data) != 0)
    throw std::runtime_error(source + ": not a RIFF WAVE image");
  const bool pcm = format.formatTag == platform::kWaveFormatPcm &&
                   (format.bitsPerSample == 8 || format.bitsPerSample == 16) &&
                   (format.channels == 1 || format.channels == 2);
  if (!pcm) throw std::runtime_error(source + ": only 8- or 16-bit PCM of 1 or 2 channels is read");
  // A cut copy would go into the container as a shorter sound without a word.
  if (data.truncated) throw std::runtime_error(source + ": the data chunk runs past the end of the file");
  SoundSamples sound;
  sound.channels = format.channels;
  sound.rate = int(format.samplesPerSec);
  const uint8_t* p = image.data() + data.offset;
  if (format.bitsPerSample == 8) {
    // 8-bit WAVE samples are unsigned around 128, so 0 becomes -32768, 128 becomes 0 and 255
    // becomes 32512.
    for (size_t i = 0; i < data.size; ++i) sound.samples.push_back(int16_t((int(p[i]) - 128) << 8));
  } else {
    for (size_t i = 0; i + 1 < data.size; i += 2) sound.samples.push_back(int16_t(p[i] | (p[i + 1] << 8)));
  }
  // Drops a last frame that lacks a channel, so the result passes the whole-frame test in
  // CheckShape.
  sound.samples.resize(sound.samples.size() - sound.samples.size() % size_t(sound.channels));
  return sound;
}

Bytes EncodeImaAdpcm(const SoundSamples& sound, size_t blockAlign) {
  CheckShape(sound);
  const size_t channels = size_t(sound.channels);
  const size_t perBlock = platform::ImaAdpcmBlockFrames(blockAlign, sound.channels);
  if (perBlock < 2 || (blockAlign - 4 * channels) % (4 * channels) != 0)
    throw std::invalid_argument("an IMA ADPCM block holds its headers and whole words");
  const size_t frames = sound.samples.size() / channels;
  // Frames past the end read as 0, which fills the last block to its full size.
  auto sample = [&](size_t frame, size_t c) -> int16_t {
    return frame < frames ? sound.samples[frame * channels + c] : int16_t(0);
  };
  Bytes out;
  platform::ImaAdpcmState state[2];
  for (size_t first = 0; first < frames; first += perBlock) {
    for (size_t c = 0; c < channels; ++c) {
      const int16_t s = sample(first, c);
      // A block's first sample is stored uncoded in its header and becomes the predictor, so
      // decoding can start at any block. The step index is not reset: it carries over from the
      // previous block and is written beside the sample.
      state[c].predictor = s;
      out.insert(out.end(), {uint8_t(s & 0xFF), uint8_t((uint16_t(s) >> 8) & 0xFF), uint8_t(state[c].index), 0});
    }
    // Each group is one 4-byte word of eight codes for each channel in turn. A 256-byte mono block
    // has 252 bytes after its header: 63 groups, 504 codes, and 505 frames with the header's
    // sample.
    for (size_t group = 0; 1 + group * 8 < perBlock; ++group) {
      for (size_t c = 0; c < channels; ++c) {
        uint8_t word[4] = {};
        for (size_t k = 0; k < 8; ++k) {
          const uint8_t code = EncodeSample(state[c], sample(first + 1 + group * 8 + k, c));
          // The earlier sample goes into the low half of the byte: codes 3 and then 10 make 0xA3.
          word[k / 2] |= (k & 1) ? uint8_t(code << 4) : code;
        }
        out.insert(out.end(), word, word + 4);
      }
    }
  }
  return out;
}

Bytes WriteWave(const SoundSamples& sound, SoundCoding coding) {
  CheckShape(sound);
  if (coding == SoundCoding::ima) {
    const size_t blockAlign = kImaBlockBytesPerChannel * size_t(sound.channels);
    const size_t perBlock = platform::ImaAdpcmBlockFrames(blockAlign, sound.channels);
    platform::WaveFormat format;
    format.formatTag = platform::kWaveFormatImaAdpcm;
    format.channels = uint16_t(sound.channels);
    format.samplesPerSec = uint32_t(sound.rate);
    format.blockAlign = uint16_t(blockAlign);
    format.bitsPerSample = 4;
    // At 22050 Hz mono, 256 bytes for 505 frames gives 11177 bytes a second, rounded down.
    format.avgBytesPerSec = uint32_t(uint64_t(sound.rate) * blockAlign / perBlock);
    const Bytes extra{uint8_t(perBlock), uint8_t(perBlock >> 8)};  // samples per block
    return RiffImage(format, extra, EncodeImaAdpcm(sound, blockAlign));
  }
  const int bits = coding == SoundCoding::pcm8 ? 8 : 16;
  Bytes data;
  for (int16_t s : sound.samples) {
    if (bits == 8) {
      // Keeps only the high byte and shifts it to unsigned: -32768 becomes 0, 0 becomes 128 and
      // 32767 becomes 255.
      data.push_back(uint8_t((s >> 8) + 128));
    } else {
      data.push_back(uint8_t(s));
      data.push_back(uint8_t(uint16_t(s) >> 8));
    }
  }
  return RiffImage(platform::MakePcmFormat(sound.channels, sound.rate, bits), {}, data);
}

void RegisterSoundGenerators() {
  RegisterGenerator("sound", SoundGenerator);
}

}  // namespace kit
