// The tool bar and the message dialogs on the sample content: every button
// set and tool the bar loads is there and makes its buttons, and both
// dialogs show their pictures, buttons and texts.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "activity/ActivityTesting.h"
#include "activity/FMessageDialog.h"
#include "activity/FToolBar.h"
#include "activity/RAnimButton.h"
#include "activity/TAnimationCursor.h"
#include "framework/app/AnimControlTesting.h"
#include "framework/core/XVrkFetcher.h"
#include "platform/HostPaths.h"
#include "platform/headless/HeadlessSession.h"
#include "toolkit/T_TTFontData.h"
#include "toolkit/T_TextBox.h"

namespace {

using activity_testing::MessageLog;

// Answers with the fixture's layer, which it does not own, so a test can count the bar's buttons
// there.
class ContentToolBar : public FToolBar {
 public:
  explicit ContentToolBar(XAnimationLayer* layer) : m_layer(layer) {}
  XAnimationLayer* GetButtonLayer() const override { return m_layer; }

 private:
  XAnimationLayer* m_layer;
};

void Say(uint32_t id) {
  TActivityMessage message(id);
  TActivityMsgDispatcher::Instance().Broadcast(message, FToolBar::kEveryone);
}

// Puts the sample archives and the font folder in place before a test builds a bar or dialog, and
// undoes the global settings afterwards.
class ToolBarContentTest : public anim_testing::AnimControlTest {
 protected:
  void SetUp() override {
    AnimControlTest::SetUp();
    for (const char* name : {"Shared.vrk", "Adult.vrk", "Interface.vrk"}) {
      const std::string host = std::string(BRISKO_SAMPLE_DATA) + "/" + name;
      // A missing archive ends SetUp here and names the path, instead of failing later on absent
      // buttons.
      ASSERT_TRUE(std::filesystem::exists(host)) << host;
      AddResourceFetcher(XVrkFetcher::Create(XFilePath(platform::FromHostPath(host).c_str())));
    }
    // The closing backslash marks the path as a folder.
    T_TTFontData::SetDataFolder(XDirPath((platform::FromHostPath(BRISKO_SAMPLE_DATA) + "\\").c_str()));
  }
  void TearDown() override {
    while (DrainPostedCallbacks()) {
    }
    // Deleting null does nothing, so a test that made no cursor passes through here too.
    delete FindAnimationCursor();
    T_TTFontData::SetDataFolder(XDirPath());
    AnimControlTest::TearDown();
    // A global that outlives the test, so it is put back to true for the next one.
    gAdultAreaAllowed = true;
  }
  platform::HeadlessSession session;  // the cursor's
  MessageLog log;
};

TEST_F(ToolBarContentTest, EverySetAndToolMakesItsButtons) {
  ContentToolBar bar(layer);
  Say(400101);
  EXPECT_EQ(bar.GetButtonSet(), 400000u);
  EXPECT_EQ(bar.GetToolButtons(), 400008u);
  EXPECT_EQ(log.Count(400113), 1);
  // Must be an ASSERT: the next line uses the pointer without a check of its own.
  ASSERT_NE(bar.GetButton(410023), nullptr);
  EXPECT_EQ(static_cast<XAnimControl*>(bar.GetButton(410023))->GetValue(), 1);
  EXPECT_NE(bar.GetButton(450001), nullptr);
  // The selected item's play and spelling-book buttons, in both activity sets.
  for (uint32_t id : {410010u, 410008u}) EXPECT_NE(bar.GetButton(id), nullptr) << id;
  // The bar holds the set's buttons and the tool's together; taking off the tool's leaves a number
  // that must not change with the tool.
  const int32_t activityButtons = bar.GetButtonCount() - int32_t(bar.GetToolButtonIds().size());
  EXPECT_GE(activityButtons, 5);
  for (uint32_t tool : {400110u, 400111u, 400112u, 400113u}) {
    Say(tool);
    EXPECT_FALSE(bar.GetToolButtonIds().empty()) << tool;
    // Holds only if the former tool's buttons went when the new ones came.
    EXPECT_EQ(bar.GetButtonCount(), activityButtons + int32_t(bar.GetToolButtonIds().size())) << tool;
  }
  Say(400102);
  for (uint32_t id : {430010u, 430008u}) EXPECT_NE(bar.GetButton(id), nullptr) << id;
  for (uint32_t set : {400102u, 400104u, 400105u, 400101u, 400103u}) {
    Say(set);
    // The set's number follows the message's: 400102 gives 400000 + 1 = 400001. The order jumps
    // about, so sets are also entered from higher ones.
    EXPECT_EQ(bar.GetButtonSet(), 400000u + (set - 400101u)) << set;
    EXPECT_GT(bar.GetButtonCount(), 0) << set;
  }
  // Back from the page manager, the tool chosen before comes back.
  Say(400101);
  // 400113 was the last tool sent, and 400008 is the same tool number seen at the start.
  EXPECT_EQ(bar.GetToolButtons(), 400008u);
  EXPECT_NE(bar.GetButton(450001), nullptr);
  Say(400106);
  bar.DeleteAll();
  // Zero shows that no button of an earlier set or tool was left behind on the layer.
  EXPECT_EQ(layer->GetAnimationCount(), 0);
}

TEST_F(ToolBarContentTest, BothDialogsShowTheirMessages) {
  auto* dialog = new FMessageDialog(layer, 8001005, true, 0);
  dialog->Open();
  EXPECT_NE(dialog->GetBackdrop(), nullptr);
  EXPECT_EQ(dialog->GetTextBox()->GetText().ToXString(),
            XString("There is no room on the disk to save your work."));
  // At least one line shows that the text was laid out, not just stored.
  EXPECT_GT(dialog->GetTextBox()->GetLineCount(), 0);
  // The text and the buttons lie on the dialog's picture.
  EXPECT_TRUE(dialog->GetBounds().Contains(XRect(200, 194, 440, 270)));
  EXPECT_TRUE(dialog->GetBounds().Contains(dialog->GetCancelButton()->GetBounds()));
  dialog->Close();
  // Passed by address, so it is declared here to outlive the box's use of it.
  const XString name("Mia");
  auto* box = new FMessageBox(layer, nullptr, 8001002, 0, true, &name);
  box->Open();
  EXPECT_GT(box->GetTextBox()->GetLineCount(), 0);
  EXPECT_TRUE(box->GetBounds().Contains(XRect(200, 120, 440, 260)));
  for (XAnimControl* button : box->GetControls()) EXPECT_TRUE(box->GetBounds().Contains(button->GetBounds()));
  box->Close();
}

}  // namespace
