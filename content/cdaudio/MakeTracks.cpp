// Writes the sample content's CD-audio tracks: short tunes of plain sine
// notes with soft edges, 22050 Hz 16-bit mono WAVE.
//
//   cd_track_maker FOLDER   (writes FOLDER/Track01.wav .. FOLDER/Track03.wav)

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/RiffWave.h"

namespace {

constexpr int kRate = 22050;
constexpr double kPi = 3.14159265358979323846;

struct Note {
  double hertz;  // 0 is a rest
  int ms;
};

std::vector<int16_t> Tune(const std::vector<Note>& notes) {
  std::vector<int16_t> samples;
  for (const Note& note : notes) {
    // Integer division drops the part sample: 250 ms gives 22050 * 250 / 1000 = 5512 samples. The
    // product is an int, so a single note must stay under about 97 seconds.
    const int n = kRate * note.ms / 1000;
    const int edge = kRate / 100;  // 10 ms fades, so notes do not click
    for (int i = 0; i < n; ++i) {
      // The gain follows the distance to the nearer end of the note. With edge at 220 samples it
      // is 0 at the first and last sample, 0.5 at sample 110 and 1 from sample 220 on.
      const double fade = std::min(1.0, std::min(i, n - 1 - i) / double(edge));
      // The phase starts again at 0 for every note; the fades bring both sides of a joint to
      // silence, so the jump is not heard.
      const double s = note.hertz > 0 ? std::sin(2 * kPi * note.hertz * i / kRate) : 0.0;
      samples.push_back(static_cast<int16_t>(s * fade * 9000));
    }
  }
  return samples;
}

bool Write(const std::string& path, const std::vector<int16_t>& samples) {
  const std::vector<uint8_t> image = platform::BuildWaveImage(
      platform::MakePcmFormat(1, kRate, 16), samples.data(), samples.size() * sizeof(int16_t));
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  const bool ok = std::fwrite(image.data(), 1, image.size(), f) == image.size();
  // fclose comes first in the test so that it runs after a short write too, and because buffered
  // data may fail to reach the disk only at that point.
  return std::fclose(f) == 0 && ok;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: cd_track_maker FOLDER\n");
    return 2;
  }
  const std::string folder = argv[1];
  const std::vector<Note> first = {{523.25, 250}, {659.25, 250}, {783.99, 250}, {1046.5, 500}, {0, 250}};
  const std::vector<Note> second = {{392.0, 300}, {440.0, 300}, {493.88, 300}, {523.25, 600}, {0, 200}};
  // The installed main menu's music.
  const std::vector<Note> third = {{261.63, 250}, {329.63, 250}, {392.0, 250}, {523.25, 250}, {392.0, 250},
                                   {329.63, 250}, {293.66, 250}, {349.23, 250}, {440.0, 250}, {587.33, 500},
                                   {0, 250}};
  if (!Write(folder + "/Track01.wav", Tune(first)) || !Write(folder + "/Track02.wav", Tune(second)) ||
      !Write(folder + "/Track03.wav", Tune(third))) {
    std::fprintf(stderr, "cd_track_maker: cannot write the tracks in %s\n", folder.c_str());
    return 1;
  }
  return 0;
}
