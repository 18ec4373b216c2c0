/*
 * Loads short text scripts into a headless session's host and checks what playing them leaves
 * behind. LoadHeadlessScript parses the whole text up front, so bad lines show up as exceptions at
 * load, while RunScript pumps the host until the steps are used up. The results are then read from
 * the message queue, the manual clock, the next message box or a captured picture. Messages are
 * drained and not dispatched, so the expectations are about what was queued and not what a window
 * did with it.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include "platform/Exceptions.h"
#include "platform/MessageBox.h"
#include "platform/Png.h"
#include "platform/headless/HeadlessScript.h"
#include "platform/headless/HeadlessSession.h"
#include "platform/headless/TestWindow.h"

namespace platform {
namespace {

TEST(HeadlessScript, PlaysInputWaitsAnswersAndCaptures) {
  HeadlessSession session;
  TestWindow main(TestWindow::Main({0, 0, 16, 16}));
  {
    ScopedDC dc(main);
    dc->FillRect({0, 0, 16, 16}, 250);  // static green
  }
  std::string png = (std::filesystem::temp_directory_path() / "brisko-script.png").string();
  LoadHeadlessScript(session.Host(),
                     "# a comment\n"
                     "click 3 4\n"
                     "  wait 250\r\n"
                     "keydown shift\n"
                     "key a\n"
                     "keyup Shift\n"
                     "type h\xc3\xa9\n"
                     "answer retry\n"
                     "capture " +
                         png + "\n");
  RunScript(session.Host());
  // The wait moved the manual clock by exactly its 250 ms; no other step takes time.
  EXPECT_EQ(session.Clock().NowMilliseconds(), 250u);
  std::vector<uint32_t> numbers;
  // The range runs from keyboard to mouse messages, so it leaves out WM_PAINT, at which
  // DrainMessages would stop.
  for (const Message& m : DrainMessages(WM_KEYFIRST, WM_MOUSELAST)) numbers.push_back(m.message);
  // The click gives a move, a press and a release; Shift goes down, a goes down and up, Shift goes
  // up; the two bytes of the accented letter make one WM_CHAR, so the typed word gives two.
  std::vector<uint32_t> expected = {WM_MOUSEMOVE, WM_LBUTTONDOWN, WM_LBUTTONUP, WM_KEYDOWN, WM_KEYDOWN,
                                    WM_KEYUP,     WM_KEYUP,       WM_CHAR,      WM_CHAR};
  EXPECT_EQ(numbers, expected);
  // The scripted answer is kept until a box asks for it, here after the script has ended.
  EXPECT_EQ(MessageBox(kNoWindow, "?", "", MB_RETRYCANCEL), IDRETRY);
  EXPECT_EQ(ReadPng(png).At(0, 0), 0x00FF00u);
  std::remove(png.c_str());
}

TEST(HeadlessScript, ABadLineNamesItsNumberAndAddsNothing) {
  HeadlessSession session;
  struct Row {
    const char* script;
    int line;
  } rows[] = {
      {"move 1\n", 1},
      {"wait -5\n", 1},
      {"wait 10\nclick 1 2 thumb\n", 2},
      {"key nokey\n", 1},
      {"dance\n", 1},
      {"answer maybe\n", 1},
      {"move 1 99999\n", 1},
      {"\n\ntype\n", 3},
      {"keydown a twice\n", 1},
      {"key f25\n", 1},
      {"key 0x1FF\n", 1},
      {"\v\nwait\fx\n", 2},
      {"type\v\f\n", 1},
      {"click\v1\f2\vthumb\n", 1},
  };
  for (const Row& r : rows) {
    try {
      LoadHeadlessScript(session.Host(), r.script);
      ADD_FAILURE() << r.script;
    } catch (const XParserException& e) {
      EXPECT_EQ(e.m_line, r.line) << r.script;
      // A find from the end limited to position 0 tests that the message starts with the prefix.
      EXPECT_EQ(e.m_message.rfind("line " + std::to_string(r.line) + ": ", 0), 0u) << e.m_message;
    }
    // Good steps before the bad line must be dropped too, such as the wait 10 ahead of the bad
    // click.
    EXPECT_TRUE(session.Host().ScriptDone()) << r.script;
  }
  EXPECT_THROW(LoadHeadlessScriptFile(session.Host(), "/nonexistent/script.txt"), CFileException);
}

TEST(HeadlessScript, AnyWhiteSpaceIsBlankAndLinesWithoutWordsAreSkipped) {
  HeadlessSession session;
  TestWindow main(TestWindow::Main({0, 0, 16, 16}));
  // Lines of vertical tabs, form feeds and carriage returns alone; words
  // parted by them; a comment after a form feed.
  LoadHeadlessScript(session.Host(),
                     "\v\n\f\n \t\v\f\r\n\r\n\f# a comment\n"
                     "wait\v40\n"
                     "\fclick\f3\t4\vright\r\n"
                     "type\v\fa b\n");
  RunScript(session.Host());
  EXPECT_EQ(session.Clock().NowMilliseconds(), 40u);
  std::vector<Message> got = DrainMessages(WM_KEYFIRST, WM_MOUSELAST);
  std::vector<uint32_t> numbers;
  for (const Message& m : got) numbers.push_back(m.message);
  EXPECT_EQ(numbers,
            (std::vector<uint32_t>{WM_MOUSEMOVE, WM_RBUTTONDOWN, WM_RBUTTONUP, WM_CHAR, WM_CHAR, WM_CHAR}));
  // Guards the indexing below; the typed characters follow three mouse messages, so they start at
  // 3.
  ASSERT_EQ(got.size(), 6u);
  EXPECT_EQ(got[3].wParam, WParam('a'));
  EXPECT_EQ(got[4].wParam, WParam(' '));
  // A NUL is no blank: an unknown step.
  EXPECT_THROW(LoadHeadlessScript(session.Host(), std::string("\0\n", 2)), XParserException);
}

TEST(HeadlessScript, KeyNamesAndCodes) {
  HeadlessSession session;
  TestWindow main(TestWindow::Main());
  LoadHeadlessScript(session.Host(), "key return\nkey F12\nkey 0x41\nkey 7\nkey pagedown\n");
  RunScript(session.Host());
  std::vector<WParam> codes;
  for (const Message& m : DrainMessages(WM_KEYDOWN, WM_KEYDOWN)) codes.push_back(m.wParam);
  // A lone digit names its key, so 7 gives the code of the character '7', while 0x41 is taken as
  // the code itself.
  EXPECT_EQ(codes, (std::vector<WParam>{VK_RETURN, VK_F1 + 11, 'A', '7', VK_NEXT}));
}

}  // namespace
}  // namespace platform
