/*
 * Tests the tabb kind without a text box: a small owner holds the list of stops, and Read, Write
 * and ApplyToBox are called directly. The cases cover the words and fills that are read, whether a
 * stop is appended or replaced, and the inputs that must leave the list alone.
 */
#include "toolkit/T_EmbedTab.h"

#include <gtest/gtest.h>

#include <string>

#include "toolkit/T_Text.h"
#include "toolkit/T_TextOwner.h"

namespace {

class Owner : public T_TextOwner {
 public:
  XArray<T_TabStop>& GetTabStops() override { return stops; }
  XArray<T_TabStop> stops;
};

struct WordCase {
  const char* content;
  uint32_t alignment;
  uint8_t fill;
  const char* written;
};

TEST(EmbedTab, ReadsTheExactAlignmentWordsAndTheFill) {
  // "Right" and "kRight" are not exact words, so they come back as "left". Where the fill is
  // missing or a tab character, it reads as 255 and the written text ends with the blank after the
  // position.
  const WordCase cases[] = {
      {"tabb 3 right 200 .", 0x72697465, '.', "tabb 3 right 200 ."},
      {"tabb 1 centered 50 -", 0x63656E74, '-', "tabb 1 centered 50 -"},
      {"tabb 1 centeredOn 50 ,", 0x20206F6E, ',', "tabb 1 centeredOn 50 ,"},
      {"tabb 1 Right 50 .", 0x6C656674, '.', "tabb 1 left 50 ."},
      {"tabb 1 kRight 50", 0x6C656674, 255, "tabb 1 left 50 "},
      {"tabb 2 right 9 \t", 0x72697465, 255, "tabb 2 right 9 "},
  };
  for (const WordCase& c : cases) {
    T_EmbedTab tab;
    T_Text text(c.content);
    int32_t pos = 0;
    tab.Read(text, pos);
    EXPECT_EQ(tab.GetTabStop().alignment, c.alignment) << c.content;
    EXPECT_EQ(tab.GetTabStop().fill, c.fill) << c.content;
    T_Text out;
    tab.Write(out);
    EXPECT_EQ(std::string(out.GetChars(), size_t(out.GetLength())), c.written);
  }
}

TEST(EmbedTab, AppendsWhenTheBoxHasFewerStopsElseReplacesThatStop) {
  // Tab number 3 is applied to a list of one stop, which grows to two, and to a list of three,
  // which keeps its length.
  for (int32_t had : {1, 3}) {
    Owner owner;
    for (int32_t i = 0; i < had; ++i) owner.stops.Add(T_TabStop{int16_t(10 * (i + 1))});
    T_Text text("x");
    text.SetOwner(&owner);
    T_EmbedTab tab;
    T_Text content("tabb 3 right 200 .");
    int32_t pos = 0;
    tab.Read(content, pos);
    EXPECT_FALSE(tab.ApplyToBox(text, 0));
    ASSERT_EQ(owner.stops.GetCount(), had == 1 ? 2 : 3);
    const T_TabStop& last = owner.stops[owner.stops.GetCount() - 1];
    EXPECT_EQ(last.position, 200);
    EXPECT_EQ(last.alignment, 0x72697465u);
    EXPECT_EQ(last.fill, '.');
    // The first stop keeps its 10 in both runs, so the new stop went to the end of the list and
    // nowhere else.
    EXPECT_EQ(owner.stops[0].position, 10);
    text.SetOwner(nullptr);
  }
}

TEST(EmbedTab, ANumberBelowOneOrNoOwnerChangesNothing) {
  Owner owner;
  owner.stops.Add(T_TabStop{});
  T_Text text("x");
  for (const char* content : {"tabb 0 right 5 .", "tabb -2 right 5 .", "tabb"}) {
    T_EmbedTab tab;
    T_Text c(content);
    int32_t pos = 0;
    tab.Read(c, pos);
    // Without an owner the call must simply return false; the same object is then tried again with
    // one.
    EXPECT_FALSE(tab.ApplyToBox(text, 0));
    text.SetOwner(&owner);
    EXPECT_FALSE(tab.ApplyToBox(text, 0));
    // The owner is taken away again so that the next content also starts with a text that has
    // none.
    text.SetOwner(nullptr);
    EXPECT_EQ(owner.stops.GetCount(), 1) << content;
    // A default stop has position -1, so a stop overwritten by one of these commands would show up
    // here.
    EXPECT_EQ(owner.stops[0].position, -1) << content;
  }
}

}  // namespace
