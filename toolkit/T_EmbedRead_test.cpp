/*
 * Parses small mark-up texts and checks the characters left over, the positions of the objects and
 * the values they read. Passing true to the T_Text constructor parses at once, while ParseMarkup
 * does it later, after an owner is set or with a chosen reader. In these tests colr makes a
 * CountedObj, sprt a NumbersObj and frac a GroupsObj, whose top and bottom are parsed texts of
 * their own. Text resources added by a test are pulled in through "{XResID:n}".
 */
#include "toolkit/T_EmbedRead.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "platform/Exceptions.h"
#include "toolkit/TextTesting.h"

namespace {

// Gives null both when no object stands at pos and when the object is of another kind, so one
// check covers both.
template <class Kind>
Kind* ObjectAt(const T_Text& text, int32_t pos) {
  T_EmbedRef* ref = text.FindObjectRef(pos);
  return ref ? dynamic_cast<Kind*>(ref->GetObject()) : nullptr;
}

TEST_F(TextTest, CommandsBecomeObjectsOrVanish) {
  struct Case {
    const char* in;
    const char* out;
    std::vector<int32_t> objects;
  } cases[] = {
      {"a<<none>>b", "ab", {}},
      {"a<<>>b", "ab", {}},
      {"a<<colr red>>b",
       "a\xFF"
       "b",
       {1}},
      {"a<<colr red", "a<<colr red", {}},
      {"a<<colr red<<none>>", "a<<colr red<<none>>", {}},
      {"a<<Colr red>>b", "ab", {}},
      {"a<<col>>b", "ab", {}},
      {"<<colr>><<colr>>", "\xFF\xFF", {0, 1}},
      {"<<colr <<none>>>>x", "\xFFx", {0}},
      {"a\\q<<none>>b\\\\", "ab\\", {}},
      {"a\\<<none>>b", "a<none>>b", {}},  // the escape eats a "<"
      {"<<undr>>u", "\xFFu", {0}},        // a known kind not yet registered: the placeholder
      {"<<tab 5 kRight .>>t", "t", {}},   // no owner box
  };
  for (const Case& c : cases) {
    T_Text t(c.in, true);
    EXPECT_EQ(Chars(t), c.out) << c.in;
    EXPECT_EQ(Positions(t), c.objects) << c.in;
  }
  T_Text colour("a<<colr red>>b", true);
  EXPECT_NE(ObjectAt<CountedObj>(colour, 1), nullptr);
  EXPECT_EQ(colour.FindObjectRef(1)->GetObject()->GetKeyword(), kColr);
  EXPECT_EQ(colour.FindObjectRef(1)->GetCount()->GetReferenceCount(), 1);  // the text's only
}

TEST_F(TextTest, TwoBlanksGiveAnEmptyParameter) {
  T_Text t("<<sprt 100  5 7>>", true);
  auto* sprite = ObjectAt<NumbersObj>(t, 0);
  ASSERT_NE(sprite, nullptr);
  EXPECT_EQ(sprite->id, 100);
  // The empty parameter between the two blanks counts and reads as 0, which moves the 5 on to y.
  EXPECT_EQ(sprite->x, 0);
  EXPECT_EQ(sprite->y, 5);
}

TEST_F(TextTest, TextParametersAreParsedRecursively) {
  T_Text t("<<frac {1} {<<colr red>>2}3 4>>", true);
  auto* frac = ObjectAt<GroupsObj>(t, 0);
  ASSERT_NE(frac, nullptr);
  EXPECT_EQ(Chars(frac->top), "1");
  // The literal is split because "\xFF2" would be read as one longer hex escape.
  EXPECT_EQ(Chars(frac->bottom),
            "\xFF"
            "2");
  EXPECT_NE(ObjectAt<CountedObj>(frac->bottom, 0), nullptr);
  EXPECT_EQ(frac->a, 3);
  EXPECT_EQ(frac->b, 4);
  T_Text shifted("<<frac {1} {2} 3 4>>", true);
  // Here a blank follows the second "}", so a reads an empty parameter, 0, and b gets the 3. In
  // the first text the 3 follows "}" directly and lands in a.
  EXPECT_EQ(ObjectAt<GroupsObj>(shifted, 0)->a, 0);
  EXPECT_EQ(ObjectAt<GroupsObj>(shifted, 0)->b, 3);
  // No "}": that parameter is empty and reading goes on after its "{".
  T_Text open("<<frac {1 {2} 5>>", true);
  // The "{2}" nests inside the first group and uses up the one "}", which leaves the first "{"
  // unclosed.
  EXPECT_EQ(Chars(ObjectAt<GroupsObj>(open, 0)->top), "");
  EXPECT_EQ(Chars(ObjectAt<GroupsObj>(open, 0)->bottom), "2");
}

TEST_F(TextTest, ResourceGroupsLoadTheirText) {
  // The loaded text is parsed too, so its colr command becomes an object in front of the "r". The
  // name is matched with its case, so "xresid:512" stays as plain text, and an id without a
  // resource gives a message as the text instead of an error.
  AddText(kit::kTexType, 512, "<<colr red>>r");
  struct Case {
    const char* in;
    const char* top;
  } cases[] = {
      {"<<frac {XResID:512} {}>>", "\xFFr"},
      {"<<frac {XResID 512} {}>>", "\xFFr"},
      {"<<frac {xresid:512} {}>>", "xresid:512"},
      {"<<frac {XResID:77} {}>>", "Couldn't find text resource #77"},
  };
  for (const Case& c : cases) {
    T_Text t(c.in, true);
    auto* frac = ObjectAt<GroupsObj>(t, 0);
    ASSERT_NE(frac, nullptr) << c.in;
    EXPECT_EQ(Chars(frac->top), c.top) << c.in;
  }
}

TEST_F(TextTest, SelfReferringResourcesTerminate) {
  AddText(kit::kTexType, 1, "<<frac {XResID:1} {x}>>");
  AddText(kit::kTexType, 2, "<<frac {XResID:3} {}>>");
  AddText(kit::kTexType, 3, "<<frac {XResID:2} {XResID:2}>>");
  T_Text self(XResId(1), true);
  auto* frac = ObjectAt<GroupsObj>(self, 0);
  ASSERT_NE(frac, nullptr);
  EXPECT_EQ(Chars(frac->top), "");  // the inclusion of itself is left out
  EXPECT_EQ(Chars(frac->bottom), "x");
  // Resource 2 includes 3, and both references from 3 back to 2 come out empty because 2 is still
  // being loaded at that point.
  T_Text cycle(XResId(2), true);
  auto* outer = ObjectAt<GroupsObj>(cycle, 0);
  ASSERT_NE(outer, nullptr);
  auto* inner = ObjectAt<GroupsObj>(outer->top, 0);
  ASSERT_NE(inner, nullptr);
  EXPECT_EQ(Chars(inner->top), "");
  EXPECT_EQ(Chars(inner->bottom), "");
  // Loaded from the outside, the same resource is whole again.
  T_Text again(XResId(3), true);
  ASSERT_NE(ObjectAt<GroupsObj>(again, 0), nullptr);
  EXPECT_NE(ObjectAt<GroupsObj>(ObjectAt<GroupsObj>(again, 0)->top, 0), nullptr);
}

// Eight small resources, each naming the next eight times, would expand
// into millions of objects: one parse is bounded in objects and in bytes
// included, and the error leaves nothing behind.
TEST_F(TextTest, TheWorkOfOneParseIsBounded) {
  for (XResId id = 1; id <= 8; ++id) {
    std::string text;
    for (int i = 0; i < 8; ++i) text += "<<frac {XResID:" + std::to_string(id + 1) + "} {}>>";
    AddText(kit::kTexType, id, text);
  }
  AddText(kit::kTexType, 9, "<<colr red>>");
  try {
    T_Text bomb(XResId(1), true);
    ADD_FAILURE() << "the parse should stop";
  } catch (const XParserException& e) {
    // The message tells which of the two bounds stopped the parse: this one must name objects, the
    // later one bytes.
    EXPECT_NE(e.m_message.find("objects"), std::string::npos) << e.m_message;
  }
  EXPECT_EQ(CountedObj::s_alive, 0);
  // The bound is per parse: the next one starts afresh.
  T_Text fine(XResId(7), true);
  // Resource 7 makes 8 objects, each holding the 8 of resource 8, and each of those holds one colr
  // from resource 9. That is 8 + 64 + 64 = 136 objects, which the bound allows.
  EXPECT_EQ(fine.CountObjects(), 8);
  EXPECT_EQ(ObjectAt<GroupsObj>(fine, 0)->top.CountObjects(), 8);

  AddText(kit::kTexType, 20, std::string(1 << 20, 'x'));
  // Resource 20 has 1 << 20 bytes, so one such command includes 2 MiB. Three commands include 6
  // MiB and pass, five would include 10 MiB and must stop, and with so few objects the object
  // bound plays no part.
  const std::string twice = "<<frac {XResID:20} {XResID:20}>>";
  T_Text large((twice + twice + twice).c_str(), true);
  EXPECT_EQ(large.CountObjects(), 3);
  std::string many;
  for (int i = 0; i < 5; ++i) many += twice;
  try {
    T_Text huge(many.c_str(), true);
    ADD_FAILURE() << "the parse should stop";
  } catch (const XParserException& e) {
    EXPECT_NE(e.m_message.find("bytes"), std::string::npos) << e.m_message;
  }
}

TEST_F(TextTest, DeepNestingStopsParsing) {
  std::string deep;
  for (int i = 0; i < 40; ++i) deep += "<<frac {";
  deep += "z";
  for (int i = 0; i < 40; ++i) deep += "} {}>>";
  T_Text t(deep.c_str(), true);
  int levels = 0;
  const T_Text* at = &t;
  // Walks down through the top texts until one no longer starts with a frac object.
  while (auto* frac = ObjectAt<GroupsObj>(*at, 0)) {
    at = &frac->top;
    ++levels;
  }
  // The exact depth limit is left open: any number of levels from 9 to 39 passes.
  EXPECT_GT(levels, 8);
  EXPECT_LT(levels, 40);
  EXPECT_EQ(at->GetChars()[0], '<');  // the rest stays as written
}

TEST_F(TextTest, TabStopGoesToTheOwnerBox) {
  StubOwner owner;
  T_Text t("a<<tab 120 kRight .>>b");
  // The owner has to be set before parsing, since the stop is handed over during the parse and not
  // kept in the text as an object.
  t.SetOwner(&owner);
  t.ParseMarkup();
  EXPECT_EQ(Chars(t), "ab");
  ASSERT_EQ(owner.stops.GetCount(), 1);
  EXPECT_EQ(owner.stops[0].position, 120);
  // This command spells the word "kRight", whereas the tabb kind takes "right" and reads "kRight"
  // as left.
  EXPECT_EQ(owner.stops[0].alignment, XMakeResType("rite"));
  EXPECT_EQ(owner.stops[0].fill, '.');
}

TEST_F(TextTest, KindTableAndSharedReader) {
  EXPECT_TRUE(T_EmbedRead::IsKnownKeyword(XMakeResType("link")));
  EXPECT_TRUE(T_EmbedRead::IsKnownKeyword(XMakeResType("none")));
  EXPECT_FALSE(T_EmbedRead::IsKnownKeyword(XMakeResType("tab ")));
  EXPECT_THROW(T_EmbedRead::SetKindFactory(XMakeResType("none"), nullptr), std::invalid_argument);
  T_EmbedRead* shared = T_EmbedRead::GetSharedReader();
  EXPECT_EQ(T_EmbedRead::GetSharedReader(), shared);
  // This deletes the reader that shared points to, so the pointer must not be used from here on.
  T_EmbedRead::SetSharedReader(nullptr);
  T_Text t("<<colr>>", true);  // made again on use
  EXPECT_EQ(t.CountObjects(), 1);
  T_EmbedRead own;
  T_Text mine("<<colr>>x");
  mine.ParseMarkup(&own);
  EXPECT_EQ(Chars(mine), "\xFFx");
}

TEST_F(TextTest, WriteGivesTheKeywordAndABlank) {
  T_Text t("<<colr red>>", true);
  // The text starts with a "<" to show that Write appends and does not replace what is there.
  T_Text out("<");
  t.FindObjectRef(0)->GetObject()->Write(out);
  EXPECT_EQ(Chars(out), "<colr ");
}

}  // namespace
