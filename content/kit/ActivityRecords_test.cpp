// The activity screen's records, built from manifest lines and read back
// through the framework's handle stream from the resource chain. Their
// readers come with the screens, so the layouts are read here field by field.
#include "content/kit/ActivityRecords.h"

#include <gtest/gtest.h>

#include <fstream>

#include "content/kit/MemoryFetcher.h"
#include "content/kit/VrkManifest.h"
#include "framework/core/XInHandleStream.h"
#include "framework/core/XResourceMgr.h"
#include "platform/TempFolder.h"

namespace {

// Each test gets its own temp folder and its own in-memory fetcher. Text files written by
// WriteFile are named in manifest lines, Build turns those lines into a container and splits it
// into the fetcher, and the test then opens single resources by type and id through
// XInHandleStream.
class ActivityRecordsTest : public ::testing::Test {
 protected:
  ActivityRecordsTest() {
    // Registration has to come before the first Build, because words such as "toolbar" in a
    // manifest line are looked up among the registered generators.
    kit::RegisterActivityRecordGenerators();
    AddResourceFetcher(fetcher);
  }
  // The resource chain is global and outlives the fixture, so it is emptied here. Otherwise the
  // next test could still find this test's resources under the same type and id.
  ~ActivityRecordsTest() override { RemoveAllResourceFetchers(); }

  void WriteFile(const std::string& name, const std::string& text) {
    // The stream is a temporary, so the file is flushed and closed at the end of this statement
    // and Build can read it at once.
    std::ofstream(temp.HostPath() + "/" + name) << text;
  }
  // Builds the manifest and puts every resource into the chain.
  void Build(const std::string& manifest) {
    // The file names in manifest lines are resolved against baseDir, which is why a line can say
    // just tb.txt.
    kit::GeneratorContext context;
    context.baseDir = temp.HostPath();
    // Parsing and building finish before anything is added to the fetcher, so a ManifestError
    // leaves the chain as it was.
    const kit::Bytes file = kit::ParseManifest(manifest, "m.txt", context).Build();
    const kit::ContainerListing listing = kit::ReadContainerListing(file);
    // Entry offsets count from the start of the container, so each resource is the slice from
    // offset up to offset + size.
    for (const ZVrkEntry& e : listing.entries)
      fetcher->Add(e.type, e.id, kit::Bytes(file.begin() + e.offset, file.begin() + e.offset + e.size));
  }

  platform::TempFolder temp;
  kit::MemoryFetcher* fetcher = new kit::MemoryFetcher;
};

TEST_F(ActivityRecordsTest, ToolbarButtonsReadBackInBothByteOrders) {
  WriteFile("tb.txt",
            "description \"activity buttons\"\n"
            "button 410013 420000 3 5 0 10 -20 7 200800 410013\n"
            "button 410099 0 1 2 4 100 200 1 0 410099 \"New page\"  # a text button\n");
  for (const char* order : {"little", "big"}) {
    // Both passes use the same type and id, so the record of the little-endian pass must go before
    // the big-endian one is added. On the first pass there is nothing to remove yet.
    fetcher->Remove(XMakeResType("TBI "), 400000);
    Build(std::string("order ") + order + "\n'TBI ' 400000 toolbar tb.txt\n");
    XInHandleStream in(XMakeResType("TBI "), 400000);
    EXPECT_EQ(in.ReadString(), "activity buttons");
    EXPECT_EQ(in.IsSwapped(), std::string(order) == "big");
    // A 32-bit zero stands between the description and the 16-bit button count.
    EXPECT_EQ(in.ReadLong(), 0);
    ASSERT_EQ(in.ReadShort(), 2);
    // The unchecked 16-bit reads follow one pattern: one value before each button's id and two
    // after its label. That is why three are skipped between the two buttons but only two after
    // the last one.
    in.ReadUShort();
    EXPECT_EQ(in.ReadULong(), 410013u);
    EXPECT_EQ(in.ReadLong(), 420000);
    EXPECT_EQ(in.ReadUShort(), 3);
    EXPECT_EQ(in.ReadUShort(), 5);
    EXPECT_EQ(in.ReadUShort(), 0);
    EXPECT_EQ(in.ReadShort(), 10);
    EXPECT_EQ(in.ReadShort(), -20);
    EXPECT_EQ(in.ReadUShort(), 7);
    EXPECT_EQ(in.ReadLong(), 200800);
    EXPECT_EQ(in.ReadULong(), 410013u);
    EXPECT_EQ(in.ReadString(), "");
    in.ReadUShort();
    in.ReadUShort();
    in.ReadUShort();
    EXPECT_EQ(in.ReadULong(), 410099u);
    EXPECT_EQ(in.ReadLong(), 0);
    in.ReadUShort();
    EXPECT_EQ(in.ReadUShort(), 2);
    EXPECT_EQ(in.ReadUShort(), 4);
    in.ReadShort();
    in.ReadShort();
    in.ReadUShort();
    in.ReadLong();
    in.ReadULong();
    EXPECT_EQ(in.ReadString(), "New page");
    in.ReadUShort();
    in.ReadUShort();
    EXPECT_TRUE(in.AtEnd());
  }
}

// Each background is stored as its first manifest number, the spare, then its second number,
// although the spare comes last in the text. So "background 451001 1900134 9" reads back as
// 451001, 9, 1900134, and a spare that is left out reads as 0.
TEST_F(ActivityRecordsTest, BackgroundCategoriesAndStickerGroupsReadBack) {
  WriteFile("bg.txt",
            "version \"1.0\"\ncategory 450010\nbackground 451000 1900133\nbackground 451001 1900134 9\n"
            "category 450011 5\nbackground 451002 1900135\n");
  WriteFile("st.txt",
            "version \"2\"\nfirst-section 1\ngroup 410100\nsticker 500000 600000\nsticker 500001 600001\n"
            "group 410101\nsticker 500002 600002\n");
  Build("order big\n'BGP ' 2955001 backgrounds bg.txt\n'TSP ' 2955000 stickers st.txt\n");

  XInHandleStream bgp(XMakeResType("BGP "), 2955001);
  EXPECT_EQ(bgp.ReadString(), "1.0");
  ASSERT_EQ(bgp.ReadUShort(), 2);
  EXPECT_EQ(bgp.ReadULong(), 450010u);
  EXPECT_EQ(bgp.ReadULong(), 0u);
  ASSERT_EQ(bgp.ReadUShort(), 2);
  EXPECT_EQ(bgp.ReadULong(), 451000u);
  EXPECT_EQ(bgp.ReadULong(), 0u);
  EXPECT_EQ(bgp.ReadULong(), 1900133u);
  EXPECT_EQ(bgp.ReadULong(), 451001u);
  EXPECT_EQ(bgp.ReadULong(), 9u);
  EXPECT_EQ(bgp.ReadULong(), 1900134u);
  EXPECT_EQ(bgp.ReadULong(), 450011u);
  EXPECT_EQ(bgp.ReadULong(), 5u);
  ASSERT_EQ(bgp.ReadUShort(), 1);
  bgp.ReadULong();
  bgp.ReadULong();
  EXPECT_EQ(bgp.ReadULong(), 1900135u);
  EXPECT_TRUE(bgp.AtEnd());

  XInHandleStream tsp(XMakeResType("TSP "), 2955000);
  EXPECT_EQ(tsp.ReadString(), "2");
  ASSERT_EQ(tsp.ReadUShort(), 2);
  // The total number of groups comes first and the first-section count second, here 2 and 1. One
  // more 16-bit value follows before the first group.
  EXPECT_EQ(tsp.ReadUShort(), 1);
  tsp.ReadUShort();
  EXPECT_EQ(tsp.ReadULong(), 410100u);
  tsp.ReadULong();
  ASSERT_EQ(tsp.ReadUShort(), 2);
  EXPECT_EQ(tsp.ReadULong(), 500000u);
  EXPECT_EQ(tsp.ReadULong(), 600000u);
  EXPECT_EQ(tsp.ReadULong(), 500001u);
  EXPECT_EQ(tsp.ReadULong(), 600001u);
  EXPECT_EQ(tsp.ReadULong(), 410101u);
  tsp.ReadULong();
  ASSERT_EQ(tsp.ReadUShort(), 1);
  EXPECT_EQ(tsp.ReadULong(), 500002u);
  EXPECT_EQ(tsp.ReadULong(), 600002u);
  EXPECT_TRUE(tsp.AtEnd());
}

// 'BGI ' and 'TSI ' have no stream header, whatever the container's order.
TEST_F(ActivityRecordsTest, BackgroundAndStickerDescriptionsHaveNoHeader) {
  Build("order big\n"
        "'BGI ' 1 background \"Meadow\" 100\n"
        "'BGI ' 2 background \"Sea\" 101 ornament 102 -5 6 soundmap 103 entry 7 110 140 190 entry 0 1 2 3\n"
        "'BGI ' 3 background \"Empty map\" 104 soundmap 105\n"
        "'TSI ' 4 sticker 200 300 1 75 word 400 \"cat\"\n"
        "'TSI ' 5 sticker 201 0 0 100\n");
  struct Case {
    XResId id;
    uint32_t picture;
    bool ornament;
    bool soundMap;
    int16_t entries;
  };
  // Case 3 has a sound map without entries. Its flag is still true and a count of 0 is stored,
  // which is not the same record as case 1, where the flag is false and nothing follows it.
  for (const Case& c : {Case{1, 100, false, false, 0}, Case{2, 101, true, true, 2}, Case{3, 104, false, true, 0}}) {
    // The last argument opens the stream without a header. The values must then read back as
    // little-endian even though the manifest says big.
    XInHandleStream in(XMakeResType("BGI "), c.id, 0, true);
    in.ReadString();
    EXPECT_EQ(in.ReadULong(), c.picture) << c.id;
    ASSERT_EQ(in.ReadBool(), c.ornament) << c.id;
    if (c.ornament) {
      EXPECT_EQ(in.ReadULong(), 102u);
      EXPECT_EQ(in.ReadPoint(), XPoint(-5, 6));
    }
    ASSERT_EQ(in.ReadBool(), c.soundMap) << c.id;
    if (c.soundMap) {
      in.ReadULong();
      ASSERT_EQ(in.ReadShort(), c.entries);
      // Every entry is read so that AtEnd can hold afterwards, but only the first is compared:
      // sound 7 with the colour 110, 140, 190.
      for (int16_t i = 0; i < c.entries; ++i) {
        const uint32_t sound = in.ReadULong();
        uint8_t r = 0, g = 0, b = 0;
        in.ReadColorComponents(r, g, b);
        if (i == 0) EXPECT_EQ(std::vector<int>({int(sound), r, g, b}), std::vector<int>({7, 110, 140, 190}));
      }
    }
    EXPECT_TRUE(in.AtEnd()) << c.id;
  }
  XInHandleStream word(XMakeResType("TSI "), 4, 0, true);
  EXPECT_EQ(word.ReadULong(), 200u);
  EXPECT_EQ(word.ReadULong(), 300u);
  EXPECT_TRUE(word.ReadBool());
  EXPECT_EQ(word.ReadShort(), 75);
  EXPECT_EQ(word.ReadULong(), 400u);
  EXPECT_EQ(word.ReadString(), "cat");
  EXPECT_TRUE(word.AtEnd());
  XInHandleStream plain(XMakeResType("TSI "), 5, 0, true);
  plain.ReadULong();
  plain.ReadULong();
  EXPECT_FALSE(plain.ReadBool());
  plain.ReadShort();
  EXPECT_EQ(plain.ReadULong(), 0u);
  EXPECT_TRUE(plain.AtEnd());  // no word without a word sound
}

// A width of 3 makes padding visible: two rows take 6 bytes, while rows rounded up to 4 bytes
// would take 8. The keys turn "abb" and "bba" into 1 2 2 and 2 2 1, top row first.
TEST_F(ActivityRecordsTest, StoredPixelMapHasNoRowPadding) {
  WriteFile("p.txt", "size 3 2\nkey a 1\nkey b 2\nrows\nabb\nbba\n");
  Build("order big\n'SPM ' 1 pixelmap text p.txt\n'SPM ' 2 pixelmap text p.txt noheader\n");
  for (XResId id : {1, 2}) {
    // Resource 1 has the stream header and big-endian sizes. Resource 2 was built with "noheader",
    // so it is opened without one and its sizes are little-endian.
    XInHandleStream in(XMakeResType("SPM "), id, 0, id == 2);
    EXPECT_EQ(in.ReadULong(), 3u);
    EXPECT_EQ(in.ReadULong(), 2u);
    uint8_t rows[6] = {};
    in.Read(rows, 6);
    EXPECT_EQ(std::vector<uint8_t>(rows, rows + 6), (std::vector<uint8_t>{1, 2, 2, 2, 2, 1}));
    EXPECT_TRUE(in.AtEnd());
  }
}

// Errors found inside a record file must carry that file's name and line, as in "orphan.txt:2:",
// and not just the place in the manifest.
TEST_F(ActivityRecordsTest, BadRecordsNameTheirLine) {
  WriteFile("orphan.txt", "version \"1\"\nbackground 1 2\n");
  WriteFile("empty.txt", "category 5\n");
  WriteFile("split.txt", "first-section 3\ngroup 1\nsticker 1 2\n");
  WriteFile("tb.txt", "button 1 2 3\n");
  struct Case {
    const char* line;
    const char* message;
  };
  // The last line names p.raw, which this test does not write, so the width of 0 has to be refused
  // before the file is opened for the expected message to appear.
  const Case cases[] = {
      {"'BGP ' 1 backgrounds orphan.txt", "orphan.txt:2: a background comes after its category"},
      {"'BGP ' 1 backgrounds empty.txt", "at least one background"},
      {"'TSP ' 1 stickers split.txt", "more groups than there are"},
      {"'TBI ' 1 toolbar tb.txt", "tb.txt:1: usage: button"},
      {"'TSI ' 1 sticker 1 2 3 4", "bad playable flag"},
      {"'BGI ' 1 background \"x\" 1 ornament 2", "missing ornament x"},
      {"'SPM ' 1 pixelmap raw 0 1 p.raw", "bad width"},
  };
  for (const Case& c : cases) {
    try {
      Build(c.line);
      // This is reached only when Build returns normally, which means the bad line was accepted.
      ADD_FAILURE() << c.line << " was taken";
    } catch (const kit::ManifestError& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
  }
}

}  // namespace
