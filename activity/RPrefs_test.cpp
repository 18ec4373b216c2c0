/*
 * Checks the preference pair against real stores: the sign-in requirement, the range of the
 * recording length, the reading of flags, and the switch to another user's store. Tests sign
 * somebody in first where a pair has to be built. Raw texts are put into the application's
 * document directly, so values the setters would refuse can be tried.
 */
#include "activity/RPrefs.h"

#include <gtest/gtest.h>

#include "activity/ActivityTesting.h"
#include "framework/core/XIniDocument.h"
#include "framework/core/XPrefs.h"
#include "framework/core/XStringTable.h"

namespace {

using namespace KestoPrefs;
using activity_testing::ProductFixture;

class RPrefsTest : public ::testing::Test, public ProductFixture {
 protected:
  void SignIn(const char* name) {
    app.HandleOpen();
    GetKidTracker()->SetCurrentUser(name);
  }
  int32_t IndexOf(const char* name) { return GetKidTracker()->AddUser(name); }
  // Goes past SetShort and its clamped callers, so a text such as "abc" or "200" can be stored.
  void Store(uint32_t section, uint32_t key, const char* text) {
    XPrefs::GetAppPrefs().GetDocument()->SetString(XLoadString(section), XLoadString(key), text);
  }
  std::string Stored(uint32_t section, uint32_t key) {
    // The default "(none)" makes a missing key distinct from a stored text.
    return XPrefs::GetAppPrefs().GetString(section, key, "(none)").c_str();
  }
};

TEST_F(RPrefsTest, NobodySignedInIsARangeError) {
  EXPECT_THROW(RPrefs(), XRangeException);
  // Index -1 stands for the signed-in user, but the sign-in check comes before the index is looked
  // at, so it throws too.
  EXPECT_THROW(RPrefs::RUserPrefs(-1), XRangeException);
}

TEST_F(RPrefsTest, TheRecordingLengthIsKeptInItsRange) {
  SignIn("Bob");
  {
    RPrefs prefs;
    EXPECT_EQ(prefs.GetMaxRecordingTenths(), 50);  // nothing stored
    prefs.SetMaxRecordingFromSlider(7);
    EXPECT_EQ(Stored(kVersion, kMaxRecordingLength), "70");
    EXPECT_EQ(prefs.GetMaxRecordingMilliseconds(), 7000);
  }
  // Numbers out of range are clamped only in the result and their text stays: "5" reads as 10.
  // Just "abc" is replaced in the store.
  const struct {
    const char* stored;
    int16_t read;
    const char* after;
  } cases[] = {{"5", 10, "5"}, {"200", 150, "200"}, {"abc", 50, "50"}, {"120", 120, "120"}};
  for (const auto& c : cases) {
    Store(kVersion, kMaxRecordingLength, c.stored);
    RPrefs prefs;
    EXPECT_EQ(prefs.GetMaxRecordingTenths(), c.read) << c.stored;
    EXPECT_EQ(Stored(kVersion, kMaxRecordingLength), c.after) << c.stored;
  }
}

TEST_F(RPrefsTest, FlagsReadTrueInAnyCaseAndOtherWordsAsTheDefault) {
  SignIn("Bob");
  // "yes" appears with both defaults, which shows that an unknown word gives the default and not
  // plain false.
  const struct {
    const char* stored;
    bool def;
    bool read;
  } cases[] = {{"TRUE", false, true}, {"False", true, false}, {"yes", false, false}, {"yes", true, true}};
  for (const auto& c : cases) {
    Store(kVersion, kAllowExit, c.stored);
    RPrefs prefs;
    EXPECT_EQ(prefs.GetApp().GetBool(kVersion, kAllowExit, c.def), c.read) << c.stored;
  }
  EXPECT_EQ(XLoadString(kAllowExit), XString("Allow Exit"));
  EXPECT_EQ(XLoadString(kVersion), XString("1.0"));
}

TEST_F(RPrefsTest, AnotherUsersStoreIsSavedAndDroppedAndTheSignedInOneLives) {
  SignIn("Bob");
  const int32_t ann = IndexOf("Ann");
  // The address is kept to prove later that the shared store was neither replaced nor reopened.
  XPrefs* bobs = &XPrefs::GetKidPrefs();
  {
    RPrefs::RUserPrefs self(IndexOf("Bob"));
    EXPECT_TRUE(self.IsCurrentUser());
    EXPECT_EQ(&self.GetStore(), bobs);
    RPrefs::RUserPrefs signedIn(-1);
    EXPECT_EQ(&signedIn.GetStore(), bobs);
  }
  {
    RPrefs prefs;
    // The pair starts with Bob's store; this call saves and drops that holder, but Bob's shared
    // store itself lives on.
    prefs.SetUserPrefs(std::make_unique<RPrefs::RUserPrefs>(ann));
    EXPECT_FALSE(prefs.GetUserPrefs().IsCurrentUser());
    EXPECT_NE(&prefs.GetUser(), bobs);
    prefs.GetUser().SetBool(kUserInfo, kAllFolders, true);
  }
  EXPECT_EQ(&XPrefs::GetKidPrefs(), bobs);
  // Ann's first store was deleted with the pair, so the flag can be read here only because it was
  // saved on the way out.
  auto annsAgain = XPrefs::CreateKidPrefs(GetKidTracker()->GetUserFolder(ann));
  EXPECT_TRUE(annsAgain->GetBool(kUserInfo, kAllFolders, false));
  EXPECT_FALSE(bobs->GetBool(kUserInfo, kAllFolders, false));
}

}  // namespace
