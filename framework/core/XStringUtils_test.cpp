/*
 * Tests the string helpers, the string table and the loading of resource texts. The helper tests
 * mostly compare literal input and output, but the ring tests count calls exactly, because each
 * call moves a shared slot index and old results are overwritten in turn. The resource tests
 * replace the process-wide handle source with a fake held by the fixture, which reinstates the
 * previous source at the end.
 */
#include "framework/core/XStringUtils.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstring>
#include <string>

#include "framework/core/XMemHandle.h"
#include "framework/core/XResourceText.h"
#include "framework/core/XStringTable.h"
#include "framework/core/XStringTesting.h"
#include "platform/Alloc.h"
#include "platform/Exceptions.h"

namespace {

TEST(StringUtils, LengthPrefixedStringsAndTheirRing) {
  // The length byte says 3, so the 'z' behind the text must not show up in the result.
  const unsigned char p[] = {3, 'a', 'b', 'c', 'z'};
  EXPECT_EQ(PStringToXString(p), "abc");
  EXPECT_EQ(PStringToXString(nullptr), "");

  unsigned char* first = XStringToPString(XString(300, 'x'));
  EXPECT_EQ(first[0], 255);
  EXPECT_EQ(first[255], 'x');
  // Slot 0 is the long string; the loop makes the seven further calls that complete the ring, and
  // the ninth call below must come back to the first slot.
  unsigned char* slots[8] = {first};
  for (int i = 1; i < 8; ++i) slots[i] = XStringToPString(XString("s"));
  for (int i = 1; i < 8; ++i) EXPECT_NE(slots[i], first);
  EXPECT_EQ(first[0], 255) << "seven later calls leave the first result alone";
  EXPECT_EQ(XStringToPString(XString("ninth")), first);
  EXPECT_EQ(first[0], 5);
  EXPECT_EQ(std::memcmp(first + 1, "ninth", 5), 0);
}

TEST(StringUtils, FourCharacterCodes) {
  EXPECT_STREQ(XCodeToString(XMakeCode("Anim")), "Anim");
  EXPECT_STREQ(XCodeToString(XMakeCode("PCX ")), "PCX ");
  EXPECT_EQ(XMakeCode("PCX "), 0x50435820u);
  // Keeps the pointer, not a copy: three more calls leave its slot alone and the fifth call in the
  // sequence overwrites it.
  const char* a = XCodeToString(XMakeCode("AAAA"));
  XCodeToString(XMakeCode("BBBB"));
  XCodeToString(XMakeCode("CCCC"));
  XCodeToString(XMakeCode("DDDD"));
  EXPECT_STREQ(a, "AAAA") << "four slots";
  XCodeToString(XMakeCode("EEEE"));
  EXPECT_STREQ(a, "EEEE");

  uint32_t code = XStringToCode("PCX ");
  EXPECT_EQ(std::memcmp(&code, "PCX ", 4), 0) << "memory order, not swapped";
  EXPECT_EQ(XStringToCode("ab"), XStringToCode(XString("ab\0\0", 4))) << "a short string pads with 0";
}

TEST(StringUtils, ByteCountText) {
  // The values sit on both sides of the two unit limits, 10240 and 1048576.
  EXPECT_EQ(XByteCountText(0), "0 bytes");
  EXPECT_EQ(XByteCountText(10239), "10239 bytes");
  EXPECT_EQ(XByteCountText(10240), "10 KB");
  EXPECT_EQ(XByteCountText(1048575), "1023 KB");
  // The MB figures are five characters wide, which is where the leading blank comes from.
  EXPECT_EQ(XByteCountText(1048576), " 1.00 MB");
  EXPECT_EQ(XByteCountText(11010048), " 10.5 MB");
  EXPECT_EQ(XByteCountText(512u << 20), " 512. MB");
}

TEST(StringUtils, CaseIsAsciiOnlyWhateverTheLocale) {
  const char* previous = std::setlocale(LC_CTYPE, nullptr);
  // Copied because a later setlocale call may overwrite the text behind the returned pointer.
  std::string saved = previous ? previous : "C";
  std::setlocale(LC_CTYPE, "C.UTF-8");
  EXPECT_EQ(XStringToUpper("File.pcx \xe9"), "FILE.PCX \xe9");
  // A hex escape takes in every hex digit that follows, so a letter from A to F right after \xc9
  // would change the byte; Z ends it.
  EXPECT_EQ(XStringToLower("A\xc9Z.BMP"), "a\xc9z.bmp");
  std::setlocale(LC_CTYPE, saved.c_str());
  XString big(40000, 'q');
  EXPECT_EQ(XStringToUpper(big), XString(40000, 'Q')) << "no 16-bit limit";
}

TEST(StringUtils, CharactersAndSeparators) {
  EXPECT_EQ(XCountChar("a\\b\\c", '\\'), 2u);
  EXPECT_EQ(XCountChar("", 'x'), 0u);
  EXPECT_EQ(XReplaceChar("a/b/c", '/', '\\'), "a\\b\\c");
  EXPECT_EQ(XSkipLeading("  \t x y", " \t"), "x y");
  EXPECT_EQ(XSkipLeading("   ", " "), "");
  EXPECT_EQ(XStringBefore("key=value=2", "="), "key");
  EXPECT_EQ(XStringAfter("key=value=2", "="), "value=2");
  EXPECT_EQ(XStringAfter("key==v", "=="), "v");
  EXPECT_EQ(XStringBefore("novalue", "="), "");
  EXPECT_EQ(XStringAfter("novalue", "="), "");
}

TEST(StringUtils, NextTokenSplitsLists) {
  XString s("10, 20");
  EXPECT_EQ(XNextToken(s, ", "), "10");
  EXPECT_EQ(s, "20");
  EXPECT_EQ(XNextToken(s, ", "), "20");
  EXPECT_EQ(s, "");
  EXPECT_EQ(XNextToken(s, ", "), "");

  XString lead(" ,7,,8 ");
  // The leading delimiters are skipped, and the two commas after the 7 count as one break, so no
  // empty token appears between 7 and 8.
  EXPECT_EQ(XNextToken(lead, ", "), "7");
  EXPECT_EQ(lead, "8 ");
  XString blanks("  , ");
  EXPECT_EQ(XNextToken(blanks, ", "), "");
  EXPECT_EQ(blanks, "");
  XString whole("a b");
  EXPECT_EQ(XNextToken(whole, ""), "a b");
  EXPECT_EQ(whole, "");
}

TEST(StringUtils, ThrowIfNull) {
  int x = 0;
  EXPECT_NO_THROW(XThrowIfNull(&x));
  EXPECT_THROW(XThrowIfNull(nullptr), CMemoryException);
}

TEST(StringTable, EntriesAreAscendingAndMissingOnesAreEmpty) {
  size_t count = 0;
  const XStringTableEntry* table = GetStringTable(count);
  ASSERT_GT(count, 0u);
  // The comparison is strict, so a repeated id fails as well as a misplaced one.
  for (size_t i = 1; i < count; ++i) EXPECT_LT(table[i - 1].id, table[i].id) << "entry " << i;
  for (size_t i = 0; i < count; ++i) EXPECT_EQ(XLoadString(table[i].id), table[i].text);
  EXPECT_EQ(XLoadString(30002), "General");
  EXPECT_EQ(XLoadString(30015), "General");
  // The missing ids cover three cases: 0 lies before the first entry, 30003 falls in a gap and
  // lands on 30010, and 0xFFFFFFFF runs off the end of the table.
  EXPECT_EQ(XLoadString(0), "");
  EXPECT_EQ(XLoadString(30003), "");
  EXPECT_EQ(XLoadString(0xFFFFFFFF), "");
}

// Serves a single resource and throws for any other type or id. Text and failure flag are read on
// each call, so a test can change them between loads.
class FakeResources : public XSizedHandleSource {
 public:
  int32_t GetResourceSize(uint32_t type, int32_t id) override {
    if (type != XMakeCode("TEX ") || id != 320600) throw CResourceException();
    return static_cast<int32_t>(text.size());
  }
  void ReadResource(uint32_t type, int32_t id, void* buffer) override {
    // The size query still succeeds when this flag is set, so the failure comes only at the read.
    if (failRead) throw CFileException(CFileException::hardIO);
    std::memcpy(buffer, text.data(), text.size());
  }
  // The explicit length of 11 is needed because of the NUL in the middle: six bytes, the NUL, then
  // four more. Without it the string would end after six.
  std::string text = std::string("\"a\" \"\"\0\"&b\"", 11);
  bool failRead = false;
};

class ResourceTextTest : public ::testing::Test {
 protected:
  ResourceTextTest() { m_previous = XSetSizedHandleSource(&resources); }
  // Runs before the members are destroyed, so the installed source never points at a dead fake.
  ~ResourceTextTest() override { XSetSizedHandleSource(m_previous); }
  FakeResources resources;
  XSizedHandleSource* m_previous;
};

TEST_F(ResourceTextTest, TheWholeResourceWithItsNulBytes) {
  XString text = LoadResourceText(XMakeCode("TEX "), 320600);
  EXPECT_EQ(text.length(), 11u);
  EXPECT_EQ(std::string(text.c_str(), text.length()), resources.text);
  resources.text.clear();
  EXPECT_EQ(LoadResourceText(XMakeCode("TEX "), 320600), "");
}

TEST_F(ResourceTextTest, FailuresThrowAndFreeTheBuffer) {
  EXPECT_THROW(LoadResourceText(XMakeCode("TEX "), 1), CResourceException);
  resources.failRead = true;
  EXPECT_THROW(LoadResourceText(XMakeCode("TEX "), 320600), CFileException);
  // Cleared so that the next failure can come only from the allocation.
  resources.failRead = false;
  {
    platform::ScopedAllocFailure fail;
    EXPECT_THROW(LoadResourceText(XMakeCode("TEX "), 320600), CMemoryException);
  }
  // With no source installed the load must throw too; the fixture's destructor reinstates the
  // previous source afterwards.
  XSetSizedHandleSource(nullptr);
  EXPECT_THROW(LoadResourceText(XMakeCode("TEX "), 320600), CResourceException);
}

}  // namespace
