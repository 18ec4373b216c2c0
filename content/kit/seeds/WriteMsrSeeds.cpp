// Writes the seed corpus of the 'MSR ' fuzz harness: good resources in both
// byte orders with every player type, and each kind of damage the reader
// must refuse.
//   msr_seeds FOLDER
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "content/kit/MsrWriter.h"

namespace {

// Builds one sample sequence that uses each player type, then derives the whole corpus from it.
// Some damage is made by changing fields before kit::WriteMsr serialises them, the rest by
// patching or cutting the finished bytes. The seeds are gathered in memory first and written to
// the folder at the end.
kit::MsrSequence Sample() {
  kit::MsrPlayer seqAnim;
  seqAnim.type = 0;
  seqAnim.animIds = {40};
  kit::MsrPlayer classic;
  classic.type = 1;
  classic.tableIndex = 0;
  kit::MsrPlayer classicDouble = classic;
  classicDouble.scaleForm = 0;
  classicDouble.scaleDouble = 0.5;
  kit::MsrPlayer sound;
  sound.type = 2;
  sound.soundId = 7;
  kit::MsrPlayer pause;
  pause.durationMs = 100;
  kit::MsrSet a;
  a.id = 5;
  a.weighted = 1;
  a.players = {seqAnim, classic, classicDouble, sound, pause};
  kit::MsrSet b;
  b.id = 9;
  b.startMode = 1;
  // Refers to the set above, whose id is 5.
  b.triggerId = 5;
  b.players = {pause};
  kit::MsrSequence s;
  s.sequenceId = 3;
  // The second group is left empty, so a group without sets is covered too. The code in main
  // reaches into groups[0].sets[1], so both sets must stay in the first group.
  s.groups = {{{a, b}}, {}};
  return s;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: msr_seeds FOLDER\n");
    return 2;
  }
  auto unknown = Sample();
  unknown.groups[0].sets[1].players[0].type = 9;
  auto old = Sample();
  old.version = 769;
  auto trailer = Sample();
  trailer.trailer = 0;
  kit::Bytes negative = kit::WriteMsr(Sample());
  // Setting both bytes to 0xff gives -1 as a signed 16-bit number in either byte order.
  negative[18] = negative[19] = 0xff;
  auto noIds = Sample();
  // Keeps only the first player, the one with animIds, so that its id count lies at the fixed
  // position patched below. Reordering the players in Sample would break this.
  noIds.groups[0].sets[0].players.resize(1);
  kit::Bytes negativeIds = kit::WriteMsr(noIds);
  negativeIds[20 + 2 + 30 + 26] = negativeIds[20 + 2 + 30 + 27] = 0xff;  // 'ANIM' id count -1
  kit::Bytes cut = kit::WriteMsr(Sample());
  cut.resize(cut.size() / 2);
  const std::vector<std::pair<std::string, kit::Bytes>> seeds = {
      {"little.bin", kit::WriteMsr(Sample())},      {"big.bin", kit::WriteMsr(Sample(), kit::ByteOrder::big)},
      {"unknown-type.bin", kit::WriteMsr(unknown)}, {"old-version.bin", kit::WriteMsr(old)},
      {"bad-trailer.bin", kit::WriteMsr(trailer)},  {"negative-count.bin", negative},
      {"negative-anim-count.bin", negativeIds},     {"cut.bin", cut},
  };
  const std::filesystem::path folder(argv[1]);
  std::filesystem::create_directories(folder);
  for (const auto& [name, bytes] : seeds) {
    std::ofstream out(folder / name, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    // A failed open also leaves the stream in a failed state, so this test covers it. The seeds
    // written before the failure stay in the folder.
    if (!out) {
      std::fprintf(stderr, "msr_seeds: cannot write %s\n", (folder / name).c_str());
      return 1;
    }
  }
  return 0;
}
