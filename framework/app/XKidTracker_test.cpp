/*
 * Runs the user tracker against a real folder tree in a temporary application folder and checks
 * both the list it holds in memory and the files it leaves on disk. Tests write user files by
 * hand, build a tracker that scans them, act on it, and often build a second tracker on the same
 * tree to play the part of a restart. The preference stores, the folder number limit, the drive
 * roots and the current-user source are shared by the whole process, so the fixture puts them back
 * between tests. The pupil tests add a registry file and a command-line switch that turn the same
 * setup into a network installation.
 */
#include "framework/app/XKidTracker.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <csignal>
#include <cstdlib>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "framework/app/XInstallSettings.h"
#include "framework/core/XCurrentUserSource.h"
#include "framework/core/XFileSystem.h"
#include "framework/core/XPrefs.h"
#include "framework/core/XStringTesting.h"
#include "platform/Clock.h"
#include "platform/CommandLine.h"
#include "platform/Exceptions.h"
#include "platform/HostPaths.h"
#include "platform/Registry.h"
#include "platform/TempFolder.h"

namespace {

// String-table ids that must equal the ones in XKidTracker.cpp, where they sit in an unnamed
// namespace and cannot be reached from here.
constexpr uint32_t kGeneral = 30015;
constexpr uint32_t kHollin = 30014;
constexpr uint32_t kCurrentUser = 30016;
constexpr uint32_t kCanAddUsers = 30018;

std::string S(const XString& s) {
  return std::string(s.c_str(), s.length());
}

// The members are ready before the constructor body runs and outlive the destructor body, so the
// preference stores are dropped while the temporary folder still exists.
class KidTrackerTest : public ::testing::Test {
 protected:
  // The empty argument list keeps the arguments of the test program itself from being read as the
  // product's.
  KidTrackerTest() : line(std::vector<std::string>{}) {
    // Points the machine registry at a path that no test creates, so settings of the host machine
    // do not decide a result.
    platform::SetMachineRegistryFolder(temp.HostPath() + "/no-etc");
    XPrefs::DeleteSingletons();
  }
  // Dropping the preference stores writes out what they hold, as the checks for "Kid Prefs.ini"
  // after DeleteSingletons show, so this has to happen before temp goes.
  ~KidTrackerTest() override {
    DeleteKidTracker();
    XPrefs::DeleteSingletons();
    // The limit is a global of the process; left at the 2 that one test sets, later tests would
    // run out of folder numbers.
    XKidTracker::SetFolderNumberLimit(XKidTracker::kMaxFolderNumber);
    platform::SetMachineRegistryFolder("");
    platform::ResetDriveRoots();
  }

  // A path for system calls, with forward slashes; temp.Path() is the same folder as the program
  // spells it, with backslashes.
  std::string Host(const std::string& relative) const { return temp.HostPath() + "/" + relative; }
  // Makes each missing folder on the way down. The result of mkdir is ignored, so folders already
  // there do no harm, and a backslash is an ordinary character here, which the odd-name test
  // needs.
  void MakeDirs(const std::string& relative) {
    std::string path = temp.HostPath();
    size_t start = 0;
    // For "Old/deep/Kid9" the pieces start at 0, 4 and 9; the last finds no slash, takes the size
    // 13 as its end, and start becomes 14, which ends the loop.
    while (start <= relative.size()) {
      size_t slash = relative.find('/', start);
      if (slash == std::string::npos) slash = relative.size();
      path += "/" + relative.substr(start, slash - start);
      ::mkdir(path.c_str(), 0777);
      start = slash + 1;
    }
  }
  // Lets a test that loops over cases start each one from clean user folders, since the fixture
  // and its temporary folder are made once per test. A folder that is not there is no error.
  void RemoveUserFolders() {
    for (const char* folder : {"Kid00000", "Kid00001"}) std::filesystem::remove_all(Host(folder));
  }
  // lstat looks at the entry itself, so a symbolic link counts as existing whatever it points to.
  bool Exists(const std::string& relative) {
    struct stat st {};
    return ::lstat(Host(relative).c_str(), &st) == 0;
  }
  // A user folder as another program run left it.
  void MakeUser(const std::string& folder, const std::string& name) {
    MakeDirs(folder);
    // The name goes in whole and without quotes, so a 40-character name reaches the scan uncut;
    // files the tracker writes have the name cut and quoted.
    temp.Put(folder + "/TVLNKID.INI", "[UserInfo]\r\nName=" + name + "\r\n");
  }
  // Call this before building a tracker. The constructor reads the preference, and a name that
  // matches nobody makes it add a Guest with a folder, which changes the list a test expects.
  void SetCurrentUserPref(const char* name) { XPrefs::GetAppPrefs().SetString(kGeneral, kCurrentUser, name); }
  // Keeps the tracker's own order, so comparing the result also checks the sorting.
  std::vector<std::string> Names(XKidTracker& tracker) {
    std::vector<std::string> names;
    for (int32_t i = 0; i < tracker.GetUserCount(); ++i) names.push_back(S(tracker.GetUserName(i)));
    return names;
  }
  std::string FolderOf(XKidTracker& tracker, const char* name) {
    for (int32_t i = 0; i < tracker.GetUserCount(); ++i)
      if (tracker.GetUserName(i) == name) return S(tracker.GetUserFolder(i));
    return "(none)";
  }
  // Matches the exact spelling, where the tracker's own lookup also accepts another case. A -1
  // passed on to the tracker ends in XRangeException.
  int32_t IndexOf(XKidTracker& tracker, const char* name) {
    for (int32_t i = 0; i < tracker.GetUserCount(); ++i)
      if (tracker.GetUserName(i) == name) return i;
    return -1;
  }

  // Time stands still unless something moves this clock, which lets a test prove that nothing
  // waited. It is declared before scopedClock, which refers to it.
  platform::ManualClock clock;
  platform::ScopedClock scopedClock{clock};
  platform::TempFolder temp;
  platform::ScopedCommandLine line;
};

// "GUEST" is missing from the result because the first pass stops at one Guest and the second
// skips that name in any case. Both "ann" folders stay, since the scan lists folders without
// comparing names. The folder starting with a dot, the user file in lower case and the folder
// without one give no user, and 40 letters come back as 31.
TEST_F(KidTrackerTest, TheScanListsGuestOnceAndEveryOtherUserPerFolder) {
  MakeUser("Kid00000", "Guest");
  MakeUser("Kid00001", "GUEST");
  MakeUser("Kid00002", "ann");
  MakeUser("Old/deep/Kid9", "ann");
  MakeUser("Kid00003", "Zed");
  MakeUser("Kid00004", std::string(40, 'L'));
  MakeUser(".hidden/Kid", "Hidden");
  MakeDirs("Kid00005");
  temp.Put("Kid00005/tvlnkid.ini", "[UserInfo]\r\nName=WrongCase\r\n");
  MakeDirs("Kid00006");  // no user file
  SetCurrentUserPref("Zed");

  XKidTracker tracker;
  // Byte order: upper case before lower case.
  EXPECT_EQ(Names(tracker), (std::vector<std::string>{"Guest", std::string(31, 'L'), "Zed", "ann", "ann"}));
  EXPECT_EQ(FolderOf(tracker, "Guest"), temp.Path() + "\\Kid00000");
  EXPECT_TRUE(tracker.HasCurrentUser());
  EXPECT_EQ(tracker.GetCurrentUserName(), "Zed");
  EXPECT_EQ(S(tracker.GetCurrentUserFolder()), temp.Path() + "\\Kid00003");
  EXPECT_EQ(tracker.GetDefaultUserName(), "Guest");
  EXPECT_TRUE(tracker.CanEditUsers());
  // Five users give the indices 0 to 4, so 5 is the first one past the end.
  EXPECT_THROW(tracker.GetUserName(5), XRangeException);
  EXPECT_THROW(tracker.GetUserFolder(-1), XRangeException);
}

TEST_F(KidTrackerTest, TheScanFollowsNoLinks) {
  MakeUser("Kid00000", "Guest");
  MakeUser("Kid00001", "Ann");
  MakeUser("outside/Kid", "Stranger");
  const std::string outside = temp.HostPath() + "/outside";
  // The two users move into "app", which becomes the application folder, so that "outside" lies
  // beside the scanned tree and not in it.
  MakeDirs("app");
  ::rename(Host("Kid00000").c_str(), Host("app/Kid00000").c_str());
  ::rename(Host("Kid00001").c_str(), Host("app/Kid00001").c_str());
  // A loop back to the top and a way out of the tree.
  ASSERT_EQ(::symlink(Host("app").c_str(), Host("app/Kid00001/loop").c_str()), 0);
  ASSERT_EQ(::symlink(outside.c_str(), Host("app/elsewhere").c_str()), 0);
  ::setenv("BRISKO_HOME", Host("app").c_str(), 1);
  SetCurrentUserPref("Ann");

  XKidTracker tracker;
  // Following "elsewhere" would add Stranger, and following "loop" would find Ann's folder again
  // under a longer path.
  EXPECT_EQ(Names(tracker), (std::vector<std::string>{"Ann", "Guest"}));
}

TEST_F(KidTrackerTest, ACurrentUserNobodyHasBecomesAGuestWithAFolder) {
  MakeUser("Kid00000", "Ann");
  SetCurrentUserPref("Nobody");
  XKidTracker tracker;
  EXPECT_EQ(Names(tracker), (std::vector<std::string>{"Ann", "Guest"}));
  EXPECT_EQ(tracker.GetCurrentUserName(), "Guest");
  // Ann holds number 0, so the Guest made by the constructor gets number 1.
  EXPECT_EQ(S(tracker.GetCurrentUserFolder()), temp.Path() + "\\Kid00001");
  // The preference is rewritten too, so the next start finds Guest listed and makes no further
  // folder.
  EXPECT_EQ(S(XPrefs::GetAppPrefs().GetString(kGeneral, kCurrentUser, "")), "Guest");
  EXPECT_NE(temp.Contents("Kid00001/TVLNKID.INI").find("Guest"), std::string::npos);
}

// Both sides are cut: the scan shortens the name in the user file to 31 characters and the
// constructor shortens the preference, so the two 40-character names meet as equals.
TEST_F(KidTrackerTest, AStoredCurrentUserIsMatchedByItsFirst31Characters) {
  const std::string longName(40, 'x');
  MakeUser("Kid00000", longName);
  SetCurrentUserPref(longName.c_str());
  XKidTracker tracker;
  EXPECT_EQ(S(tracker.GetCurrentUserName()), std::string(31, 'x'));
  EXPECT_EQ(S(tracker.GetCurrentUserFolder()), temp.Path() + "\\Kid00000");
}

TEST_F(KidTrackerTest, ACurrentUserStoredInAnotherCaseUsesTheUsersFolder) {
  MakeUser("Kid00000", "Ann");
  MakeUser("Kid00001", "Bob");
  SetCurrentUserPref("aNN");
  // CreateKidTracker and not a local tracker, because it is what registers the source that tells
  // the preference store whose folder to use.
  XKidTracker* tracker = CreateKidTracker();
  EXPECT_EQ(tracker->GetCurrentUserName(), "Ann");
  EXPECT_EQ(S(tracker->GetCurrentUserFolder()), temp.Path() + "\\Kid00000");
  XPrefs::GetKidPrefs().SetString(kGeneral, kCurrentUser, "seen");
  XPrefs::DeleteSingletons();
  EXPECT_TRUE(Exists("Kid00000/Kid Prefs.ini"));
  // The temporary folder is the fallback for a current name that is not listed. Keeping "aNN"
  // instead of the listed "Ann" still works through the case-blind lookup, and this check would
  // catch a lookup that fails.
  EXPECT_FALSE(Exists("Temp/Kid Prefs.ini"));
}

// Two names that differ only after the stored length are one name: after a
// restart only the stored part is left of either.
TEST_F(KidTrackerTest, LongNamesAreCutToTheStoredLengthWhereTheyComeIn) {
  // Exactly the stored length, so whatever is appended falls away at the cut.
  const std::string stem(31, 'k');
  MakeUser("Kid00000", "Ann");
  SetCurrentUserPref("Ann");
  {
    XKidTracker tracker;
    const int32_t first = tracker.AddUser((stem + "-one").c_str());
    EXPECT_EQ(S(tracker.GetUserName(first)), stem);
    EXPECT_FALSE(tracker.IsNewUserName((stem + "-two").c_str()));
    EXPECT_EQ(tracker.AddUser((stem + "-two").c_str()), first);
    tracker.SetCurrentUser((stem + "-two").c_str());
    EXPECT_EQ(S(tracker.GetCurrentUserName()), stem);
    EXPECT_EQ(S(XPrefs::GetAppPrefs().GetString(kGeneral, kCurrentUser, "")), stem);
    // A blank where the cut falls is not kept.
    EXPECT_EQ(S(tracker.GetUserName(tracker.AddUser((std::string(30, 'm') + " tail").c_str()))),
              std::string(30, 'm'));
    // Renaming into another user's name is refused as taken.
    EXPECT_THROW(tracker.RenameUser(IndexOf(tracker, "Ann"), (stem + "-three").c_str()), XDomainException);
    // Thirty capital M differ from the user added above in case alone, which counts as taken.
    EXPECT_THROW(tracker.RenameUser(IndexOf(tracker, "Ann"), std::string(30, 'M').c_str()), XDomainException);
    EXPECT_EQ(tracker.GetUserCount(), 3);
  }
  XKidTracker again;
  // The restart reads the names from disk, so equal lists show that memory and files were cut at
  // the same place.
  EXPECT_EQ(Names(again), (std::vector<std::string>{"Ann", stem, std::string(30, 'm')}));
  EXPECT_EQ(S(again.GetCurrentUserName()), stem);
  // Ann has number 0, so the first user added took number 1 and the second took number 2.
  EXPECT_EQ(S(again.GetCurrentUserFolder()), temp.Path() + "\\Kid00001");
  // A long "Current User" left by an older run finds the user too.
  SetCurrentUserPref((stem + " and more").c_str());
  XKidTracker third;
  EXPECT_EQ(S(third.GetCurrentUserName()), stem);
}

TEST_F(KidTrackerTest, AddedUsersGetTheFirstFreeNumberedFolder) {
  SetCurrentUserPref("Guest");
  XKidTracker tracker;  // makes Guest in Kid00000
  // A number is free when no entry of that name exists, so a plain file blocks it as a folder
  // would.
  temp.Put("Kid00001", "a file takes the number too");
  const std::string longName(40, 'B');
  // Blanks are trimmed before the cut; otherwise the two leading ones would use up two of the 31
  // characters.
  const int32_t index = tracker.AddUser("  " + XString(longName.c_str()) + " \t");
  EXPECT_EQ(index, 0);  // 'B' sorts before 'G'
  EXPECT_EQ(S(tracker.GetUserName(index)), std::string(31, 'B'));
  EXPECT_EQ(S(tracker.GetUserFolder(index)), temp.Path() + "\\Kid00002");
  EXPECT_NE(temp.Contents("Kid00002/TVLNKID.INI").find("\"" + std::string(31, 'B') + "\""), std::string::npos);
  // Together with the line above this pins the length: 31 letters are in the file and 32 in a row
  // are not.
  EXPECT_EQ(temp.Contents("Kid00002/TVLNKID.INI").find(std::string(32, 'B')), std::string::npos);

  // A name that is there already, in any case, is found, not made again.
  EXPECT_EQ(tracker.AddUser("guest"), IndexOf(tracker, "Guest"));
  // Trimming leaves nothing, so the name is not valid and no folder is made for it, as the missing
  // Kid00003 shows.
  EXPECT_EQ(tracker.AddUser("   "), -1);
  EXPECT_EQ(tracker.GetUserCount(), 2);
  EXPECT_FALSE(Exists("Kid00003"));

  // What a user types stays in the file, never in a path.
  const int32_t odd = tracker.AddUser("..\\..\\x; y");
  EXPECT_EQ(S(tracker.GetUserFolder(odd)), temp.Path() + "\\Kid00003");
  XKidTracker again;
  // Backslashes, dots and the semicolon survive being written to the user file and read back, and
  // the name sorts to the same index.
  EXPECT_EQ(IndexOf(again, "..\\..\\x; y"), odd);
}

TEST_F(KidTrackerTest, NewAndValidNames) {
  MakeUser("Kid00000", "Ann");
  SetCurrentUserPref("Ann");
  XKidTracker tracker;
  // Being new implies being valid, but not the reverse: " aNN " is a good name that Ann already
  // has once trimmed and compared without case. The byte E9 passes because the check reads
  // characters as unsigned; read as signed it would be negative and fall below 0x20.
  struct Case {
    const char* name;
    bool valid, isNew;
  } cases[] = {
      {" aNN ", true, false},       {"Ann", true, false},    {"Bob", true, true},
      {"", false, false},           {" \t ", false, false},  {"a\nb", false, false},
      {"say \"hi\"", false, false}, {"B\x7F", false, false}, {"\xE9mile", true, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(tracker.IsValidUserName(c.name), c.valid) << c.name;
    EXPECT_EQ(tracker.IsNewUserName(c.name), c.isNew) << c.name;
  }
}

TEST_F(KidTrackerTest, SigningInAddsTheUserAndStoresTheName) {
  MakeUser("Kid00000", "Ann");
  SetCurrentUserPref("Ann");
  XKidTracker tracker;
  tracker.SetCurrentUser("Bob ");
  EXPECT_EQ(tracker.GetCurrentUserName(), "Bob");
  EXPECT_EQ(S(tracker.GetCurrentUserFolder()), temp.Path() + "\\Kid00001");
  EXPECT_EQ(S(XPrefs::GetAppPrefs().GetString(kGeneral, kCurrentUser, "")), "Bob");

  // Another spelling signs in the listed user, whose folder is found.
  tracker.SetCurrentUser("ann");
  EXPECT_EQ(tracker.GetCurrentUserName(), "Ann");
  EXPECT_EQ(S(tracker.GetCurrentUserFolder()), temp.Path() + "\\Kid00000");

  // An empty name signs out: AddUser answers -1, the current name becomes empty, and the user list
  // is untouched.
  tracker.SetCurrentUser("");
  EXPECT_FALSE(tracker.HasCurrentUser());
  // With nobody signed in the current folder is the temporary one, not the folder of the last
  // user.
  EXPECT_EQ(S(tracker.GetCurrentUserFolder()), temp.Path() + "\\Temp\\");
  EXPECT_EQ(tracker.GetUserCount(), 2);
}

TEST_F(KidTrackerTest, DeletingRemovesOnlyTheUsersOwnFolder) {
  MakeUser("Kid00000", "Ann");
  temp.Put("Kid00000/work.kst", "saved work");
  MakeUser("Kid00001", "Bob");
  MakeUser("Kid00001/Kid7", "Nested");
  // A user file directly in the application folder makes a user whose folder is that folder
  // itself, which a deletion must not remove.
  temp.Put("TVLNKID.INI", "[UserInfo]\r\nName=Top\r\n");
  SetCurrentUserPref("Ann");
  XKidTracker tracker;
  ASSERT_EQ(Names(tracker), (std::vector<std::string>{"Ann", "Bob", "Nested", "Top"}));

  // Ann is also the signed-in user, so this deletion has to sign her out as well.
  tracker.DeleteUser(IndexOf(tracker, "Ann"));
  EXPECT_FALSE(Exists("Kid00000"));
  EXPECT_FALSE(tracker.HasCurrentUser());
  EXPECT_EQ(tracker.GetCurrentUserName(), "");

  // The program folder itself, and a folder that holds another user's, stay.
  EXPECT_THROW(tracker.DeleteUser(IndexOf(tracker, "Top")), CFileException);
  // Bob's folder contains Nested's. The refusal comes before anything changes, so both refused
  // users are still listed below.
  EXPECT_THROW(tracker.DeleteUser(IndexOf(tracker, "Bob")), CFileException);
  EXPECT_TRUE(Exists("Kid00001/Kid7/TVLNKID.INI"));
  EXPECT_TRUE(Exists("TVLNKID.INI"));
  EXPECT_EQ(Names(tracker), (std::vector<std::string>{"Bob", "Nested", "Top"}));

  // The inner folder holds no other user and can go; the outer one keeps its user file.
  tracker.DeleteUser(IndexOf(tracker, "Nested"));
  EXPECT_FALSE(Exists("Kid00001/Kid7"));
  EXPECT_TRUE(Exists("Kid00001/TVLNKID.INI"));
  EXPECT_THROW(tracker.DeleteUser(7), XRangeException);
}

// Every file and folder of the tree below the host folder, with the bytes of
// each file, leaving out one folder.
std::map<std::string, std::string> Snapshot(const std::filesystem::path& top, const std::string& leaveOut) {
  std::map<std::string, std::string> tree;
  for (auto it = std::filesystem::recursive_directory_iterator(top); it != decltype(it)(); ++it) {
    const std::string relative = std::filesystem::relative(it->path(), top).string();
    if (relative == leaveOut) {
      // Without this the iterator would still walk into the folder that is left out and record
      // what lies below it.
      it.disable_recursion_pending();
      continue;
    }
    std::ifstream in(it->path(), std::ios::binary);
    // Folders get a marker as their content, so an empty folder that appears or vanishes shows up
    // as a difference too.
    tree[relative] = it->is_directory() ? "(folder)" : std::string(std::istreambuf_iterator<char>(in), {});
  }
  return tree;
}

// Host names that no program path can spell: joined to the folder's path
// they would climb, or name another entry.
const char* const kOddNames[] = {
    "x\\..\\..", "..\\Kid00001", "a:b", "C:", "c\\d", "ctl\x01", "tab\tname", "del\x7f"};

TEST_F(KidTrackerTest, OddHostNamesNeitherLeadTheScanOutNorTheDeletionElsewhere) {
  MakeUser("Kid00000", "Ann");
  MakeUser("Kid00001", "Bob");
  temp.Put("Kid00001/work.kst", "Bob's work");
  // Bait for the name "..\Kid00001": a deletion that joined it to Ann's folder as a path would end
  // up at this file.
  temp.Put("Kid00001/x", "a file the climbing name would reach");
  temp.Put("top.txt", "the application folder's own");
  for (const char* odd : kOddNames) {
    // Each name both as a folder holding a user file and a file, and as a file.
    MakeDirs(std::string("Kid00000/") + odd);
    temp.Put(std::string("Kid00000/") + odd + "/TVLNKID.INI", "[UserInfo]\r\nName=Odd\r\n");
    temp.Put(std::string("Kid00000/") + odd + "/x", "below");
    temp.Put(std::string("Kid00000/file ") + odd, "odd file");
  }
  SetCurrentUserPref("Ann");
  // Taken before the tracker exists, so the comparison covers the scan as well as the deletion.
  // Ann's folder is left out because it is meant to go.
  const auto before = Snapshot(temp.HostPath(), "Kid00000");

  XKidTracker tracker;
  // Listed once each; the odd folders are not walked.
  EXPECT_EQ(Names(tracker), (std::vector<std::string>{"Ann", "Bob"}));
  tracker.DeleteUser(IndexOf(tracker, "Ann"));
  EXPECT_FALSE(Exists("Kid00000"));
  EXPECT_EQ(Snapshot(temp.HostPath(), "Kid00000"), before);
  EXPECT_EQ(Names(tracker), (std::vector<std::string>{"Bob"}));
}

TEST_F(KidTrackerTest, AUserFolderReplacedByALinkIsNotFollowedWhenDeleting) {
  MakeUser("Kid00000", "Ann");
  SetCurrentUserPref("Ann");
  // The scan sees a real folder; the swap for a link comes afterwards, so the link has to be
  // noticed at the moment of deletion.
  XKidTracker tracker;
  MakeDirs("precious");
  temp.Put("precious/keep.txt", "x");
  ASSERT_EQ(::rename(Host("Kid00000").c_str(), Host("moved").c_str()), 0);
  ASSERT_EQ(::symlink(Host("precious").c_str(), Host("Kid00000").c_str()), 0);
  EXPECT_THROW(tracker.DeleteUser(IndexOf(tracker, "Ann")), CFileException);
  EXPECT_TRUE(Exists("precious/keep.txt"));
}

TEST_F(KidTrackerTest, AUserWhoseFolderIsGoneIsStillDeleted) {
  MakeUser("Kid00000", "Ann");
  MakeUser("Kid00001", "Bob");
  SetCurrentUserPref("Ann");
  XKidTracker tracker;
  // With the folder gone there is nothing to check or remove on disk, and DeleteUser takes just
  // the list entry away.
  XFileSystem::DeleteDirectoryTree(tracker.GetUserFolder(1));
  tracker.DeleteUser(1);
  EXPECT_EQ(Names(tracker), (std::vector<std::string>{"Ann"}));
}

TEST_F(KidTrackerTest, RenamingMovesTheNamedFileAndKeepsTheOrder) {
  MakeUser("Kid00000", "Ann");
  MakeUser("Kid00001", "Bob");
  temp.Put("Kid00000/Ann.INI", "the user's own settings");
  SetCurrentUserPref("Ann");
  XKidTracker tracker;

  // Index 0 becomes 1 because "Zoe 2#" sorts after "Bob". The user file keeps the name as typed,
  // while the file named after the user gets the encoded form "Zoe #32##.INI".
  const int32_t index = tracker.RenameUser(0, "Zoe 2#");
  EXPECT_EQ(index, 1);
  EXPECT_EQ(S(tracker.GetUserName(index)), "Zoe 2#");
  EXPECT_FALSE(Exists("Kid00000/Ann.INI"));
  EXPECT_EQ(temp.Contents("Kid00000/Zoe #32##.INI"), "the user's own settings");
  EXPECT_NE(temp.Contents("Kid00000/TVLNKID.INI").find("Zoe 2#"), std::string::npos);
  // The signed-in user keeps their folder.
  EXPECT_EQ(tracker.GetCurrentUserName(), "Zoe 2#");
  EXPECT_EQ(S(tracker.GetCurrentUserFolder()), temp.Path() + "\\Kid00000");

  // A change of case only moves the file onto its own name.
  EXPECT_EQ(S(tracker.GetUserName(tracker.RenameUser(1, "ZOE 2#"))), "ZOE 2#");
  // The target name differs in case alone, so RenameUser skips its check for a file in the way.
  EXPECT_EQ(temp.Contents("Kid00000/ZOE #32##.INI"), "the user's own settings");
  tracker.RenameUser(1, "Zoe 2#");

  // A user without such a file is renamed all the same.
  EXPECT_EQ(tracker.RenameUser(0, "Al"), 0);
  EXPECT_THROW(tracker.RenameUser(0, " "), XDomainException);
  // The index is looked up before the name is judged, so a bad index gives XRangeException even
  // with a good name.
  EXPECT_THROW(tracker.RenameUser(2, "X"), XRangeException);
  EXPECT_EQ(Names(tracker), (std::vector<std::string>{"Al", "Zoe 2#"}));

  XKidTracker again;
  EXPECT_EQ(Names(again), (std::vector<std::string>{"Al", "Zoe 2#"}));
}

TEST_F(KidTrackerTest, ARenameThatCannotBeDoneChangesNothing) {
  MakeUser("Kid00000", "Ann");
  temp.Put("Kid00000/Ann.INI", "mine");
  temp.Put("Kid00000/Bea.INI", "in the way");
  SetCurrentUserPref("Ann");
  XKidTracker tracker;
  // "Bea.INI" is found before the user file is rewritten, which is why there is nothing to undo.
  EXPECT_THROW(tracker.RenameUser(0, "Bea"), CFileException);
  EXPECT_EQ(Names(tracker), (std::vector<std::string>{"Ann"}));
  EXPECT_EQ(temp.Contents("Kid00000/Ann.INI"), "mine");
  EXPECT_NE(temp.Contents("Kid00000/TVLNKID.INI").find("Ann"), std::string::npos);
}

// The rename is stopped with SIGKILL after each of its steps; the next
// start lists the user under the new name with the user's own file.
TEST_F(KidTrackerTest, ARenameKilledHalfwayIsReadAsTheNewNameNextTime) {
  // After step 1 the user file says Zoe but "Ann.INI" has not moved, so the scan must move it.
  // After step 2 it has moved and just the mark of the old name is left.
  for (int step : {1, 2}) {
    SCOPED_TRACE(step);
    RemoveUserFolders();
    MakeUser("Kid00000", "Ann");
    MakeUser("Kid00001", "Bob");
    temp.Put("Kid00000/Ann.INI", "Ann's settings");
    SetCurrentUserPref("Bob");
    // Static because the hook is a plain function pointer: a lambda can become one only without
    // captures, and a static needs none.
    static int stopAt;
    stopAt = step;
    // The statement runs in a child process, so the hook and the kill do not touch this one. If
    // the hook fails to stop the rename, the exit with 0 is not a death by SIGKILL and the test
    // fails.
    EXPECT_EXIT(
        {
          XKidTracker::SetRenameStepHook([](int done) {
            // SIGKILL cannot be caught and runs no destructors, so the disk stays exactly as the
            // step left it.
            if (done == stopAt) ::raise(SIGKILL);
          });
          XKidTracker tracker;
          tracker.RenameUser(0, "Zoe");
          std::exit(0);
        },
        ::testing::KilledBySignal(SIGKILL), "");

    XKidTracker again;
    EXPECT_EQ(Names(again), (std::vector<std::string>{"Bob", "Zoe"}));
    EXPECT_EQ(temp.Contents("Kid00000/Zoe.INI"), "Ann's settings");
    EXPECT_FALSE(Exists("Kid00000/Ann.INI"));
    // The scan finished the rename and took its mark away.
    EXPECT_EQ(temp.Contents("Kid00000/TVLNKID.INI").find("Previous"), std::string::npos);
  }
}

TEST_F(KidTrackerTest, ARenameNeverMovesTheFoldersOwnFiles) {
  // The cases put a reserved name on either side of the rename and in different case, because the
  // files are compared without regard to case.
  struct Case {
    const char* from;
    const char* to;
  } cases[] = {
      {"TVLNKID", "Ann"},   {"tvlnkid", "Ann"}, {"Kid Prefs", "Ann"},
      {"KID PREFS", "Ann"}, {"Ann", "TVLNKID"}, {"Ann", "kid prefs"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.from) + " -> " + c.to);
    RemoveUserFolders();
    MakeUser("Kid00000", c.from);
    temp.Put("Kid00000/Kid Prefs.ini", "[Special]\r\nSound SAL = 2\r\n");
    // When the new name is Ann, this file would stop the rename as being in the way if a move were
    // tried. When the old name is Ann, it shows that the file stays put if the new name is
    // reserved.
    temp.Put("Kid00000/Ann.INI", "Ann's settings");
    SetCurrentUserPref(c.from);
    {
      XKidTracker tracker;
      EXPECT_EQ(S(tracker.GetUserName(tracker.RenameUser(IndexOf(tracker, c.from), c.to))), c.to);
    }
    EXPECT_EQ(temp.Contents("Kid00000/Kid Prefs.ini"), "[Special]\r\nSound SAL = 2\r\n");
    EXPECT_EQ(temp.Contents("Kid00000/Ann.INI"), "Ann's settings");
    EXPECT_NE(temp.Contents("Kid00000/TVLNKID.INI").find(c.to), std::string::npos);
    XKidTracker again;
    EXPECT_EQ(Names(again), (std::vector<std::string>{c.to}));
  }
  // Nor does a scan that finds a rename's mark naming one of them.
  temp.Put("Kid00000/TVLNKID.INI", "[UserInfo]\r\nName=\"Cy\"\r\nPrevious Name=\"Kid Prefs\"\r\n");
  SetCurrentUserPref("Cy");
  XKidTracker third;
  EXPECT_EQ(Names(third), (std::vector<std::string>{"Cy"}));
  // The file is left over from the last case of the loop. The scan drops the mark without moving
  // it, as a reserved name is refused there too.
  EXPECT_TRUE(Exists("Kid00000/Kid Prefs.ini"));
  EXPECT_FALSE(Exists("Kid00000/Cy.INI"));
}

TEST_F(KidTrackerTest, NoFreeFolderNumberIsAnError) {
  SetCurrentUserPref("Guest");
  XKidTracker tracker;  // Guest in Kid00000
  // Numbers 0 and 1 are the ones tried now; Guest has the first and the empty folder made next
  // takes the second.
  XKidTracker::SetFolderNumberLimit(2);
  MakeDirs("Kid00001");
  EXPECT_THROW(tracker.AddUser("Ann"), CFileException);
  // The folder is made before the user is inserted, so the failure leaves the list alone.
  EXPECT_EQ(tracker.GetUserCount(), 1);
}

TEST_F(KidTrackerTest, CanAddUsersKeepsAStoredFalse) {
  {
    XKidTracker tracker;
    EXPECT_TRUE(tracker.CanAddUsers());
  }
  XPrefs& prefs = XPrefs::GetAppPrefs();
  // The default passed here is the opposite of the expected value, so the answer must come from
  // what the constructor stored. The next check does the same.
  EXPECT_TRUE(prefs.GetBool(kGeneral, kCanAddUsers, false));
  EXPECT_FALSE(prefs.GetBool(kGeneral, kHollin, true));

  prefs.SetBool(kGeneral, kCanAddUsers, false);
  XKidTracker tracker;
  EXPECT_FALSE(tracker.CanAddUsers());
  EXPECT_FALSE(prefs.GetBool(kGeneral, kCanAddUsers, true));

  prefs.SetBool(kGeneral, kCanAddUsers, true);
  // The constructor writes this back to false before it works out whether users can be added, so
  // it does not block the answer below.
  prefs.SetBool(kGeneral, kHollin, true);  // written back to false
  XKidTracker third;
  EXPECT_TRUE(third.CanAddUsers());
}

TEST_F(KidTrackerTest, TheTrackerTellsThePreferenceStoreWhoIsSignedIn) {
  MakeUser("Kid00000", "Ann");
  SetCurrentUserPref("Ann");
  // Trackers built directly do not register themselves; this pointer is filled by
  // CreateKidTracker.
  EXPECT_EQ(GetKidTracker(), nullptr);
  XKidTracker* tracker = CreateKidTracker();
  ASSERT_EQ(GetKidTracker(), tracker);
  XCurrentUserSource* source = XGetCurrentUserSource();
  ASSERT_NE(source, nullptr);
  EXPECT_TRUE(source->HasCurrentUser());
  EXPECT_EQ(source->GetCurrentUserName(), "Ann");
  EXPECT_EQ(S(source->GetCurrentUserFolder()), temp.Path() + "\\Kid00000");

  XPrefs::GetKidPrefs().SetString(kGeneral, kCurrentUser, "seen");
  XPrefs::DeleteSingletons();
  EXPECT_TRUE(Exists("Kid00000/Kid Prefs.ini"));

  DeleteKidTracker();
  EXPECT_EQ(GetKidTracker(), nullptr);
  // Deleting the tracker puts back the source that was there before it, which in this test is
  // none.
  EXPECT_EQ(XGetCurrentUserSource(), nullptr);
}

TEST_F(KidTrackerTest, ADeletedUsersPreferencesDoNotBringTheFolderBack) {
  MakeUser("Kid00000", "Ann");
  MakeUser("Kid00001", "Bob");
  SetCurrentUserPref("Ann");
  XKidTracker* tracker = CreateKidTracker();
  // Leaves a change waiting in the store. DeleteUser clears the current user and fetches the store
  // again, so it lets go of Ann before her folder is removed.
  XPrefs::GetKidPrefs().SetString(kGeneral, kCurrentUser, "unsaved");
  const uint64_t before = clock.NowMilliseconds();
  tracker->DeleteUser(IndexOf(*tracker, "Ann"));
  EXPECT_TRUE(XPrefs::GetKidPrefs().IsEmpty());  // nobody is signed in
  // A store still tied to Ann would write itself out here and bring the folder back.
  XPrefs::DeleteSingletons();
  EXPECT_FALSE(Exists("Kid00000"));
  // No save waited on a folder that is gone.
  EXPECT_EQ(clock.NowMilliseconds(), before);
  DeleteKidTracker();
}

// ---- network installations ----

class PupilTest : public KidTrackerTest {
 protected:
  // Call this before building a tracker or loading the pupil list, which read the settings when
  // they run. The folder is given as a program path, and the pupils' folders go beside it, in its
  // parent.
  void Install(const std::string& prefsFolder) {
    temp.Put("HKEY_LOCAL_MACHINE.ini",
              "[Software\\Tavolin\\Kesto\\1.0]\nNetwork Installation=true\nResource Path=\\\\srv\\data\n"
              "[Software\\Tavolin\\Lanstart]\nUser Name=Pat\nPrefs Directory=" +
                  prefsFolder + "\n");
    // Laid over the empty command line of the base fixture. As a member of the derived class it is
    // destroyed first, so the two are undone in reverse order.
    arguments = std::make_unique<platform::ScopedCommandLine>(std::vector<std::string>{"/NETLAUNCH"});
  }
  std::unique_ptr<platform::ScopedCommandLine> arguments;
};

TEST_F(PupilTest, ThePupilListGivesTheGuestAndThePupilsWithNames) {
  MakeDirs("school/prefs");
  temp.Put(
      "school/Students.INI",
      "[Students]\r\nNum=3\r\nPUPIL001=Kim\r\nPUPIL002=\"\"\r\nPUPIL003=\"Lee Ray\"\r\nPUPIL004=Extra\r\n");
  Install(temp.Path() + "\\school\\prefs");
  std::vector<SUser> pupils;
  LoadPupilList(pupils);
  // Num=3 leaves PUPIL004 unread and the blank PUPIL002 is skipped, but numbers do not close up:
  // Lee Ray keeps PUPIL003. Guest is added in front as PUPIL000.
  ASSERT_EQ(pupils.size(), 3u);
  const std::string base = temp.Path() + "\\school\\";
  EXPECT_EQ(S(pupils[0].name), "Guest");
  EXPECT_EQ(S(pupils[0].folder), base + "PUPIL000");
  EXPECT_EQ(S(pupils[1].name), "Kim");
  EXPECT_EQ(S(pupils[1].folder), base + "PUPIL001");
  EXPECT_EQ(S(pupils[2].name), "Lee Ray");
  EXPECT_EQ(S(pupils[2].folder), base + "PUPIL003");
  EXPECT_TRUE(Exists("school/PUPIL000"));
  EXPECT_TRUE(Exists("school/PUPIL003"));
  EXPECT_FALSE(Exists("school/PUPIL002"));

  XKidTracker tracker;
  EXPECT_EQ(Names(tracker), (std::vector<std::string>{"Guest", "Kim", "Lee Ray"}));
  // The name comes from the registry and not from the list, so the signed-in user need not be one
  // of the pupils.
  EXPECT_EQ(tracker.GetCurrentUserName(), "Pat");
  EXPECT_TRUE(tracker.HasCurrentUser());
  EXPECT_FALSE(tracker.CanEditUsers());
  EXPECT_FALSE(tracker.CanAddUsers());
  // The pupil's own folder may go; nothing outside the pupils' folder may.
  tracker.DeleteUser(IndexOf(tracker, "Kim"));
  // On a network installation the folder must lie strictly inside the parent of the preferences
  // folder, here "school", instead of the application folder.
  EXPECT_FALSE(Exists("school/PUPIL001"));
}

TEST_F(PupilTest, APrefsFolderWithoutABackslashIsItsOwnBase) {
  MakeDirs("drive");
  platform::SetDriveRoot('P', Host("drive"));
  temp.Put("drive/Students.INI", "[Students]\r\nNum=1\r\nPUPIL001=Kim\r\n");
  // "P:" has no parent to go up to, so the pupil list and the pupils' folders are looked for on
  // the drive itself.
  Install("P:");
  std::vector<SUser> pupils;
  LoadPupilList(pupils);
  ASSERT_EQ(pupils.size(), 2u);
  EXPECT_EQ(S(pupils[1].folder), "P:\\PUPIL001");
  EXPECT_TRUE(Exists("drive/PUPIL001"));
}

TEST_F(PupilTest, AHugeCountIsCutAndAMissingFileGivesOnlyTheGuest) {
  MakeDirs("school/prefs");
  Install(temp.Path() + "\\school\\prefs");
  std::vector<SUser> pupils;
  LoadPupilList(pupils);
  EXPECT_EQ(pupils.size(), 1u);

  // The count is the largest 32-bit signed number. Reading stops after pupil 9999, so "Last" is
  // found and "Beyond" is not.
  temp.Put("school/Students.INI", "[Students]\r\nNum=2147483647\r\nPUPIL9999=Last\r\nPUPIL10000=Beyond\r\n");
  pupils.clear();
  LoadPupilList(pupils);
  ASSERT_EQ(pupils.size(), 2u);
  EXPECT_EQ(S(pupils[1].name), "Last");
}

// Install is not called here, and without a network installation not even the Guest is added.
TEST_F(PupilTest, AStandAloneInstallationHasNoPupilList) {
  std::vector<SUser> pupils;
  LoadPupilList(pupils);
  EXPECT_TRUE(pupils.empty());
}

}  // namespace
