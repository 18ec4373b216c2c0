/*
 * Tests the root pane alone and then inside a module that is opened and closed. The plain tests
 * put in a counting font maker and teardown, to see when the shared font is made and dropped. The
 * module tests run on the application fixture and follow the palette, layers, focus and default
 * font through an open and a close.
 */
#include "toolkit/T_LayerPane.h"

#include <gtest/gtest.h>

#include "framework/app/AppTesting.h"
#include "framework/app/XTopPane.h"
#include "framework/graphics/XColorTable.h"
#include "framework/graphics/XImageResource.h"
#include "toolkit/T_BitMapFont.h"
#include "toolkit/T_EmbedRead.h"
#include "toolkit/T_FontData.h"
#include "toolkit/T_Module.h"
#include "toolkit/T_Palette.h"

namespace {

int g_made = 0;
int g_teardowns = 0;
int32_t g_madeID = 0;

// Checks the colour and spacing GetDefaultFont passes, and records the id so that a test can tell
// which pane's request made the font.
T_Font* MakeFont(int32_t id, const XColor& color, int16_t spacing) {
  EXPECT_EQ(color, XColor::kBlack);
  EXPECT_EQ(spacing, 1);
  ++g_made;
  g_madeID = id;
  return new T_BitMapFont(id, std::nullopt, spacing);
}

void CountTeardown() {
  ++g_teardowns;
}

// A product screen: a root pane under the top pane.
class ToolkitModule : public T_Module {
 public:
  using T_Module::T_Module;
  XColorTable* CreateColorTable() override {
    auto* table = new XColorTable;
    // One distinct colour at index 10, which the palette test searches for after the open.
    table->SetColor(10, XColor(200, 100, 50));
    return table;
  }
  XLayerPane* CreateRootPane(XTopPane* top) override {
    auto* pane = new T_LayerPane(top, 900012);
    // Makes the pane both the module's main pane and the current pane, so OnOpen finds it.
    SetPane(pane);
    return pane;
  }
};

class LayerPaneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_made = g_teardowns = 0;
    T_LayerPane::SetDefaultFontMaker(&MakeFont);
    // Registered again before each test, but the list ignores repeats, so each destroyed pane adds
    // exactly one to the count.
    T_LayerPane::AddTeardown(&CountTeardown);
  }
  void TearDown() override {
    T_LayerPane::SetDefaultFontMaker(nullptr);
    ResetPaletteTable();
  }
};

TEST_F(LayerPaneTest, TwoPanesShareOneDefaultFontThatEitherDropsOnItsWay) {
  auto a = std::make_unique<T_LayerPane>(nullptr, 900012);
  auto b = std::make_unique<T_LayerPane>(nullptr, 900013);
  T_Font* font = a->GetDefaultFont();
  ASSERT_NE(font, nullptr);
  // The second pane has another id, yet it gets the font the first one made.
  EXPECT_EQ(b->GetDefaultFont(), font);
  EXPECT_EQ(g_made, 1);
  EXPECT_EQ(g_madeID, 900012);
  // The font goes although the other pane still lives, so the pointer in font is dead from here
  // on.
  a.reset();
  EXPECT_EQ(gDefaultFont, nullptr);
  EXPECT_EQ(g_teardowns, 1);
  EXPECT_NE(b->GetDefaultFont(), nullptr);
  EXPECT_EQ(g_made, 2) << "made again";
  // This time the request came from the second pane, so its own id is used.
  EXPECT_EQ(g_madeID, 900013);
  b.reset();
  EXPECT_EQ(gDefaultFont, nullptr);
}

TEST_F(LayerPaneTest, WithoutAFontKindThereIsNoFontAndTheNextCallTriesAgain) {
  T_LayerPane::SetDefaultFontMaker(nullptr);
  // Its destructor at the end of the test also deletes the font made below.
  T_LayerPane pane(nullptr, 900012);
  EXPECT_EQ(pane.GetDefaultFont(), nullptr);
  T_LayerPane::SetDefaultFontMaker(&MakeFont);
  EXPECT_NE(pane.GetDefaultFont(), nullptr);
}

TEST_F(LayerPaneTest, TheCurrentPaneIsClearedWhenItsPaneGoes) {
  // This module is never opened through HandleOpen; OnOpen is called directly at the end.
  ToolkitModule module(nullptr, 5);
  auto pane = std::make_unique<T_LayerPane>(nullptr, 900012);
  module.SetPane(pane.get());
  EXPECT_EQ(gCurrentPane.Get(), pane.get());
  pane.reset();
  EXPECT_EQ(gCurrentPane.Get(), nullptr);
  EXPECT_EQ(module.GetPane(), nullptr);
  module.OnOpen();  // without a pane: only the palette copy
  EXPECT_TRUE(gPaletteTableValid);
}

class ToolkitModuleTest : public apptest::AppFixtureBase, public LayerPaneTest {
 protected:
  // The application is opened in the constructor, so it is running before SetUp and the test body
  // make any module.
  ToolkitModuleTest() { app.HandleOpen(); }
};

TEST_F(ToolkitModuleTest, AnOpenRefreshesThePaletteAndHandsTheScreenToItsPane) {
  auto module = std::make_unique<ToolkitModule>(window, 9);
  module->HandleOpen();
  // The range covers indices 10 to 245; the exact match at its first index proves the module's own
  // table was copied.
  EXPECT_EQ(FindNearestPaletteIndex(XColor(200, 100, 50), 10, 236), 10);
  T_LayerPane* pane = module->GetPane();
  ASSERT_NE(pane, nullptr);
  EXPECT_EQ(pane->GetFrame(), module->GetTopPane()->GetLocalRect());
  EXPECT_EQ(pane->GetAnimationLayer(), module->GetAnimationLayer());
  EXPECT_EQ(pane->GetStaticLayer(), module->GetStaticLayer());
  EXPECT_EQ(pane->GetBackgroundLayer(), module->GetBackgroundLayer());
  EXPECT_EQ(XCmdTarget::GetFocus(), pane);
  EXPECT_NE(gDefaultFont, nullptr);
  module->HandleClose();
  EXPECT_EQ(gCurrentPane.Get(), nullptr) << "the screen's panes went with the close";
  EXPECT_EQ(gDefaultFont, nullptr);
  EXPECT_TRUE(gPaletteTableValid) << "the copy stays for the next screen";
}

TEST_F(ToolkitModuleTest, AScreensDefaultFontIsTheBitmapFontOfItsPane) {
  // Cleared so that the font can come only from the maker the module's constructor installs.
  T_LayerPane::SetDefaultFontMaker(nullptr);
  auto module = std::make_unique<ToolkitModule>(window, 9);
  module->HandleOpen();
  auto* font = dynamic_cast<T_BitMapFont*>(gDefaultFont);
  ASSERT_NE(font, nullptr);
  EXPECT_EQ(font->GetFontData()->GetResourceID(), 900012);
  EXPECT_EQ(font->GetCharSpacing(), 1);
  module->HandleClose();
}

TEST_F(ToolkitModuleTest, TheSharedMarkUpReaderGoesWithTheModule) {
  // Static because a local struct cannot use the automatic variables of the function around it.
  static int deleted = 0;
  struct Reader : T_EmbedRead {
    ~Reader() override { ++deleted; }
  };
  deleted = 0;
  auto module = std::make_unique<ToolkitModule>(window, 9);
  T_EmbedRead::SetSharedReader(new Reader);
  // The module's destructor sets the shared reader to none, which must delete the one set here.
  module.reset();
  EXPECT_EQ(deleted, 1);
}

}  // namespace
