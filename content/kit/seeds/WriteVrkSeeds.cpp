// Writes the seed corpus of the container fuzz harness: small containers in
// both byte orders and one of each kind of damage the reader must refuse.
//   vrk_seeds FOLDER
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "content/kit/VrkWriter.h"
#include "framework/core/ZVrkFormat.h"

namespace {

// Builds a three-resource container in each byte order and writes it out whole, cut short or
// patched. The patches rely on the directory layout: entries of 20 bytes from offset 92, so the
// three start at 92, 112 and 132 and end at 152. Adding resources to the sample or changing the
// layout means working out these offsets again.
kit::Bytes Sample(kit::ByteOrder order) {
  kit::VrkWriter w(order);
  w.Add(XMakeResType("PCX "), 128, {1, 2, 3, 4});
  w.Add(XMakeResType("TEXT"), 200, {'h', 'i'});
  w.Add(XMakeResType("WAVE"), -1, kit::Bytes(40, 0x80));
  return w.Build();
}

// Works on its own copy, so one good container can serve for several seeds. The position is not
// checked: four bytes from it must lie inside the container.
kit::Bytes Patched(kit::Bytes bytes, size_t at, uint32_t value, bool bigEndian = false) {
  ZStore32(bytes.data() + at, value, bigEndian);
  return bytes;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: vrk_seeds FOLDER\n");
    return 2;
  }
  const kit::Bytes little = Sample(kit::ByteOrder::little);
  const kit::Bytes big = Sample(kit::ByteOrder::big);
  kit::Bytes readingOrderMagic = little;
  std::copy_n("VRK ", 4, readingOrderMagic.begin());
  kit::Bytes badMagic = little;
  badMagic[0] = 'X';
  kit::Bytes unsorted = little;
  // Exchanges the first and third entries, bytes 92 to 111 with 132 to 151, which breaks the sort
  // order while each entry stays intact.
  std::swap_ranges(unsorted.begin() + 92, unsorted.begin() + 112, unsorted.begin() + 132);

  // The cut at 50 ends before the directory starts at 92, and the cut at 120 ends inside the
  // second entry. The entry-past-end patch hits the last four bytes of the first entry, in
  // big-endian order to match its container.
  const std::vector<std::pair<const char*, kit::Bytes>> seeds = {
      {"empty.vrk", kit::VrkWriter().Build()},
      {"little.vrk", little},
      {"big.vrk", big},
      {"reading-order-magic.vrk", readingOrderMagic},
      {"bad-magic.vrk", badMagic},
      {"short-header.vrk", kit::Bytes(little.begin(), little.begin() + 50)},
      {"short-directory.vrk", kit::Bytes(little.begin(), little.begin() + 120)},
      {"huge-count.vrk", Patched(little, 16, 0xFFFFFFFF)},
      {"entry-past-end.vrk", Patched(big, 92 + 16, 0xFFFFFFF0, true)},
      {"unsorted.vrk", unsorted},
      {"repeated-key.vrk", Patched(little, 92 + 20, XMakeResType("PCX "), true)},
  };
  for (const auto& [name, bytes] : seeds)
    kit::WriteHostFile((std::filesystem::path(argv[1]) / name).string(), bytes);
  std::printf("%zu seeds written\n", seeds.size());
  return 0;
}
