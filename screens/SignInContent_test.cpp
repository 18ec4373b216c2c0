// The sign-in panel on the sample content: every picture, sound and text it
// reads is there, and a child can sign in with the keyboard.
#include <gtest/gtest.h>

#include <filesystem>

#include "framework/core/XVrkFetcher.h"
#include "platform/Beep.h"
#include "platform/HostPaths.h"
#include "screens/FSignInDialog.h"
#include "screens/FSignInSlider.h"
#include "screens/FSignInUserEdit.h"
#include "screens/FSignInUserList.h"
#include "screens/ScreensTesting.h"
#include "screens/SignInSupport.h"

namespace {

using screens_testing::SignedInFixture;

// Adds the two sample resource files to the signed-in product, so the panel reads real content
// instead of pictures and texts made by the test.
class SignInContentTest : public ::testing::Test, public SignedInFixture {
 protected:
  void SetUp() override {
    for (const char* name : {"Shared.vrk", "MainMenu.vrk"}) {
      const std::string host = std::string(BRISKO_SAMPLE_DATA) + "/" + name;
      // A missing sample file ends the setup here and names its path.
      ASSERT_TRUE(std::filesystem::exists(host)) << host;
      AddResourceFetcher(XVrkFetcher::Create(XFilePath(platform::FromHostPath(host).c_str())));
    }
  }
  // Sends the key to whatever holds the focus, as typing would, so something must hold it when
  // this is called.
  void Press(int32_t code, int32_t character = 0) {
    XEvent key = panes_testing::KeyEvent(code, character);
    XCmdTarget::GetFocus()->DispatchKeyDown(&key);
  }
};

TEST_F(SignInContentTest, AChildTypesANameFromTheSampleContentAndSignsIn) {
  // A safe pointer is needed because signing in destroys the dialog, which the test then checks
  // through it.
  XSafePtr<FSignInDialog> dialog(new FSignInDialog(GetMenuPane()));
  dialog->Open();
  DrainPostedCallbacks();
  ASSERT_NE(dialog->GetNameEntry(), nullptr);
  // An empty allowed text would let the slash in, so the refusal below depends on this.
  EXPECT_GT(dialog->GetNameEntry()->GetAllowedCharacters().length(), 0u);
  platform::ResetBeepCount();
  for (char c : std::string("Mia/")) Press(0, c);
  EXPECT_EQ(dialog->GetNameEntry()->GetText(), XString("Mia"));
  EXPECT_EQ(platform::BeepCount(), 1);  // the slash is no name's
  Press(SignIn::kEnterKey);
  // Enter is posted by the name box, so the sign-in happens only while the queue drains.
  DrainPostedCallbacks();
  EXPECT_FALSE(dialog);
  EXPECT_EQ(Tracker().GetCurrentUserName(), XString("Mia"));
}

}  // namespace
