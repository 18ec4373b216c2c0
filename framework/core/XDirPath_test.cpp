/*
 * Tests path joins, splitting, drive letters and the application folder, comparing XDirPath with
 * XFilePath where their joins differ. The length test swaps the error box handler to catch the
 * text meant for the user.
 */
#include "framework/core/XDirPath.h"

#include <gtest/gtest.h>

#include "framework/core/XErrorBox.h"
#include "framework/core/XFilePath.h"
#include "platform/Exceptions.h"
#include "platform/TempFolder.h"
#include "platform/Trace.h"

namespace {

constexpr const char* kTooLong = "A file path is too long to be handled by the system.  Aborting...";

TEST(XDirPath, JoinsPutOneBackslashBetween) {
  struct Row {
    const char* parent;
    const char* name;
    const char* dir;
    const char* file;
  } rows[] = {
      {"C:\\data", "x", "C:\\data\\x", "C:\\data\\x"},
      {"C:\\data\\", "x", "C:\\data\\x", "C:\\data\\x"},
      {"", "x", "x", "x"},
      {"C:\\data/", "x", "C:\\data/\\x", "C:\\data/x"},  // only the file join takes a slash
  };
  for (const auto& r : rows) {
    EXPECT_EQ(XDirPath(XDirPath(r.parent), r.name), r.dir) << r.parent;
    EXPECT_EQ(XFilePath(XDirPath(r.parent), r.name), r.file) << r.parent;
  }
}

TEST(XDirPath, OverlongJoinsTellTheUserAndRaiseBadPath) {
  const XDirPath folder(XString(200, 'a'));
  // 200 + 1 + 59 is exactly the limit.
  EXPECT_EQ(XDirPath(folder, XString(59, 'b')).length(), 260u);
  // Only 200 + 60 is held against the limit here, so the result may be one character longer.
  EXPECT_EQ(XFilePath(folder, XString(60, 'b')).length(), 261u);  // the file join counts no separator

  XString shown;
  // The handler refers to the local string, so it must be replaced before the test ends.
  XErrorBoxHandler previous = XSetErrorBoxHandler([&](const XString& text) { shown = text; });
  try {
    XDirPath joined(folder, XString(60, 'b'));
    FAIL();
  } catch (const CFileException& e) {
    EXPECT_EQ(e.m_cause, CFileException::badPath);
    EXPECT_EQ(e.m_lOsError, -1);
    EXPECT_EQ(e.m_strFileName, "");
  }
  EXPECT_EQ(shown, kTooLong);
  // Must come before the trace check below, which needs the text to go to the trace and not to the
  // box.
  XSetErrorBoxHandler(previous);

  platform::TraceCapture capture;  // without a box the text goes to the trace
  EXPECT_THROW(XFilePath(folder, XString(61, 'b')), CFileException);
  EXPECT_TRUE(capture.Contains(kTooLong));
}

TEST(XDirPath, PartsAndDriveLetters) {
  // A trailing backslash counts as the last separator, so only it is removed and the folder stays
  // the same.
  EXPECT_EQ(XDirPath("C:\\a\\b\\").GetParent(), "C:\\a\\b");
  EXPECT_EQ(XDirPath("C:\\a\\b").GetParent(), "C:\\a");
  EXPECT_EQ(XDirPath("pics").GetParent(), "pics");
  EXPECT_EQ(XDirPath("C:\\a\\b").GetName(), "b");
  EXPECT_EQ(XFilePath("C:\\a\\b.txt").GetDirectory(), "C:\\a");
  EXPECT_EQ(XFilePath("C:\\a\\b.txt").GetFileName(), "b.txt");
  EXPECT_EQ(XFilePath("b.txt").GetDirectory(), "b.txt");

  EXPECT_EQ(XDirPath("d:\\pics").GetDriveLetter(), 'D');
  EXPECT_EQ(XFilePath("C:\\x").GetDriveLetter(), 'C');
  // In turn: no colon, a digit as the letter, too short, a forward slash, and empty.
  for (const char* bad : {"pics", "1:\\x", "d:", "d:/x", ""})
    EXPECT_THROW(XDirPath(bad).GetDriveLetter(), XRangeException) << bad;
}

TEST(XDirPath, TheApplicationDirectoryIsTheUsersFolder) {
  platform::TempFolder temp;
  const XDirPath app = GetApplicationDirectory();
  EXPECT_EQ(app, XString(temp.Path().c_str()) + "\\");
}

}  // namespace
