/*
 * Checks the text list box through the keys it takes, the texts and colours it draws, and the
 * records it is read from. MakeBox gives each new box the focus, so the typed keys reach the box
 * made last, with times chosen by the test instead of a clock. Drawing goes to a log of strings
 * rather than to pixels. The record tests are mostly about the scroll bar, which is a child pane:
 * it must be found again when the record has it, made when it does not, and never doubled.
 */
#include "framework/panes/XStringListBox.h"

#include <gtest/gtest.h>

#include "content/kit/PaneRecordWriter.h"
#include "framework/graphics/GraphicsTesting.h"
#include "framework/graphics/XDrawText.h"
#include "framework/graphics/XScreenMetrics.h"
#include "framework/panes/ListBoxTesting.h"
#include "framework/panes/XWinScrollBar.h"
#include "platform/Exceptions.h"

using namespace panes_testing;

namespace {

const XColor kSelection(0, 0, 128);
// Differs from the plain text colour, so the log tells which of the two a row was drawn in.
const XColor kSelectedText(255, 255, 0);
const XColor kText(10, 20, 30);

// Logs the texts drawn with their colours.
class TextLog : public NullDrawer {
 public:
  // Adds one entry a call, such as "one 10,20,30".
  void DrawText(const char* text, const XRect&, const XTextStyle& style) override {
    const XColor& c = style.GetColor();
    log.push_back(std::string(text) + " " + std::to_string(c.GetRed()) + "," + std::to_string(c.GetGreen()) +
                  "," + std::to_string(c.GetBlue()));
  }
  Log log;
};

class StringListBoxTest : public ListBoxTest {
 protected:
  XStringListBox* MakeBox(std::initializer_list<const char*> items, bool typeAhead = true,
                          bool scrollBar = false) {
    // The 7 is there to be replaced: the constructor sets the style's second value to 1.
    XTextStyle style(DT_LEFT | DT_TOP | DT_SINGLELINE, kText, XFont(), 7);
    auto* box = new XStringListBox(XMakeCode("Name"), &root, XRect(0, 0, 120, 110), kSelection, kSelectedText,
                                   typeAhead, true, style, scrollBar);
    box->Initialize();
    for (const char* item : items) box->AppendItem(item, false);
    XCmdTarget::SetFocus(box);
    return box;
  }
  // Sends a character with no key code, so only type-ahead can make use of it.
  bool Type(char c, uint32_t time) { return Key(0, 0, c, time); }
};

TEST_F(StringListBoxTest, TheRowHeightIsTheFontsAndTheStyleIsMarked) {
  XStringListBox* box = MakeBox({});
  EXPECT_EQ(box->GetItemHeight(), XFont().GetHeight());
  EXPECT_GT(box->GetItemHeight(), 0);
  EXPECT_EQ(box->GetTextStyle().GetSecondValue(), 1);
}

TEST_F(StringListBoxTest, KeysTypedTogetherSearchOnePrefix) {
  XStringListBox* box = MakeBox({"Apple", "Banana", "Bert", "Cherry"});
  EXPECT_TRUE(Type('b', 1000));
  EXPECT_EQ(Selection(*box), "1");
  // This is 332 ms after the first key, just inside the window. The prefix BE passes Banana, whose
  // BA comes before it, and stops at Bert.
  EXPECT_TRUE(Type('e', 1332));
  EXPECT_EQ(box->GetTypedText(), XString("BE"));
  EXPECT_EQ(Selection(*box), "2");
  // This is 333 ms after the last key, so the prefix starts over. Measured from the first key, the
  // one before it would have been 332 and this one 665.
  EXPECT_TRUE(Type('c', 1665));
  EXPECT_EQ(box->GetTypedText(), XString("C"));
  EXPECT_EQ(Selection(*box), "3");
}

TEST_F(StringListBoxTest, APrefixAfterEveryItemSelectsTheLast) {
  XStringListBox* box = MakeBox({"ant", "bee", "cat"});
  EXPECT_TRUE(Type('z', 5000));
  EXPECT_EQ(Selection(*box), "2");
  // Between two items the next one wins.
  EXPECT_TRUE(Type('b', 9000));
  // The prefix is now BA: AN from ant comes before it and BE from bee after it, so row 1 is the
  // first that fits.
  EXPECT_TRUE(Type('a', 9001));
  EXPECT_EQ(Selection(*box), "1");
}

TEST_F(StringListBoxTest, TypeAheadIsSkippedWhenOffOrEmptyOrNotPrintable) {
  XStringListBox* empty = MakeBox({});
  // An empty box passes the key to the base class, which does not take it. Nothing is added to the
  // typed text, as the last check of this test shows.
  EXPECT_FALSE(Type('a', 100));
  XStringListBox* off = MakeBox({"a", "b"}, false);
  EXPECT_FALSE(Type('b', 100));
  EXPECT_EQ(Selection(*off), "");
  XStringListBox* on = MakeBox({"a", "b"});
  // The code 200 lies above 127, the last one that counts as typed.
  EXPECT_FALSE(Key(0, 0, 200, 100));
  // A key without a character goes to the base class even with type-ahead on.
  EXPECT_TRUE(Key(40));  // Down still moves
  EXPECT_EQ(Selection(*on), "0");
  EXPECT_EQ(empty->GetTypedText(), XString());
}

TEST_F(StringListBoxTest, SelectedRowsOfTheFocusedBoxTakeTheHighlightTextColour) {
  XStringListBox* box = MakeBox({"one", "two"});
  box->SelectOnly(1, false);
  TextLog focused;
  box->Draw(focused, nullptr);
  EXPECT_EQ(focused.log, (Log{"one 10,20,30", "two 255,255,0"}));
  // Row 1 stays selected, but without the focus it is drawn in the style's own colour.
  XCmdTarget::SetFocus(nullptr);
  TextLog unfocused;
  box->Draw(unfocused, nullptr);
  EXPECT_EQ(unfocused.log, (Log{"one 10,20,30", "two 10,20,30"}));
}

TEST_F(StringListBoxTest, ARowsTextIsCutToTheRowsWidth) {
  XStringListBox* box = MakeBox({"a very long name that cannot fit in the row at all"});
  TextLog drawn;
  box->Draw(drawn, nullptr);
  ASSERT_EQ(drawn.log.size(), 1u);
  // The colour holds no blanks, so the last blank is the one between text and colour.
  const std::string text = drawn.log[0].substr(0, drawn.log[0].rfind(' '));
  // The whole text is 50 characters long, so fewer means that some were cut.
  EXPECT_LT(text.size(), 50u);
  EXPECT_LE(box->GetTextStyle().GetFont().GetTextWidth(text.c_str()), box->GetInnerRect().Width());
}

// Records

TEST_F(StringListBoxTest, ABoxWrittenAndReadBackKeepsItsFieldsAndItsScrollBar) {
  XStringListBox* box = MakeBox({"x"}, true, true);
  box->SetBorder(false, false);
  box->SetFocusFrame(false, false);
  std::unique_ptr<XStringListBox> copy = RoundTrip<XStringListBox>(*box);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->GetStreamVersion(), 2u);
  EXPECT_FALSE(copy->HasBorder());
  EXPECT_FALSE(copy->HasFocusFrame());
  EXPECT_TRUE(copy->IsMultiple());
  EXPECT_TRUE(copy->HasTypeAhead());
  EXPECT_EQ(copy->GetTextStyle(), box->GetTextStyle());
  EXPECT_EQ(copy->GetItemHeight(), box->GetItemHeight());
  ASSERT_NE(copy->GetScrollBar(), nullptr);
  // The bar came with the record, and no second one was made beside it.
  EXPECT_EQ(copy->GetChildCount(), 1);
  EXPECT_EQ(copy->GetScrollBar()->GetFrame(), box->GetScrollBar()->GetFrame());
  EXPECT_TRUE(copy->IsListeningTo(copy->GetScrollBar()));
  // Read colours are the system's.
  EXPECT_EQ(copy->GetSelectionColor(), GetHighlightColor());
}

TEST_F(StringListBoxTest, AVersionOneRecordKeepsTheBorderAndIsWrittenWhole) {
  kit::ListBoxFields fields;
  fields.version = 1;
  fields.hasScrollBar = false;
  kit::TextStyleFields style;
  std::unique_ptr<XStringListBox> box = ReadRecord<XStringListBox>(
      kit::StringListBoxRecord(XMakeCode("Old "), XRect(0, 0, 100, 80), fields, false, style, 99));
  ASSERT_NE(box, nullptr);
  EXPECT_TRUE(box->HasBorder());
  EXPECT_FALSE(box->HasTypeAhead());
  // What the old record gave must not stick: a border turned off here has to stay off once the box
  // is written and read again.
  box->SetBorder(false, false);
  std::unique_ptr<XStringListBox> again = RoundTrip<XStringListBox>(*box);
  ASSERT_NE(again, nullptr);
  EXPECT_FALSE(again->HasBorder());
}

TEST_F(StringListBoxTest, ARecordAskingForAScrollBarGetsOneMadeWhenItHasNone) {
  kit::ListBoxFields fields;
  // The flag is set but no child follows, so the bar has to be made after the record is read.
  fields.hasScrollBar = true;
  std::unique_ptr<XStringListBox> box = ReadRecord<XStringListBox>(kit::StringListBoxRecord(
      XMakeCode("New "), XRect(0, 0, 100, 80), fields, true, kit::TextStyleFields(), 0));
  ASSERT_NE(box, nullptr);
  ASSERT_NE(box->GetScrollBar(), nullptr);
  EXPECT_EQ(box->GetScrollBar()->GetID(), XListBox::kScrollBarId);
}

TEST_F(StringListBoxTest, AChildSCRLThatIsNoScrollBarIsNotTaken) {
  kit::ListBoxFields fields;
  fields.hasScrollBar = true;
  // A plain pane that bears the bar's id: the id alone must not be enough for the box to take it
  // as its bar.
  kit::PaneRecord imposter;
  imposter.id = XListBox::kScrollBarId;
  std::unique_ptr<XStringListBox> box = ReadRecord<XStringListBox>(kit::StringListBoxRecord(
      XMakeCode("New "), XRect(0, 0, 100, 80), fields, true, kit::TextStyleFields(), 0, {imposter}));
  ASSERT_NE(box, nullptr);
  ASSERT_NE(box->GetScrollBar(), nullptr);
  // Child 0 is the imposter from the record, so the box's bar has to be another pane. The cast
  // gives both pointers one type to compare.
  EXPECT_NE(static_cast<XBasicPane*>(box->GetScrollBar()), box->GetChild(0));
}

// A box that bears the scroll bar's id itself still finds its bar among its
// children, rather than making another at every read.
TEST_F(StringListBoxTest, ABoxThatBearsTheScrollBarsIdFindsItsBarAgainAfterARoundTrip) {
  XTextStyle style(DT_LEFT | DT_TOP | DT_SINGLELINE, kText, XFont(), 7);
  auto* box =
      new XStringListBox(XListBox::kScrollBarId, &root, XRect(0, 0, 120, 110), true, false, style, true);
  box->Initialize();
  std::unique_ptr<XStringListBox> copy = RoundTrip<XStringListBox>(*box);
  ASSERT_NE(copy, nullptr);
  // A second trip makes the fault grow: a bar added at each read would give two children after the
  // first and three after this one.
  std::unique_ptr<XStringListBox> again = RoundTrip<XStringListBox>(*copy);
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->GetChildCount(), 1);
  ASSERT_NE(again->GetScrollBar(), nullptr);
  EXPECT_EQ(static_cast<XBasicPane*>(again->GetScrollBar()), again->GetChild(0));
}

TEST_F(StringListBoxTest, ACutRecordIsRefused) {
  kit::Bytes bytes = kit::PaneStream(kit::StringListBoxRecord(
      XMakeCode("Cut "), XRect(0, 0, 100, 80), kit::ListBoxFields(), true, kit::TextStyleFields(), 0));
  // The stream now ends before the record does, and reading has to throw rather than hand out a
  // half-filled box.
  bytes.resize(bytes.size() - 6);
  XMemHandle handle(static_cast<int32_t>(bytes.size()));
  {
    // The handle is locked while its data pointer is in use and let go before the stream reads
    // from it.
    XLockGuard lock(handle);
    std::copy(bytes.begin(), bytes.end(), static_cast<uint8_t*>(handle.GetData()));
  }
  XInHandleStream in(handle);
  // Should nothing be thrown, the delete frees the object that was read.
  EXPECT_THROW(delete XReanimator::GetInstance().ReadObject(in), XRangeException);
}

}  // namespace
