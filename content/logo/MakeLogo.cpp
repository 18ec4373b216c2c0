// Writes the program's start-up video: three seconds of coloured shapes
// that gather into the program's mark on a night-blue ground; or, with
// --clip, the sample content's short movie: a ball that bounces once.
//
//   logo_maker [--clip] OUTPUT.avi

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/MovieWindow.h"
#include "platform/Png.h"

namespace {

constexpr int kWidth = 320;
constexpr int kHeight = 240;
constexpr int kRate = 25;
constexpr int kFrames = 3 * kRate;

struct Rgb {
  uint8_t r, g, b;
};

void Put(platform::RgbImage& image, int x, int y, Rgb c) {
  if (x < 0 || y < 0 || x >= image.width || y >= image.height) return;
  uint8_t* p = &image.rgb[(static_cast<size_t>(y) * image.width + x) * 3];
  p[0] = c.r;
  p[1] = c.g;
  p[2] = c.b;
}

void Disc(platform::RgbImage& image, double cx, double cy, double radius, Rgb c) {
  for (int y = static_cast<int>(cy - radius); y <= static_cast<int>(cy + radius); ++y)
    for (int x = static_cast<int>(cx - radius); x <= static_cast<int>(cx + radius); ++x)
      if ((x - cx) * (x - cx) + (y - cy) * (y - cy) <= radius * radius) Put(image, x, y, c);
}

// A picture of the size whose rows are of the ground's colour for each.
template <class Ground>
platform::RgbImage Canvas(int width, int height, Ground ground) {
  platform::RgbImage image;
  image.width = width;
  image.height = height;
  image.rgb.resize(static_cast<size_t>(width) * height * 3);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) Put(image, x, y, ground(y));
  return image;
}

platform::RgbImage Frame(int n) {
  platform::RgbImage image = Canvas(kWidth, kHeight, [](int y) {
    return Rgb{10, 20, static_cast<uint8_t>(60 + y / 4)};
  });
  // Five discs fly in from the edges and meet round the middle.
  const double t = std::min(1.0, n / (2.0 * kRate));
  const double ease = 1.0 - (1.0 - t) * (1.0 - t);
  const Rgb colors[] = {{230, 60, 50}, {250, 190, 40}, {60, 190, 90}, {60, 140, 230}, {200, 90, 210}};
  for (int i = 0; i < 5; ++i) {
    const double angle = i * 2.0 * M_PI / 5.0 - M_PI / 2.0;
    const double far = 220.0, near = 46.0;
    const double distance = far + (near - far) * ease;
    Disc(image, kWidth / 2.0 + distance * std::cos(angle), kHeight / 2.0 + distance * std::sin(angle), 22.0,
         colors[i]);
  }
  // Then the centre lights up.
  if (t >= 1.0) Disc(image, kWidth / 2.0, kHeight / 2.0, 10.0 + (n - 2 * kRate) * 0.8, Rgb{255, 250, 230});
  return image;
}

constexpr int kClipWidth = 160;
constexpr int kClipHeight = 120;
constexpr int kClipRate = 10;
constexpr int kClipFrames = 2 * kClipRate;

platform::RgbImage ClipFrame(int n) {
  platform::RgbImage image = Canvas(kClipWidth, kClipHeight, [](int) { return Rgb{250, 240, 200}; });
  const double t = double(n) / (kClipFrames - 1);
  const double height = 4.0 * t * (1.0 - t);  // up and down again
  Disc(image, 20.0 + t * (kClipWidth - 40.0), kClipHeight - 16.0 - height * (kClipHeight - 40.0), 14.0,
       Rgb{230, 60, 50});
  return image;
}

}  // namespace

int main(int argc, char** argv) {
  const bool clip = argc == 3 && std::string(argv[1]) == "--clip";
  if (argc != 2 && !clip) {
    std::fprintf(stderr, "usage: logo_maker [--clip] OUTPUT.avi\n");
    return 2;
  }
  std::vector<platform::RgbImage> frames;
  for (int n = 0; n < (clip ? kClipFrames : kFrames); ++n) frames.push_back(clip ? ClipFrame(n) : Frame(n));
  std::string error;
  if (!platform::WriteAviMovie(argv[argc - 1], frames, clip ? kClipRate : kRate, error)) {
    std::fprintf(stderr, "logo_maker: %s\n", error.c_str());
    return 1;
  }
  return 0;
}
