/*
 * Checks the string map parser and the per-id cache built on it. The parse tests run literal text
 * through Parse into a local map and read it back with ValueOf, so they share no state. The cache
 * tests install their own resource arrays, which empties the process-wide cache, and their fixture
 * puts the program's resources back after each test.
 */
#include "framework/core/XStringMap.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Exceptions.h"
#include "platform/Trace.h"

namespace {

int32_t Parse(const std::string& text, XStringMap& map) {
  return ParseStringMap(text.data(), static_cast<uint32_t>(text.size()), map);
}

// The marker text for an absent key keeps it distinct from a key stored with an empty value.
XString ValueOf(const XStringMap& map, const char* key) {
  const XString* v = map.Lookup(key);
  return v ? *v : XString("<none>");
}

TEST(StringMapParse, CommentsPairsAndVerbatimText) {
  XStringMap map;
  // The line break inside the quotes belongs to the key, and the last comment ends with the data
  // instead of a line feed.
  EXPECT_EQ(Parse("// names\r\n/// more\n\"A\" \"B\"\n\"multi\nline\"\t\"v 1\"// tail", map), 2);
  EXPECT_EQ(ValueOf(map, "A"), "B");
  EXPECT_EQ(ValueOf(map, "multi\nline"), "v 1");
  EXPECT_EQ(ValueOf(map, "a"), "<none>") << "keys are case-sensitive";
}

TEST(StringMapParse, DamageKeepsTheEarlierPairs) {
  platform::TraceCapture trace;
  XStringMap map;
  // The parse stops at C, which is neither a quote nor a slash, so the sound pair after it is
  // never reached.
  EXPECT_EQ(Parse("\"A\" \"B\"\nC \"D\" \"E\"", map), 1);
  EXPECT_EQ(ValueOf(map, "A"), "B");
  EXPECT_EQ(ValueOf(map, "D"), "<none>");
  EXPECT_TRUE(trace.Contains("Got a bad character in LoadStringMap: C"));
}

TEST(StringMapParse, EdgesOfTheGrammar) {
  struct Row {
    const char* text;
    int32_t pairs;
    const char* key;
    const char* value;
  } rows[] = {
      {"\"k\" xyz\"", 1, "k", "yz"},       // no opening quote: its first byte is lost
      {"\"k\" \"cut", 1, "k", "cut"},      // a value ends at the end of the data
      {"\"k\" \"\"", 1, "k", ""},          // an empty value
      {"\"\" \"v\"", 1, "", "v"},          // an empty key
      {"\"cut key", 0, nullptr, nullptr},  // a key cut off has no value
      {"\"k\"   ", 0, nullptr, nullptr},   // nor one followed only by blanks
      {"", 0, nullptr, nullptr},          {"   \n\t", 0, nullptr, nullptr},
  };
  for (const auto& r : rows) {
    XStringMap map;
    EXPECT_EQ(Parse(r.text, map), r.pairs) << r.text;
    // A null key marks a row that yields no pair, so there is nothing to look up.
    if (r.key) {
      EXPECT_EQ(ValueOf(map, r.key), r.value) << r.text;
    }
  }
}

TEST(StringMapParse, DuplicateKeysAreKept) {
  XStringMap map;
  Parse("\"k\" \"1\" \"k\" \"2\"", map);
  EXPECT_EQ(map.GetCount(), 2);
  XString v = ValueOf(map, "k");
  // Either value passes: the test does not fix which of two equal keys a lookup finds.
  EXPECT_TRUE(v == "1" || v == "2");
}

class StringMapCacheTest : public ::testing::Test {
 protected:
  // The installed arrays are locals of the test bodies and are gone by now; without this reset the
  // cache would keep pointing at them.
  ~StringMapCacheTest() override { SetStringMapResources(nullptr, 0); }
};

TEST_F(StringMapCacheTest, TheProgramShipsNoMapsSoNamesMapToThemselves) {
  // Starts at a wrong value, so a call that left the count alone would fail.
  size_t count = 99;
  GetProgramStringMaps(count);
  EXPECT_EQ(count, 0u);
  for (const char* name : {"Prefs.ini", "Kid Prefs.ini", "Data ", ".bin", "Module#"})
    EXPECT_EQ(GetMappedString(name), name);
  EXPECT_EQ(GetStringMap(kLogicalNameMap).GetCount(), 0);
}

TEST_F(StringMapCacheTest, MapsAreLoadedOncePerIdAndLookupsFallBackToTheKey) {
  char text[] = "\"Prefs.ini\" \"Other.ini\"";
  // The size leaves out the terminating NUL, which the parser would report as a bad character.
  XStringMapResource resources[] = {{128, text, sizeof text - 1}};
  SetStringMapResources(resources, 1);
  EXPECT_EQ(GetMappedString("Prefs.ini"), "Other.ini");
  EXPECT_EQ(GetMappedString("Kid Prefs.ini"), "Kid Prefs.ini");
  // Changes the first key to "Xrefs.ini"; a second parse would no longer find "Prefs.ini" and the
  // lookup would answer the key itself.
  text[1] = 'X';  // the cached map does not read the resource again
  EXPECT_EQ(LookupStringMap(128, "Prefs.ini"), "Other.ini");
  EXPECT_EQ(LookupStringMap(7, "absent"), "absent");
}

TEST_F(StringMapCacheTest, MoreThanSixteenIdsEachKeepTheirOwnMap) {
  std::vector<std::string> texts;
  std::vector<XStringMapResource> resources;
  // All texts are stored before the first data() pointer is taken, since growth of the vector can
  // move the strings and leave such pointers dangling.
  for (int id = 1; id <= 20; ++id) texts.push_back("\"key\" \"" + std::to_string(id) + "\"");
  for (int id = 1; id <= 20; ++id)
    resources.push_back({id, texts[id - 1].data(), static_cast<uint32_t>(texts[id - 1].size())});
  SetStringMapResources(resources.data(), resources.size());
  // Loading 20 maps makes the slot vector grow; the addresses hold because it stores owning
  // pointers, not the maps themselves.
  std::vector<XStringMap*> maps;
  for (int id = 1; id <= 20; ++id) maps.push_back(&GetStringMap(id));
  for (int id = 1; id <= 20; ++id) {
    EXPECT_EQ(LookupStringMap(id, "key"), std::to_string(id).c_str());
    EXPECT_EQ(&GetStringMap(id), maps[id - 1]) << "maps stay where they were";
  }
}

TEST_F(StringMapCacheTest, AnEmptyResourceRaises) {
  XStringMapResource resources[] = {{5, "", 0}};
  SetStringMapResources(resources, 1);
  XStringMap map;
  EXPECT_THROW(LoadStringMap(5, map), CUserException);
  LoadStringMap(6, map);
  EXPECT_EQ(map.GetCount(), 0);
}

}  // namespace
