/*
 * Checks the tokenizer on short texts whose indexes can be counted by hand. Most tests look at
 * both the piece read and the position left behind, because the next call starts from there. Those
 * that edit the source also compare what remains of it.
 */
#include "toolkit/T_TextTokenizer.h"

#include <gtest/gtest.h>

#include "toolkit/TextTesting.h"

namespace {

using Tokenizer = T_TextTokenizer;

TEST_F(TextTest, NextTokenWithOneSeparatorAndTheRestRule) {
  T_Text source("sprt 100  5 7\r\n");
  Tokenizer tok(&source);
  T_Text out;
  int32_t pos = 0;
  std::vector<std::string> tokens;
  // At the end of the text an allowed rest succeeds again and again, so the loop needs the break
  // below, and the size limit stops it if pos fails to advance.
  while (tok.NextToken(pos, out, ' ', 1, true) && tokens.size() < 10) {
    tokens.push_back(Chars(out));
    if (pos >= source.GetLength()) break;
  }
  // The two blanks after 100 enclose the empty token, and the closing line end is not part of "7".
  EXPECT_EQ(tokens, (std::vector<std::string>{"sprt", "100", "", "5", "7"}));
  EXPECT_EQ(pos, source.GetLength());
  EXPECT_TRUE(tok.NextToken(pos, out, ' ', 1, true));  // rest allowed: empty token
  EXPECT_EQ(Chars(out), "");
  EXPECT_FALSE(tok.NextToken(pos, out, ' ', 1, false));
  pos = 0;
  EXPECT_TRUE(tok.NextToken(pos, out, ' ', 2, true));  // past the first blank
  EXPECT_EQ(Chars(out), "100");
  pos = 999;  // out of range: held at the end
  EXPECT_FALSE(tok.NextToken(pos, out, ' ', 1, false));
  // A negative position is taken as 0.
  pos = -5;
  EXPECT_TRUE(tok.NextToken(pos, out, ' ', 1, true));
  EXPECT_EQ(Chars(out), "sprt");
}

TEST_F(TextTest, NextTokenWithTheSeparatorSet) {
  T_Text source(" ,a\tbb, \r");
  Tokenizer tok(&source);
  T_Text out;
  int32_t pos = 0;
  // Each token also takes the one separator behind it, so pos is 4 after "a" and 7 after "bb",
  // just past the comma.
  ASSERT_TRUE(tok.NextToken(pos, out, Tokenizer::kSeparatorSet, 1, true));
  EXPECT_EQ(Chars(out), "a");
  ASSERT_TRUE(tok.NextToken(pos, out, Tokenizer::kSeparatorSet, 1, true));
  EXPECT_EQ(Chars(out), "bb");
  // Only separators left: the rest rule hands over what precedes the line end.
  EXPECT_TRUE(tok.NextToken(pos, out, Tokenizer::kSeparatorSet, 1, false));
  EXPECT_EQ(Chars(out), " ");
  EXPECT_FALSE(tok.NextToken(pos, out, Tokenizer::kSeparatorSet, 1, false));
}

TEST_F(TextTest, NextLineAndNumbers) {
  // Carriage returns end the lines here: the line feed behind the first belongs to the same line
  // end, and the one inside "tw\no" simply vanishes.
  T_Text source("one\r\ntw\no\rthree");
  Tokenizer tok(&source);
  T_Text line;
  int32_t pos = 0;
  std::vector<std::string> lines;
  while (tok.NextLine(pos, line, 1, true)) lines.push_back(Chars(line));
  EXPECT_EQ(lines, (std::vector<std::string>{"one", "two", "three"}));

  T_Text numbers("12 x -3 \t");
  Tokenizer nt(&numbers);
  pos = 0;
  int32_t value = -1;
  int16_t small = -1;
  char ch = 1;
  nt.NextLong(pos, value, ' ', 1, true);
  EXPECT_EQ(value, 12);
  nt.NextShort(pos, small, ' ', 1, true);
  EXPECT_EQ(small, 0);  // no number
  nt.NextLong(pos, value, ' ', 1, true);
  EXPECT_EQ(value, -3);
  // No blank follows the tab, so it comes as the rest of the text; the next read finds nothing and
  // gives 0.
  nt.NextChar(pos, ch, ' ', 1, true);
  EXPECT_EQ(ch, '\t');
  nt.NextChar(pos, ch, ' ', 1, true);
  EXPECT_EQ(ch, 0);
}

TEST_F(TextTest, CharactersSkippingAndCounting) {
  T_Text source("  aXbxc  ");
  Tokenizer tok(&source);
  int32_t pos = 0;
  EXPECT_TRUE(tok.SkipSeparators(pos, 1));
  EXPECT_EQ(pos, 2);
  EXPECT_TRUE(tok.SkipToSeparator(pos, 1));
  EXPECT_EQ(pos, 7);
  // Backwards from the last blank, the first character that is not a separator is the c at 6.
  pos = 8;
  EXPECT_TRUE(tok.SkipSeparators(pos, -1));
  EXPECT_EQ(pos, 6);
  pos = 0;
  EXPECT_TRUE(tok.FindChar(pos, 'x', 2, false));
  EXPECT_EQ(pos, 5);
  // From 5 on there is a single small x, so the search for a second one fails and pos must stay.
  EXPECT_FALSE(tok.FindChar(pos, 'x', 2, true));
  EXPECT_EQ(pos, 5);
  EXPECT_EQ(tok.CountChar('x', 0, 99, false), 2);
  // Covers -3 up to 1, of which index 0 alone lies in the text.
  EXPECT_EQ(tok.CountChar('x', -3, 4, false), 0);
  // The new set replaces the old one, so the blank no longer separates.
  tok.SetSeparators("a", 1);
  EXPECT_TRUE(tok.IsSeparator('a'));
  EXPECT_FALSE(tok.IsSeparator(' '));
}

TEST_F(TextTest, FindAndReplaceAll) {
  T_Text source("aaab ab AB");
  Tokenizer tok(&source);
  int32_t pos = 0;
  EXPECT_TRUE(tok.Find(pos, T_Text("ab"), 1, true));  // a failed partial match resumes
  EXPECT_EQ(pos, 2);
  pos = 0;
  // Without regard to case the matches are at 2, 5 and 8.
  EXPECT_TRUE(tok.Find(pos, T_Text("ab"), 3, false));
  EXPECT_EQ(pos, 8);
  EXPECT_FALSE(tok.Find(pos, T_Text("zz"), 1, true));
  EXPECT_EQ(pos, source.GetLength());
  EXPECT_EQ(tok.ReplaceAll(0, T_Text("ab"), T_Text("abab"), false), 3);  // never finds its own output
  EXPECT_EQ(Chars(source), "aaabab abab abab");
  // An empty pattern would match anywhere, so nothing is replaced.
  EXPECT_EQ(tok.ReplaceAll(0, T_Text(""), T_Text("x"), true), 0);
}

TEST_F(TextTest, AnObjectMatchesOnlyItself) {
  T_Text source(
      "a\xFF"
      "b");
  source.InsertObject(NewRef(), 1, true);
  // The copy shares the object of the source, while the next text has the same bytes around an
  // object of its own.
  T_Text same(source);
  T_Text other(
      "a\xFF"
      "b");
  other.InsertObject(NewRef(), 1, true);
  Tokenizer tok(&source);
  int32_t pos = 0;
  EXPECT_TRUE(tok.Find(pos, same, 1, true));
  pos = 0;
  EXPECT_FALSE(tok.Find(pos, other, 1, true));
  pos = 0;
  // A bare 255 byte with no object behind it does not match either.
  EXPECT_FALSE(tok.Find(pos,
                        T_Text("a\xFF"
                               "b"),
                        1, true));
}

TEST_F(TextTest, FindGroupNestsAndRemovesAsAsked) {
  // The last two fields describe the source after any removal. In the first four rows the group
  // spans 1 to 12 and its content 3 to 10; taking out both delimiters therefore turns the end
  // position 12 into 8. In the last row two inner groups open before the first ">>", so two more
  // are needed and the one at 13 closes the group.
  struct Case {
    const char* text;
    int32_t occurrence;
    bool delims, content;
    const char* out;
    const char* after;
    int32_t pos;
  } cases[] = {
      {"x<<a<<b>>c>>y", 1, true, true, "a<<b>>c", "xy", 1},
      {"x<<a<<b>>c>>y", 1, true, false, "a<<b>>c", "xa<<b>>cy", 8},
      {"x<<a<<b>>c>>y", 1, false, true, "a<<b>>c", "x<<>>y", 5},
      {"x<<a<<b>>c>>y", 1, false, false, "a<<b>>c", "x<<a<<b>>c>>y", 12},
      {"<<1>><<2>>", 2, false, false, "2", "<<1>><<2>>", 10},
      {"<<a<<<<b>>>>c>>", 1, false, false, "a<<<<b>>>>c", "<<a<<<<b>>>>c>>", 15},
  };
  for (const Case& c : cases) {
    T_Text source(c.text);
    Tokenizer tok(&source);
    T_Text out;
    int32_t pos = 0;
    ASSERT_TRUE(tok.FindGroup(pos, T_Text("<<"), T_Text(">>"), out, c.occurrence, c.delims, c.content, true))
        << c.text;
    EXPECT_EQ(Chars(out), c.out) << c.text;
    EXPECT_EQ(Chars(source), c.after) << c.text;
    EXPECT_EQ(pos, c.pos) << c.text;
  }
  // Nested, the inner "<<" uses up the one ">>" and the outer group stays open. Without nesting
  // the first ">>" closes the first "<<", and the inner one is plain content.
  T_Text open("a<<b<<c>>");
  Tokenizer tok(&open);
  T_Text out;
  int32_t pos = 0;
  EXPECT_FALSE(tok.FindGroup(pos, T_Text("<<"), T_Text(">>"), out, 1, true, true, true));
  EXPECT_TRUE(tok.FindGroup(pos, T_Text("<<"), T_Text(">>"), out, 1, false, false, false));
  EXPECT_EQ(Chars(out), "b<<c");
}

TEST_F(TextTest, TabStopCommandNeedsAnOwner) {
  StubOwner owner;
  T_Text text("x");
  T_Text content("tab 120 kRight .");
  int32_t pos = 0;
  EXPECT_FALSE(Tokenizer().ReadTabStopCommand(text, content, pos, XMakeResType("tab ")));
  text.SetOwner(&owner);
  // "right" is not one of the known words, so the stop stays left-aligned, and a tab as fill means
  // none. The bare "tab" gives position 0, not the -1 a new stop starts with, because an empty
  // token reads as 0.
  struct Case {
    const char* content;
    int16_t position;
    uint32_t alignment;
    uint8_t fill;
  } cases[] = {
      {"tab 120 kRight .", 120, XMakeResType("rite"), '.'},
      {"tab 5 kCentered", 5, XMakeResType("cent"), 255},
      {"tab 6 kCenteredOn :", 6, XMakeResType("  on"), ':'},
      {"tab 7 right \t", 7, XMakeResType("left"), 255},
      {"tab", 0, XMakeResType("left"), 255},
  };
  for (const Case& c : cases) {
    T_Text command(c.content);
    pos = 0;
    owner.stops.RemoveAll();
    EXPECT_TRUE(Tokenizer().ReadTabStopCommand(text, command, pos, XMakeResType("tab "))) << c.content;
    ASSERT_EQ(owner.stops.GetCount(), 1);
    EXPECT_EQ(owner.stops[0].position, c.position) << c.content;
    EXPECT_EQ(owner.stops[0].alignment, c.alignment) << c.content;
    EXPECT_EQ(owner.stops[0].fill, c.fill) << c.content;
  }
  pos = 0;
  // The content still begins with "tab", but the keyword passed in is what decides.
  EXPECT_FALSE(Tokenizer().ReadTabStopCommand(text, content, pos, XMakeResType("tabx")));
}

TEST_F(TextTest, SourceSwitchRestores) {
  T_Text a("a"), b("b");
  Tokenizer tok(&a);
  {
    Tokenizer::SourceSwitch to(tok, &b);
    EXPECT_EQ(tok.GetSource(), &b);
  }
  EXPECT_EQ(tok.GetSource(), &a);
}

}  // namespace
