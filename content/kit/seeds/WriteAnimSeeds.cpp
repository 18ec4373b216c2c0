// Writes the seed corpus of the 'ANIM' fuzz harness: a first byte for the
// byte order (1: swapped), then good sequences in both orders and each kind
// of damage the reader must refuse.
//   anim_seeds FOLDER
#include <cstdio>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "content/kit/AnimWriter.h"

namespace {

using kit::Bytes;

// Each frame carries two inner entries, matching tracks = 2.
kit::AnimSequence Sample() {
  kit::AnimSequence s;
  s.tracks = 2;
  s.references = {{0x50435820, 1}, {0x494D4723, 5}};
  s.secondList = 1;
  s.frames = {{100, 3, 50, 0, {{1, true, 0, 0, 0, 0}, {2, true, 4, -4, 2, 1}}},
              {0, 0, 0, 51, {{0, false}, {1, true, 8, 8, 0, 0}}},
              {40, 7, 0, 0, {{3, true, -2, 6, 0, 0}, {0, true}}}};
  return s;
}

Bytes WithOrder(bool big, Bytes b) {
  // The extra byte shifts everything by one, so damage at sequence offsets has to be done before
  // this call.
  b.insert(b.begin(), uint8_t(big ? 1 : 0));
  return b;
}

// Writes the low byte first, so it suits only the little-endian sample. The caller keeps at + 3
// inside b.
void Put32(Bytes& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + size_t(i)] = uint8_t(v >> (8 * i));
}

}  // namespace

// The seeds are built in memory before the folder is made. Wrong arguments exit with 2, a failed
// write with 1.
int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: anim_seeds FOLDER\n");
    return 2;
  }
  const Bytes little = kit::WriteAnim(Sample());
  std::vector<std::pair<std::string, Bytes>> seeds = {
      {"little.bin", WithOrder(false, little)},
      {"big.bin", WithOrder(true, kit::WriteAnim(Sample(), kit::ByteOrder::big))},
      {"cut.bin", WithOrder(false, Bytes(little.begin(), little.end() - 5))},
      {"header-only.bin", WithOrder(false, Bytes(little.begin(), little.begin() + 52))},
  };
  // Each patched seed changes one number in a fresh copy of the good sequence, leaving the rest
  // intact.
  Bytes frames = little;
  // 0x0ccccccd * 20 is 4294967300, which leaves 4 after wrapping at 2^32.
  Put32(frames, 12, 0x0ccccccd);  // x 20 wraps 32 bits
  seeds.push_back({"frame-count.bin", WithOrder(false, frames)});
  Bytes tracks = little;
  Put32(tracks, 16, 0x10000000);
  seeds.push_back({"track-count.bin", WithOrder(false, tracks)});
  Bytes refs = little;
  // This is 8 short of 2^32, so adding 8 in 32 bits wraps to 0.
  Put32(refs, 24, 0xfffffff8);
  seeds.push_back({"references.bin", WithOrder(false, refs)});
  try {
    std::filesystem::create_directories(argv[1]);
    for (const auto& [name, bytes] : seeds) kit::WriteHostFile(std::string(argv[1]) + "/" + name, bytes);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "anim_seeds: %s\n", e.what());
    return 1;
  }
  return 0;
}
