/*
 * Checks manifests by parsing small texts, building the container in memory and reading it back
 * through ReadContainerListing, so that writer and reader are tested against each other. Other
 * cases cover error positions, type tokens, extracted file names and the refusal of duplicates. A
 * generator registered by a test stays in the process-wide registry afterwards.
 */
#include "content/kit/VrkManifest.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

#include "platform/Exceptions.h"

namespace {

// Offsets count from the container's start, so this slices out one resource's bytes as the
// directory describes them.
kit::Bytes Resource(const kit::Bytes& file, const ZVrkEntry& e) {
  return kit::Bytes(file.begin() + e.offset, file.begin() + e.offset + e.size);
}

TEST(VrkManifest, GeneratorsAndTypeFormsBuildTheListedResources) {
  // The doubled backslashes reach the manifest as single ones, for the tokenizer to decode. The
  // last line ends in CR LF to cover that ending too.
  const char* text =
      "# sample\n"
      "order big\n"
      "version 3.4\n"
      "'WAV' 1 text \"a\\tb\\x41\\n\"\n"
      "WAV  2 hex 00ff 7F\n"
      "0x50435820 -3 fill 4 0x80  # trailing comment\n"
      "\"IMG \" 4 fill 0\r\n";
  const kit::VrkWriter w = kit::ParseManifest(text, "m.txt", {});
  const kit::Bytes file = w.Build();
  const auto listing = kit::ReadContainerListing(file);
  EXPECT_TRUE(listing.header.bigEndian);
  EXPECT_EQ(listing.header.versionMajor, 3);
  EXPECT_EQ(listing.header.versionMinor, 4);
  ASSERT_EQ(listing.entries.size(), 4u);
  // Entries come back sorted by type, not in manifest order: "IMG " (0x49...), "PCX " (0x50...),
  // then the two "WAV " resources by id.
  EXPECT_EQ(listing.entries[0].type, XMakeResType("IMG "));
  EXPECT_EQ(listing.entries[0].size, 0u);
  EXPECT_EQ(listing.entries[1].type, XMakeResType("PCX "));
  EXPECT_EQ(Resource(file, listing.entries[1]), kit::Bytes(4, 0x80));
  EXPECT_EQ(listing.entries[2].type, XMakeResType("WAV "));
  EXPECT_EQ(Resource(file, listing.entries[2]), (kit::Bytes{'a', '\t', 'b', 'A', '\n'}));
  EXPECT_EQ(Resource(file, listing.entries[3]), (kit::Bytes{0x00, 0xFF, 0x7F}));
}

TEST(VrkManifest, ErrorsNameTheLine) {
  struct Case {
    const char* text;
    int line;
    const char* message;
  } cases[] = {
      {"\n\nPCX 1 paint\n", 3, "unknown generator \"paint\""},
      {"PCX 1 fill 1\nPCX 1 fill 2\n", 2, "given twice"},
      {"PCX x fill 1\n", 1, "bad id \"x\""},
      {"PCX 2147483648 fill 1\n", 1, "bad id"},
      {"TOOLONG 1 fill 1\n", 1, "one to four characters"},
      {"PCX 1\n", 1, "expected TYPE ID GENERATOR"},
      {"PCX 1 text \"open\n", 1, "unterminated"},
      {"PCX 1 text \"\\q\"\n", 1, "unknown escape"},
      {"PCX 1 hex 123\n", 1, "odd number of hex digits"},
      {"PCX 1 fill 5 256\n", 1, "bad byte"},
      {"PCX 1 file\n", 1, "usage: file PATH"},
      {"PCX 1 file no-such-file.bin\n", 1, "cannot open"},
      {"order sideways\n", 1, "order is \"little\" or \"big\""},
      {"PCX 1 fill 1\norder big\n", 2, "must come before the resources"},
      {"version 1\n", 1, "MAJOR.MINOR"},
  };
  for (const auto& c : cases) {
    try {
      // The braces set baseDir, so the missing-file case does not depend on what lies in the
      // current folder.
      kit::ParseManifest(c.text, "dir/m.txt", {"/nonexistent"});
      ADD_FAILURE() << c.text;
    } catch (const kit::ManifestError& e) {
      EXPECT_EQ(e.Line(), c.line) << c.text;
      const std::string what = e.what();
      // Searching backwards from position 0 can match only at the start, so this tests the prefix
      // alone.
      EXPECT_EQ(what.rfind("dir/m.txt:" + std::to_string(c.line) + ": ", 0), 0u) << what;
      EXPECT_NE(what.find(c.message), std::string::npos) << what;
    }
  }
}

TEST(VrkManifest, RegisteredGeneratorsAreCalledWithTheirArguments) {
  kit::RegisterGenerator("repeat", [](const std::vector<std::string>& args, const kit::GeneratorContext&) {
    if (args.size() != 2) throw std::invalid_argument("usage: repeat TEXT COUNT");
    std::string out;
    for (int i = 0; i < std::stoi(args[1]); ++i) out += args[0];
    return kit::Bytes(out.begin(), out.end());
  });
  const kit::Bytes file = kit::ParseManifest("TEXT 9 repeat ab 3\n", "m", {}).Build();
  const auto listing = kit::ReadContainerListing(file);
  EXPECT_EQ(Resource(file, listing.entries[0]), (kit::Bytes{'a', 'b', 'a', 'b', 'a', 'b'}));
  // With one argument the generator throws invalid_argument, which ParseManifest turns into a
  // ManifestError.
  EXPECT_THROW(kit::ParseManifest("TEXT 9 repeat ab\n", "m", {}), kit::ManifestError);
}

TEST(VrkManifest, TypeTokensRoundTrip) {
  // Only the first type is written as quoted characters; the apostrophe and the unprintable bytes
  // send the other three through hex.
  for (XResType type : {XMakeResType("PCX "), XMakeResType("a'b "), 0x00000001u, 0xFFFFFFFFu})
    EXPECT_EQ(kit::ParseTypeToken(kit::FormatTypeToken(type)), type) << kit::FormatTypeToken(type);
  EXPECT_EQ(kit::ParseTypeToken("'A'"), XMakeResType("A   "));
}

TEST(VrkManifest, ExtractedNamesArePlainAndDistinct) {
  EXPECT_EQ(kit::ExtractedFileName(XMakeResType("PCX "), 128), "PCX_128.bin");
  EXPECT_EQ(kit::ExtractedFileName(XMakeResType("WAVE"), -1), "WAVE_-1.bin");
  // Anything but letters, digits and trailing spaces becomes the hex type.
  EXPECT_EQ(kit::ExtractedFileName(XMakeResType("../x"), 1), "0x2E2E2F78_1.bin");
  EXPECT_EQ(kit::ExtractedFileName(XMakeResType(" A  "), 1), "0x20412020_1.bin");
  // Stripping the trailing spaces leaves nothing here, and an empty name also falls back to hex.
  EXPECT_EQ(kit::ExtractedFileName(XMakeResType("    "), 1), "0x20202020_1.bin");
}

TEST(VrkManifest, ExtractRefusesADuplicatedKeyBeforeWritingAnything) {
  kit::VrkWriter w;
  w.Add(XMakeResType("PCX "), 1, {1});
  w.Add(XMakeResType("PCX "), 2, {2});
  kit::Bytes file = w.Build();
  // Add refuses duplicates, so the built bytes are patched instead: 92 for the header, 20 for the
  // first entry and 4 for the type put the second id at byte 116.
  ZStore32(file.data() + 92 + 20 + 4, 1, false);  // second entry now repeats id 1
  const auto folder =
      std::filesystem::temp_directory_path() / ("vrk_extract_dup_" + std::to_string(getpid()));
  // Clears what an earlier run with the same process id may have left, which would make the last
  // check fail.
  std::filesystem::remove_all(folder);
  EXPECT_THROW(kit::ExtractContainer(file, folder.string()), std::runtime_error);
  EXPECT_FALSE(std::filesystem::exists(folder));
}

}  // namespace
