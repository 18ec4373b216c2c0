/*
 * Checks that a text keeps its characters and its embedded objects in step through building,
 * comparing, inserting, deleting and copying. A 255 byte, written \xFF, stands in the characters
 * where an object sits, so the tests compare the characters and the object positions separately.
 * CountedObj::s_alive shows whether an object was freed with its last holder or kept too long.
 */
#include "toolkit/T_Text.h"

#include <gtest/gtest.h>

#include "platform/Exceptions.h"
#include "toolkit/TextTesting.h"

namespace {

// A doubled backslash, \r and \t are turned into their characters. Any other escape disappears
// with its letter, \n included, and so does a lone backslash at the end.
TEST_F(TextTest, UnescapeKeepsOnlyTheThreeEscapes) {
  struct Case {
    std::string in, out;
  } cases[] = {
      {"a\\qb", "ab"},          {"a\\\\b", "a\\b"}, {"x\\n", "x"},
      {"a\\rb\\tc", "a\rb\tc"}, {"end\\", "end"},   {"", ""},
  };
  for (const Case& c : cases) {
    T_Text t(c.in.c_str());
    t.Unescape();
    EXPECT_EQ(Chars(t), c.out) << c.in;
    // The closing 0 has to move along when the text gets shorter.
    EXPECT_EQ(t.GetChars()[t.GetLength()], 0);
  }
}

TEST_F(TextTest, ConstructionFromBytesAndStrings) {
  // A negative length gives an empty text.
  EXPECT_EQ(T_Text("abc", -4).GetLength(), 0);
  EXPECT_EQ(Chars(T_Text(XString())), "");
  EXPECT_EQ(Chars(T_Text('q')), "q");
  // With a count given, a 0 byte is an ordinary character and does not end the text.
  EXPECT_EQ(Chars(T_Text("a\0b", 3)), std::string("a\0b", 3));
  T_Text source("hello");
  EXPECT_EQ(Chars(T_Text(source, 1, 3)), "ell");
  // Characters 4 and 5 are asked for where 4 is the last; the constructor gives nothing rather
  // than clip, unlike Mid further down.
  EXPECT_EQ(Chars(T_Text(source, 4, 2)), "");  // not a valid range
  // Without the parse flag, mark-up stays as typed.
  EXPECT_EQ(Chars(T_Text("a<<none>>b")), "a<<none>>b");
  EXPECT_EQ(Chars(T_Text("a<<none>>b", true)), "ab");
}

TEST_F(TextTest, TextResourcePrefersTexAndReportsAMissingOneUnparsed) {
  AddText(kit::kTexType, 7, "from TEX");
  AddText(kit::kTextType, 7, "from TEXT");
  // The count of 11 is needed because a C string would end at the 0 byte after the a.
  AddText(kit::kTextType, 8, std::string("a\0<<none>>b", 11));
  EXPECT_EQ(Chars(T_Text(XResId(7))), "from TEX");
  EXPECT_EQ(Chars(T_Text(XResId(8))), std::string("a\0<<none>>b", 11));  // every byte
  EXPECT_EQ(Chars(T_Text(XResId(8), true)), std::string("a\0b", 3));
  EXPECT_EQ(Chars(T_Text(XResId(-42), true)), "Couldn't find text resource #-42");
}

TEST_F(TextTest, CompareCodes) {
  // The longer text of a matching pair has a code of its own, whereas the shorter one is just
  // smaller. The byte C3 ranks below 'a', as it does when characters are signed (-61 against 97).
  // "[" and "{" lie 32 apart like a letter's two cases, yet must not be folded together.
  struct Case {
    const char* a;
    const char* b;
    bool sensitive;
    int16_t code;
  } cases[] = {
      {"abc", "ABC", false, T_Text::kEqual},
      {"abc", "ABC", true, T_Text::kGreater},
      {"abcd", "abc", true, T_Text::kLongerPrefix},
      {"ab", "abc", true, T_Text::kSmaller},
      {"\xC3", "a", true, T_Text::kSmaller},
      {"a[", "A{", false, T_Text::kSmaller},
      {"", "", true, T_Text::kEqual},
      {"ab", "ab\xC3", true, T_Text::kSmaller},
  };
  for (const Case& c : cases) {
    // The overloads for C strings and for texts have to agree on each case.
    EXPECT_EQ(T_Text(c.a).Compare(c.b, c.sensitive), c.code) << c.a << " " << c.b;
    EXPECT_EQ(T_Text(c.a).Compare(T_Text(c.b), c.sensitive), c.code) << c.a << " " << c.b;
  }
  T_Text t("xxhello");
  EXPECT_EQ(t.CompareAt(2, "hel", -2, 7, true), T_Text::kEqual);  // a longer text is a prefix match
  EXPECT_EQ(t.CompareAt(2, "hEl", -2, 5, true), T_Text::kGreater);
  EXPECT_EQ(T_Text("he").CompareAt(0, "hello", 0, 5, true), T_Text::kSmaller);
}

TEST_F(TextTest, InsertMovesObjects) {
  T_Text host("xyz");
  ASSERT_TRUE(host.InsertObject(NewRef(), 2, true));
  T_Text piece("a");
  ASSERT_TRUE(piece.InsertObject(NewRef(), 1, false));
  // Two characters go in at 1, so the host's object moves from 2 to 4 and the piece's own from 1
  // to 2.
  host.Insert(piece, 1);
  EXPECT_EQ(Chars(host), "xa\xFFy\xFF");
  EXPECT_EQ(host.GetLength(), 5);
  EXPECT_NE(host.FindObjectRef(2), nullptr);
  EXPECT_NE(host.FindObjectRef(4), nullptr);
  EXPECT_EQ(host.CountObjects(), 2);
  // Past the end it appends; before the start nothing happens.
  host.Insert(T_Text("!"), 99);
  host.Insert(T_Text("?"), -1);
  EXPECT_EQ(Chars(host), "xa\xFFy\xFF!");
  // Inserting a text into itself must read the old content while the same buffer changes: 6
  // characters become 12 and 2 objects become 4.
  host.Insert(host, 0);  // itself
  EXPECT_EQ(host.GetLength(), 12);
  EXPECT_EQ(host.CountObjects(), 4);
}

TEST_F(TextTest, DeleteDropsObjectsInsideAndMovesTheRest) {
  T_Text t("abcdef");
  t.InsertObject(NewRef(), 1, true);
  t.InsertObject(NewRef(), 4, true);
  // Takes out the first object's mark and the c; the second object moves from 4 to 2, and the
  // first must be freed.
  t.Delete(1, 2);
  EXPECT_EQ(Chars(t),
            "ad\xFF"
            "f");
  EXPECT_EQ(Positions(t), std::vector<int32_t>{2});
  EXPECT_EQ(CountedObj::s_alive, 1);
  t.Delete(2, 99);  // clipped to the end
  EXPECT_EQ(Chars(t), "ad");
  EXPECT_EQ(t.CountObjects(), 0);
  // A negative start, a start at the very end and a zero count each change nothing.
  t.Delete(-1, 1);
  t.Delete(2, 1);
  t.Delete(0, 0);
  EXPECT_EQ(Chars(t), "ad");
}

TEST_F(TextTest, RangesAndConcatenationCarryObjects) {
  T_Text t("abcde");
  t.InsertObject(NewRef(), 3, true);
  // Right refuses a count beyond the length and gives nothing, while Mid below clips its count to
  // the end.
  EXPECT_EQ(Chars(T_Text("abc").Right(5)), "");
  EXPECT_EQ(Chars(t.Mid(1, 99)),
            "bc\xFF"
            "e");
  EXPECT_EQ(Chars(t.Mid(-1, 2)), "");
  EXPECT_EQ(Chars(t.Mid(6, 1)), "");
  // Positions count from the start of the piece: the object at 3 is at 1 in a piece that begins at
  // 2.
  EXPECT_EQ(Positions(t.Mid(2, 2)), std::vector<int32_t>{1});
  EXPECT_EQ(Positions(t.Left(3)), std::vector<int32_t>{});
  T_Text sum = t + t;
  EXPECT_EQ(Positions(sum), (std::vector<int32_t>{3, 8}));
  EXPECT_TRUE(sum.SameObjectAt(t, 8, 3));
  // Each object of the ten characters appears again 10 further on, at 13 and 18.
  sum += sum;
  EXPECT_EQ(Positions(sum), (std::vector<int32_t>{3, 8, 13, 18}));
  EXPECT_EQ(Chars(t + "!" + '?'),
            "abc\xFF"
            "e!?");
}

TEST_F(TextTest, CopiesShareTheObjectUntilTheLastGoes) {
  auto* first = new T_Text("ab");
  first->InsertObject(NewRef(), 1, true);
  T_Text copy(*first);
  delete first;
  EXPECT_EQ(CountedObj::s_alive, 1);
  EXPECT_NE(copy.FindObjectRef(1), nullptr);
  // Assigning plain text drops the last reference, which frees the object.
  copy = "plain";
  EXPECT_EQ(CountedObj::s_alive, 0);
}

TEST_F(TextTest, CharacterSettersAndChecks) {
  T_Text t("abc");
  t.InsertObject(NewRef(), 1, true);
  t.SetChar(1, 'B');  // over the object: it goes
  EXPECT_EQ(Chars(t), "aBc");
  EXPECT_EQ(t.CountObjects(), 0);
  EXPECT_THROW(t.SetChar(3, 'x'), XRangeException);
  EXPECT_THROW(t.CharAt(4), XRangeException);
  EXPECT_THROW(t.CharAt(-1), XRangeException);
  // The index just past the text may be read, as the closing 0 is there, though SetChar refuses it
  // above.
  EXPECT_EQ(*t.CharAt(3), 0);
  // GetChar answers 0 outside the text where CharAt throws.
  EXPECT_EQ(t.GetChar(99), 0);
  EXPECT_EQ(t.GetChar(-1), 0);
  t.RemoveChar('B');
  EXPECT_EQ(Chars(t), "ac");
  t.InsertObject(NewRef(), 1, false);
  t.Reserve(1);  // cuts the text and its objects
  EXPECT_EQ(Chars(t), "a");
  EXPECT_EQ(t.CountObjects(), 0);
  // The argument points into the text's own buffer, which may move as the text grows.
  t.AppendChars(t.GetChars(), 1);  // its own bytes
  EXPECT_EQ(Chars(t), "aa");
  EXPECT_EQ(t.ToXString(), XString("aa"));
}

TEST_F(TextTest, InsertObjectRefusesUnreadObjectsAndBadPositions) {
  T_Text t("ab");
  EXPECT_FALSE(t.InsertObject(T_EmbedRef(new CountedObj), 0, false));
  // The last argument asks for an existing character to be replaced, and index 2 has none yet;
  // inserting at 2 below is allowed, since that appends.
  EXPECT_FALSE(t.InsertObject(NewRef(), 2, true));
  EXPECT_FALSE(t.InsertObject(NewRef(), -1, false));
  EXPECT_TRUE(t.InsertObject(NewRef(), 2, false));
  EXPECT_EQ(Chars(t), "ab\xFF");
  EXPECT_TRUE(t.InsertObject(NewRef(), 2, true));  // replaces the one there
  EXPECT_EQ(t.CountObjects(), 1);
  // One object alive means that the refused ones and the replaced one have all been freed.
  EXPECT_EQ(CountedObj::s_alive, 1);
  EXPECT_TRUE(t.RemoveObjectAt(2));
  EXPECT_FALSE(t.RemoveObjectAt(2));
  EXPECT_EQ(Chars(t), "ab\xFF");  // the mark stays
}

}  // namespace
