/*
 * Checks the byte layout of WriteAnim in both orders, and that an "anim" manifest line builds the
 * same container as a sequence filled in by hand.
 */
#include "content/kit/AnimWriter.h"

#include <gtest/gtest.h>

#include "content/kit/VrkManifest.h"

namespace {

constexpr XResType kAnim = XMakeResType("ANIM");

TEST(AnimWriter, LaysOutHeaderReferencesFramesAndTracksInEitherOrder) {
  kit::AnimSequence s;
  s.tracks = 2;
  s.references = {{XMakeResType("IMG#"), 3}};
  s.frames = {{100, 9, 50, 0, {{1, true, 2, 3, 4, 5}}}};
  const kit::Bytes little = kit::WriteAnim(s);
  const kit::Bytes big = kit::WriteAnim(s, kit::ByteOrder::big);
  // The offsets used below follow from these sizes: the reference starts at 52, the frame at 60,
  // track 0 at 80 and track 1 at 96.
  ASSERT_EQ(little.size(), 52u + 8 + 20 + 2 * 16);
  EXPECT_EQ(little[12], 1);  // frames
  EXPECT_EQ(big[15], 1);
  EXPECT_EQ(little[16], 2);                                                  // tracks
  EXPECT_EQ(little[24], 8);                                                  // first reference list
  EXPECT_EQ(std::string(little.begin() + 52, little.begin() + 56), "IMG#");  // type chars never swapped
  EXPECT_EQ(std::string(big.begin() + 52, big.begin() + 56), "IMG#");
  EXPECT_EQ(big[59], 3);              // its id
  EXPECT_EQ(little[60 + 8], 9);       // the cue
  EXPECT_EQ(little[80 + 4], 1);       // track 0 present
  EXPECT_EQ(little[80 + 16 + 4], 0);  // track 1 padded, absent
  EXPECT_EQ(little[80 + 8], 2);       // horizontal offset
  EXPECT_EQ(big[80 + 7], 3);          // vertical offset
  // Three entries for two tracks must be refused, whereas the single entry above was padded.
  s.frames[0].tracks.resize(3);
  EXPECT_THROW(kit::WriteAnim(s), std::invalid_argument);
}

TEST(AnimWriter, AManifestLineBuildsTheSameSequence) {
  kit::RegisterAnimGenerators();
  const std::string text =
      "order big\n"
      "ANIM 5 anim 2 ref 'IMG#' 3 ref 'PCX ' 1 frame 100 7 50 0 1:2:-3 - frame 40 0 0 51 - 2:0:0:4:-1\n";
  const kit::VrkWriter parsed = kit::ParseManifest(text, "test", {});
  kit::AnimSequence s;
  s.tracks = 2;
  s.references = {{XMakeResType("IMG#"), 3}, {XMakeResType("PCX "), 1}};
  s.frames = {{100, 7, 50, 0, {{1, true, 2, -3, 0, 0}, {0, false}}},
              {40, 0, 0, 51, {{0, false}, {2, true, 0, 0, 4, -1}}}};
  // Whole containers are compared, so type, id and byte order have to match as well as the
  // sequence.
  kit::VrkWriter expected(kit::ByteOrder::big);
  expected.Add(kAnim, 5, kit::WriteAnim(s, kit::ByteOrder::big));
  EXPECT_EQ(parsed.Build(), expected.Build());

  // In turn: a track count above 48, a frame without its track entry, an entry of only two parts,
  // a ref without an id, and an unknown word.
  for (const char* bad :
       {"ANIM 5 anim 49\n", "ANIM 5 anim 1 frame 100 0 0 0\n", "ANIM 5 anim 1 frame 1 0 0 0 1:2\n",
        "ANIM 5 anim 1 ref 'IMG#'\n", "ANIM 5 anim 1 pause 3\n"})
    EXPECT_THROW(kit::ParseManifest(bad, "test", {}), kit::ManifestError) << bad;
}

}  // namespace
