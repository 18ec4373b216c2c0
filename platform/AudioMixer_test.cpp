/*
 * Checks the mixer by rendering on demand and comparing samples, status and delivered ends with
 * expected values. The fixture's Play sets a voice up from scratch and starts it, Render moves
 * time on, and Serve brings the ends into two lists. ADPCM is checked against an encoder that also
 * returns what a decoder must produce. The last test alone runs Render on a second thread.
 */
#include "platform/AudioMixer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <thread>
#include <vector>

#include "platform/ImaAdpcm.h"

namespace platform {
namespace {

// Mixer and samples share this rate by default, so each output frame is exactly one input frame
// and values can be compared directly.
constexpr int kRate = 22050;

// A reference IMA ADPCM encoder in the WAVE block layout; `decoded` gets
// what a decoder must give back.
std::vector<uint8_t> EncodeAdpcm(const std::vector<int16_t>& pcm, int channels, size_t blockAlign,
                                 std::vector<int16_t>& decoded) {
  const size_t perBlock = ImaAdpcmBlockFrames(blockAlign, channels);
  const size_t frames = pcm.size() / channels;
  std::vector<uint8_t> out;
  // Each block starts afresh: its first frame is stored whole in a 4-byte header per channel, low
  // byte first, followed by step index 0 and a zero byte.
  for (size_t first = 0; first < frames; first += perBlock) {
    const size_t n = std::min(perBlock, frames - first);
    ImaAdpcmState state[2];
    for (int c = 0; c < channels; ++c) {
      const int16_t s = pcm[first * channels + c];
      state[c].predictor = s;
      state[c].index = 0;
      out.insert(out.end(), {uint8_t(s & 0xFF), uint8_t((s >> 8) & 0xFF), 0, 0});
      decoded.push_back(s);
    }
    // Room for the rest of the block, which is filled out of order below, eight frames of one
    // channel at a time.
    decoded.resize(decoded.size() + (perBlock - 1) * channels);
    const size_t base = decoded.size() - perBlock * channels;
    for (size_t group = 0; 1 + group * 8 < perBlock; ++group) {
      // Channels take turns by 4-byte words of eight codes.
      for (int c = 0; c < channels; ++c) {
        uint8_t word[4] = {};
        for (size_t k = 0; k < 8; ++k) {
          const size_t f = 1 + group * 8 + k;
          // Frames past the end of the input are encoded as silence to fill the block.
          const int32_t target = f < n ? pcm[(first + f) * channels + c] : 0;
          int32_t diff = target - state[c].predictor;
          int32_t step = ImaAdpcmStep(state[c].index);
          // Bit 8 is the sign; 4, 2 and 1 stand for step, step/2 and step/4. A difference of -21
          // at step 16 gives 8 + 4 + 1 = 13, with 1 left over.
          uint8_t code = diff < 0 ? 8 : 0;
          diff = std::abs(diff);
          for (uint8_t bit = 4; bit; bit >>= 1, step >>= 1)
            if (diff >= step) code |= bit, diff -= step;
          // Decoding the code just made moves predictor and index as a decoder would, so rounding
          // errors do not build up between the two.
          decoded[base + f * channels + c] = state[c].Decode(code);
          // The earlier code of each pair goes in the low half of the byte.
          word[k / 2] |= (k & 1) ? code << 4 : code;
        }
        out.insert(out.end(), word, word + 4);
      }
    }
  }
  return out;
}

std::vector<int16_t> Sine(size_t frames, int channels) {
  std::vector<int16_t> pcm(frames * channels);
  // The phase follows the interleaved index, so the two channels differ and a swap would show.
  for (size_t i = 0; i < pcm.size(); ++i) pcm[i] = int16_t(12000 * std::sin(double(i) * 0.05));
  return pcm;
}

class MixerTest : public ::testing::Test {
 protected:
  std::vector<int16_t> Render(size_t frames) {
    std::vector<int16_t> out(frames * 2);
    mixer.Render(out.data(), frames);
    return out;
  }
  void Play(int s, int32_t type, uint32_t flags, const void* data, uint32_t bytes, int32_t loops = 1,
            int32_t rate = kRate) {
    // InitSample must come first: it resets the settings made below, and it stops the voice, as
    // SetSampleAddress ignores new data for a playing one.
    mixer.InitSample(s);
    mixer.SetSampleType(s, type, flags);
    mixer.SetSampleAddress(s, data, bytes);
    mixer.SetLoopCount(s, loops);
    mixer.SetPlaybackRate(s, rate);
    mixer.RegisterEndOfSample(s, [this](int n) { ends.push_back(n); });
    mixer.RegisterEndOfBuffer(s, [this](int n) { buffers.push_back(n); });
    mixer.StartSample(s);
  }

  AudioMixer mixer{kRate};
  std::vector<int> ends;
  std::vector<int> buffers;
};

TEST_F(MixerTest, EachPcmTypeMixesToItsSamples) {
  const uint8_t mono8[] = {128, 255, 0};
  const int16_t mono16[] = {100, -32768, 32767};
  const uint8_t stereo8[] = {129, 127, 0, 255};
  const int16_t stereo16[] = {1, -1, 500, -500};
  struct Case {
    int32_t type;
    uint32_t flags;
    const void* data;
    uint32_t bytes;
    std::vector<int16_t> expected;
  } cases[] = {
      {kSampleMono8, 0, mono8, 3, {0, 0, 127 * 256, 127 * 256, -32768, -32768}},
      {kSampleMono16, kSampleSigned, mono16, 6, {100, 100, -32768, -32768, 32767, 32767}},
      {kSampleStereo8, 0, stereo8, 4, {256, -256, -32768, 127 * 256}},
      {kSampleStereo16, kSampleSigned, stereo16, 8, {1, -1, 500, -500}},
  };
  for (const Case& c : cases) {
    Play(0, c.type, c.flags, c.data, c.bytes);
    // One frame beyond the data is rendered, to see silence after the end.
    std::vector<int16_t> out = Render(c.expected.size() / 2 + 1);
    EXPECT_EQ(std::vector<int16_t>(out.begin(), out.end() - 2), c.expected) << "type " << c.type;
    EXPECT_EQ(out.back(), 0);
  }
}

TEST_F(MixerTest, VolumeAndPanScaleEachSide) {
  const int16_t one[] = {12700};
  struct Case {
    int32_t volume, pan;
    int16_t left, right;
  } cases[] = {
      {127, 0, 12700, 12700},  {63, 0, 6300, 6300},      {127, 12700, 0, 12700},
      {127, -12700, 12700, 0}, {127, 6350, 6350, 12700}, {0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    Play(0, kSampleMono16, kSampleSigned, one, 2);
    // Set after the start, so both are seen to act on a playing voice. Volume 63 gives 12700 * 63
    // / 127 = 6300.
    mixer.SetVolume(0, c.volume);
    mixer.SetPan(0, c.pan);
    const std::vector<int16_t> out = Render(1);
    EXPECT_EQ(out[0], c.left) << c.volume << "/" << c.pan;
    EXPECT_EQ(out[1], c.right) << c.volume << "/" << c.pan;
  }
}

TEST_F(MixerTest, VoicesAddAndClip) {
  const int16_t loud[] = {30000};
  Play(0, kSampleMono16, kSampleSigned, loud, 2);
  Play(1, kSampleMono16, kSampleSigned, loud, 2);
  EXPECT_EQ(Render(1)[0], 32767);
}

TEST_F(MixerTest, EndIsReportedOnceAfterTheLastFrame) {
  const int16_t data[4] = {1, 2, 3, 4};
  Play(3, kSampleMono16, kSampleSigned, data, sizeof data);
  Render(3);
  mixer.Serve();
  EXPECT_TRUE(ends.empty());
  EXPECT_EQ(mixer.Status(3), kSamplePlaying);
  // The fourth frame plays, and the request for a fifth finds the end.
  Render(2);
  EXPECT_EQ(mixer.Status(3), kSampleDone);
  mixer.Serve();
  mixer.EndSample(3);  // already over: nothing more
  Render(10);
  mixer.Serve();
  EXPECT_EQ(ends, std::vector<int>{3});
}

TEST_F(MixerTest, LoopCountPlaysThatManyTimesAndZeroForever) {
  const int16_t data[2] = {7, 9};
  Play(0, kSampleMono16, kSampleSigned, data, sizeof data, 2);
  const std::vector<int16_t> out = Render(5);
  EXPECT_EQ(out, (std::vector<int16_t>{7, 7, 9, 9, 7, 7, 9, 9, 0, 0}));
  mixer.Serve();
  EXPECT_EQ(ends.size(), 1u);

  ends.clear();
  Play(1, kSampleMono16, kSampleSigned, data, sizeof data, 0);
  Render(1001);
  mixer.Serve();
  EXPECT_TRUE(ends.empty());
  // Frame 1001, counted from 0, is odd and so falls on the second value.
  EXPECT_EQ(Render(1)[0], 9);
  mixer.EndSample(1);
  mixer.Serve();
  EXPECT_EQ(ends, std::vector<int>{1});
  EXPECT_EQ(Render(1)[0], 0);
}

TEST_F(MixerTest, PlaybackRateResamplesLinearly) {
  const int16_t data[3] = {0, 100, 200};
  Play(0, kSampleMono16, kSampleSigned, data, sizeof data, 1, kRate / 2);
  const std::vector<int16_t> out = Render(7);
  // Half-frame steps visit 0, 0.5, 1, 1.5, 2 and 2.5; at 2.5 there is no next frame, so 200 is
  // held, and position 3 is the end.
  const int16_t expected[] = {0, 50, 100, 150, 200, 200, 0};
  for (int i = 0; i < 7; ++i) EXPECT_EQ(out[2 * i], expected[i]) << i;
}

TEST_F(MixerTest, EmptySampleEndsAtOnce) {
  // StartSample finishes it by itself; no Render is needed.
  Play(0, kSampleMono16, kSampleSigned, nullptr, 0);
  EXPECT_EQ(mixer.Status(0), kSampleDone);
  mixer.Serve();
  EXPECT_EQ(ends, std::vector<int>{0});
}

TEST_F(MixerTest, StaleEndOfAReinitialisedSampleIsDropped) {
  const int16_t data[1] = {5};
  Play(0, kSampleMono16, kSampleSigned, data, 2);
  mixer.EndSample(0);
  mixer.InitSample(0);
  // This handler would be called if the queued end did not carry the generation from before
  // InitSample.
  mixer.RegisterEndOfSample(0, [this](int n) { ends.push_back(n); });
  mixer.Serve();
  EXPECT_TRUE(ends.empty());
}

// A handler may serve the mixer again (a device that processes its ends
// at once): no end is delivered twice.
TEST_F(MixerTest, ServeCalledFromAHandlerDeliversEachEndOnce) {
  const int16_t data[1] = {5};
  for (int s = 0; s < 3; ++s) {
    Play(s, kSampleMono16, kSampleSigned, data, 2);
    mixer.RegisterEndOfSample(s, [this](int n) {
      ends.push_back(n);
      mixer.Serve();
    });
  }
  // Voices are mixed in index order, so the ends stand in the ring as 0, 1, 2. The first handler's
  // Serve takes the second end, whose handler takes the third, leaving nothing to the outer calls.
  Render(2);
  mixer.Serve();
  mixer.Serve();
  EXPECT_EQ(ends, (std::vector<int>{0, 1, 2}));
}

TEST_F(MixerTest, UserWordsAndBadIndexes) {
  mixer.SetUserData(2, 7, 1234);
  EXPECT_EQ(mixer.UserData(2, 7), 1234);
  mixer.InitSample(2);
  EXPECT_EQ(mixer.UserData(2, 7), 0);
  mixer.SetUserData(9, 0, 1);
  mixer.SetUserData(0, 8, 1);
  EXPECT_EQ(mixer.UserData(9, 0), 0);
  EXPECT_EQ(mixer.UserData(0, 8), 0);
  EXPECT_EQ(mixer.Status(-1), 0);
  mixer.StartSample(9);  // ignored
}

TEST_F(MixerTest, StreamPlaysBuffersInTurnWithoutAGap) {
  const int16_t a[3] = {1, 2, 3};
  const int16_t b[2] = {4, 5};
  const int16_t c[2] = {6, 7};
  mixer.InitSample(0);
  mixer.RegisterEndOfBuffer(0, [this](int n) { buffers.push_back(n); });
  EXPECT_EQ(mixer.BufferReady(0), 0);
  mixer.LoadBuffer(0, 0, a, sizeof a);
  EXPECT_EQ(mixer.BufferReady(0), 1);
  mixer.LoadBuffer(0, 1, b, sizeof b);
  EXPECT_EQ(mixer.BufferReady(0), -1);
  // Fetching the fourth frame uses up a and moves on to b within the same Render, which records
  // a's end.
  std::vector<int16_t> out = Render(4);
  mixer.Serve();
  EXPECT_EQ(buffers.size(), 1u);
  ASSERT_EQ(mixer.BufferReady(0), 0);
  mixer.LoadBuffer(0, 0, c, sizeof c);
  const std::vector<int16_t> rest = Render(4);
  out.insert(out.end(), rest.begin(), rest.end());
  const int16_t expected[] = {1, 2, 3, 4, 5, 6, 7, 0};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(out[2 * i], expected[i]) << i;
  // The ends of b and c are delivered here, which puts the dry report off to the next Serve.
  mixer.Serve();
  EXPECT_EQ(buffers.size(), 3u);  // b and c played
  mixer.Serve();                  // dry, nothing else to say: one more
  mixer.Serve();
  EXPECT_EQ(buffers.size(), 4u);
  mixer.LoadBuffer(0, 1, a, sizeof a);  // a new buffer starts it again
  EXPECT_EQ(Render(1)[0], 1);
}

TEST_F(MixerTest, ReleasedMixerIsSilentAndStill) {
  const int16_t data[2] = {11, 12};
  Play(0, kSampleMono16, kSampleSigned, data, sizeof data);
  mixer.SetReleased(true);
  EXPECT_EQ(Render(10), std::vector<int16_t>(20, 0));
  mixer.Serve();
  EXPECT_TRUE(ends.empty());
  mixer.SetReleased(false);
  // Getting the first value, not silence, shows that ten released frames did not move the voice
  // on.
  EXPECT_EQ(Render(1)[0], 11);
}

TEST_F(MixerTest, MasterGainScalesEachSide) {
  const int16_t data[1] = {10000};
  Play(0, kSampleMono16, kSampleSigned, data, 2);
  mixer.SetMasterGain(0xFFFFu << 16 | 0x7FFF);
  const std::vector<int16_t> out = Render(1);
  // The low half is the left gain: 10000 * 32767 / 65535 truncates to 4999.
  EXPECT_EQ(out[0], 10000 * 0x7FFF / 0xFFFF);
  EXPECT_EQ(out[1], 10000);
}

TEST_F(MixerTest, AdpcmDecodesLikeTheReferenceEncoder) {
  for (int channels : {1, 2}) {
    const size_t blockAlign = 256 * channels;
    const size_t perBlock = ImaAdpcmBlockFrames(blockAlign, channels);
    const std::vector<int16_t> pcm = Sine(perBlock * 2 + 40, channels);
    std::vector<int16_t> reference;
    std::vector<uint8_t> encoded = EncodeAdpcm(pcm, channels, blockAlign, reference);
    // The last block is cut short: it decodes to its whole words only.
    const size_t keep = 2 * blockAlign + 4 * channels + 5 * 4 * channels;
    encoded.resize(keep);
    const size_t frames = perBlock * 2 + 1 + 5 * 8;
    Play(0, channels == 1 ? kSampleAdpcmMono : kSampleAdpcmStereo, 0, encoded.data(),
         uint32_t(encoded.size()));
    // Play started the sample before its block size was set, so it is started again once the size
    // is known.
    mixer.SetAdpcmBlockSize(0, uint32_t(blockAlign));
    mixer.StartSample(0);
    const std::vector<int16_t> out = Render(frames + 1);
    for (size_t f = 0; f < frames; ++f) {
      ASSERT_EQ(out[2 * f], reference[f * channels]) << channels << " frame " << f;
      ASSERT_EQ(out[2 * f + 1], reference[f * channels + channels - 1]) << channels << " frame " << f;
    }
    EXPECT_EQ(out[2 * frames], 0);
    EXPECT_EQ(mixer.Status(0), kSampleDone);
  }
}

TEST_F(MixerTest, AdpcmBlockTooSmallForItsHeadersPlaysNothing) {
  const uint8_t data[16] = {};
  Play(0, kSampleAdpcmStereo, 0, data, sizeof data);
  // Two channels need 4 header bytes each, so 7 bytes hold no frame.
  mixer.SetAdpcmBlockSize(0, 7);
  mixer.StartSample(0);
  EXPECT_EQ(mixer.Status(0), kSampleDone);
  EXPECT_EQ(Render(4), std::vector<int16_t>(8, 0));
}

TEST_F(MixerTest, ToneSoundsForItsLength) {
  mixer.PlayTone(1000, 10);
  // One frame more than the 220 that 10 ms take, to see the tone stop.
  const std::vector<int16_t> out = Render(kRate / 100 + 1);
  EXPECT_NE(out[0], 0);
  EXPECT_NE(out[2 * (kRate / 100 - 1)], 0);
  EXPECT_EQ(out[2 * (kRate / 100)], 0);
}

// The audio thread renders while the main thread starts, ends and serves:
// every sound's end arrives once, on the main thread.
TEST_F(MixerTest, EndsFromTheAudioThreadArriveOnceEach) {
  std::vector<int16_t> data(64, 100);
  std::atomic<bool> stop{false};
  std::thread audio([&] {
    std::vector<int16_t> out(2 * 128);
    while (!stop) mixer.Render(out.data(), 128);
  });
  const std::thread::id main = std::this_thread::get_id();
  int arrived = 0;
  bool onMain = true;
  for (int round = 0; round < 200; ++round) {
    const int s = round % kMixerSamples;
    mixer.Serve();
    // The old sound is ended and served before InitSample, whose new generation would discard its
    // end and leave the count short of 200. In the first nine rounds the sample was never started,
    // and this does nothing.
    mixer.EndSample(s);
    mixer.Serve();  // the previous sound's end, if any, arrives before the sample is set afresh
    mixer.InitSample(s);
    mixer.SetSampleAddress(s, data.data(), uint32_t(data.size() * 2));
    mixer.RegisterEndOfSample(s, [&](int) {
      // Needs no lock, as handlers run inside Serve on the main thread.
      ++arrived;
      onMain = onMain && std::this_thread::get_id() == main;
    });
    mixer.StartSample(s);
  }
  // At most one sound per sample is left; each ends here or in Render, and the final Serve
  // delivers what is still in the ring.
  for (int s = 0; s < kMixerSamples; ++s) mixer.EndSample(s);
  stop = true;
  audio.join();
  mixer.Serve();
  EXPECT_EQ(arrived, 200);
  EXPECT_TRUE(onMain);
  EXPECT_EQ(mixer.DroppedEvents(), 0);
}

}  // namespace
}  // namespace platform
