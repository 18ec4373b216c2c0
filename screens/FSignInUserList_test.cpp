/*
 * Checks the list's entries, selection, type-ahead, scrolling and commands, together with the name
 * helpers it relies on. Users must be added, hidden or signed in before MakeList runs, because
 * Populate reads the tracker at that moment. Each test that makes a list deletes it itself.
 */
#include "screens/FSignInUserList.h"

#include <gtest/gtest.h>

#include "screens/ScreensTesting.h"
#include "screens/SignInNames.h"
#include "screens/SignInSupport.h"

namespace {

using screens_testing::OwnerLog;
using screens_testing::SignedInFixture;

// Joins the entries with commas, so that one comparison checks both their order and their number.
std::string Entries(const XListBox& list) {
  std::string s;
  for (int32_t i = 0; i < list.GetCount(); ++i) s += std::string(i ? "," : "") + list.GetItem(i).text.c_str();
  return s;
}

class SignInListTest : public ::testing::Test, public SignedInFixture {
 protected:
  FSignInUserList* MakeList(bool showTeacher = true, bool showAllUsers = false,
                            XRect frame = XRect(227, 133, 377, 303)) {
    auto* list = new FSignInUserList(&owner, &root, frame, XColor(0, 0, 127), XColor(255, 255, 255), true,
                                     false, false, showTeacher, showAllUsers);
    list->Populate();
    return list;
  }
  OwnerLog owner;
};

TEST(SignInNames, TrimsBlanksAndPeriodsAndComparesTheTeacherInAnyCase) {
  const struct {
    const char* name;
    const char* trimmed;
  } cases[] = {{" .bob. ", "bob"}, {"...", ""}, {"", ""}, {"a.b", "a.b"}, {". A b .", "A b"}};
  for (const auto& c : cases) {
    EXPECT_EQ(TrimSignInName(c.name), XString(c.trimmed)) << c.name;
    // The first character of an empty expected text is zero, so HasNameText must answer false for
    // "..." and "".
    EXPECT_EQ(HasNameText(c.name), *c.trimmed != 0) << c.name;
  }
  EXPECT_EQ(GetTeacherName(), XString("Teacher"));
  EXPECT_TRUE(IsTeacherName("tEACHER"));
  // The teacher's name is compared without trimming, so the leading blank alone makes it differ.
  EXPECT_FALSE(IsTeacherName(" Teacher"));
  EXPECT_EQ(SignInFontSize(96), 10);
  // 119 and 120 pin the exact step from size 10 to size 8.
  EXPECT_EQ(SignInFontSize(119), 10);
  EXPECT_EQ(SignInFontSize(120), 8);
}

TEST_F(SignInListTest, DefaultFirstThenTeacherThenUsersByCapitals) {
  // "BOB." is trimmed to "BOB", which sorts before "bob" because capitals have lower codes; the
  // added "Teacher" must not produce a second row.
  Add({"bob", "Ann", "Bob2", "Teacher", "carl", "BOB."});
  FSignInUserList* list = MakeList();
  EXPECT_EQ(Entries(*list), "Guest,Teacher,Ann,BOB,bob,Bob2,carl");
  EXPECT_EQ(FindUserIndex("BOB"), Tracker().AddUser("BOB."));
  EXPECT_EQ(FindUserIndex("nobody"), -1);
  EXPECT_EQ(list->GetSelectedName(), XString("Guest"));  // the signed-in one
  delete list;
  list = MakeList(false, true);
  EXPECT_EQ(Entries(*list), "All Users,Guest,Ann,BOB,bob,Bob2,carl");
  delete list;
}

TEST_F(SignInListTest, HiddenUsersAreLeftOutButStayUsers) {
  Add({"Ann", "Bob"});
  Hide("Bob");
  // Hide adds the teacher as a user first, since the setting is looked up by user index and a name
  // without one counts as not hidden.
  Hide("Teacher");
  FSignInUserList* list = MakeList();
  EXPECT_EQ(Entries(*list), "Guest,Ann");
  EXPECT_GE(FindUserIndex("Bob"), 0);
  delete list;
}

TEST_F(SignInListTest, TheSignedInUserIsSelectedAndFindNameIgnoresCaseAndBlanks) {
  Add({"Ann", "Bob"});
  Tracker().SetCurrentUser("Bob");
  FSignInUserList* list = MakeList();
  EXPECT_EQ(list->GetSelectedName(), XString("Bob"));
  // The rows are Guest, Teacher, Ann and Bob, so the trimmed name in capitals matches at index 3.
  EXPECT_EQ(list->FindName("  bob "), 3);
  EXPECT_EQ(list->FindName("Carl"), -1);
  EXPECT_EQ(list->FindName("   "), -1);  // no valid name
  delete list;
}

// The teacher's entry is searched like the users after it, out of their order.
TEST_F(SignInListTest, TypeAheadSkipsTheDefaultUserAndFallsToTheLast) {
  Add({"Ann", "Bob", "Carl"});
  FSignInUserList* list = MakeList();
  // The rows are Guest, Teacher, Ann, Bob and Carl, and the search starts at row 1. "B" stops at
  // once because "T" is not below it. "TEB" passes "TEA", "ANN", "BOB" and "CAR", so the last row
  // is taken.
  const struct {
    const char* typed;
    const char* selected;
  } cases[] = {{"B", "Teacher"}, {"G", "Teacher"}, {"TEA", "Teacher"}, {"TEB", "Carl"}, {"Z", "Carl"}};
  for (const auto& c : cases) {
    list->TypeAhead(c.typed);
    EXPECT_EQ(list->GetSelectedName(), XString(c.selected)) << c.typed;
  }
  delete list;
}

TEST_F(SignInListTest, TypeAheadInAListOfOnlyTheFixedEntriesSelectsTheFirst) {
  FSignInUserList* list = MakeList(false, true);
  // Count and start are both 2 here, so row 0 is chosen instead of the last row.
  list->TypeAhead("Z");
  EXPECT_EQ(list->GetSelectedName(), XString(FSignInUserList::kAllUsers));
  delete list;
}

TEST_F(SignInListTest, StepsAndScrollsStayInsideTheList) {
  // Twenty users plus Guest and Teacher make 22 entries, meant to exceed the visible rows; the
  // assertions below confirm that before the scrolling limits are tried.
  for (int i = 0; i < 20; ++i) Tracker().AddUser(("User" + std::to_string(10 + i)).c_str());
  FSignInUserList* list = MakeList();
  const int32_t visible = list->GetVisibleCount();
  ASSERT_GT(visible, 0);
  ASSERT_GT(list->GetCount(), visible);
  EXPECT_FALSE(list->ScrollToRow(-1));
  EXPECT_FALSE(list->ScrollToRow(list->GetCount() - visible + 1));
  EXPECT_TRUE(list->ScrollToRow(list->GetCount() - visible));
  EXPECT_EQ(list->GetTop(), list->GetCount() - visible);
  list->SelectPrevious();  // Guest is first: nothing before it
  EXPECT_EQ(list->GetFirstSelected(), 0);
  list->SelectNext();
  EXPECT_EQ(list->GetSelectedName(), XString("Teacher"));
  list->SelectOnly(list->GetCount() - 1, false);
  list->SelectNext();
  EXPECT_EQ(list->GetFirstSelected(), list->GetCount() - 1);
  // Without a selection there is no row to step from, and the step must not create one.
  list->SelectOnly(-1, false);
  list->SelectNext();
  EXPECT_FALSE(list->HasSelection());
  delete list;
}

TEST_F(SignInListTest, EnterAndFocusReachTheOwner) {
  FSignInUserList* list = MakeList();
  XCmdTarget::SetFocus(list);
  XEvent enter = panes_testing::KeyEvent(SignIn::kEnterKey);
  EXPECT_TRUE(list->HandleKeyDown(&enter));
  // Both commands are posted, so they reach the owner only when the queue is drained.
  DrainPostedCallbacks();
  EXPECT_EQ(owner.Count(SignIn::kEnterPressed), 1);
  EXPECT_EQ(owner.Count(SignIn::kListTookFocus), 1);
  // The focus is taken off the list before the list is deleted.
  XCmdTarget::SetFocus(nullptr);
  delete list;
}

}  // namespace
