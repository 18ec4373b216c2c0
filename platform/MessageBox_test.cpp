/*
 * Checks message boxes against the headless host, which takes its answers from those the test
 * scripted, logs each box and backs out when no answer is left. The last test covers how an open
 * box plays the script's steps.
 */
#include <gtest/gtest.h>

#include "platform/MessageBox.h"
#include "platform/Trace.h"
#include "platform/headless/HeadlessSession.h"

namespace platform {
namespace {

TEST(MessageBox, ScriptedAnswersAreGivenInOrderAndTheTextsLogged) {
  HeadlessSession session;
  session.Host().AnswerMessageBox(IDRETRY);
  session.Host().AnswerMessageBox(IDCANCEL);
  uint32_t type = MB_RETRYCANCEL | MB_ICONEXCLAMATION;
  EXPECT_EQ(MessageBox(kNoWindow, "Please insert the CD-ROM.", "Vindrel Pelmora", type), IDRETRY);
  EXPECT_EQ(MessageBox(kNoWindow, "Please insert the CD-ROM.", "Vindrel Pelmora", type), IDCANCEL);
  const auto& log = session.Host().MessageBoxes();
  ASSERT_EQ(log.size(), 2u);
  EXPECT_EQ(log[0].text, "Please insert the CD-ROM.");
  EXPECT_EQ(log[0].caption, "Vindrel Pelmora");
  EXPECT_EQ(log[0].type, type);
  EXPECT_EQ(log[1].answer, IDCANCEL);
}

// The last row has only an icon bit set, so its type bits are 0 and it counts as a plain OK box.
TEST(MessageBox, UnscriptedBoxesAreBackedOutOf) {
  HeadlessSession session;
  struct Row {
    uint32_t type;
    int answer;
  } rows[] = {{MB_OK, IDOK},           {MB_OKCANCEL, IDCANCEL}, {MB_RETRYCANCEL, IDCANCEL},
              {MB_YESNO, IDNO},        {MB_YESNOCANCEL, IDCANCEL}, {MB_ABORTRETRYIGNORE, IDABORT},
              {MB_ICONERROR, IDOK}};
  for (const Row& r : rows) EXPECT_EQ(MessageBox(kNoWindow, "t", "c", r.type), r.answer) << r.type;
}

TEST(MessageBox, AnAnswerWithoutItsButtonIsTakenAsBackingOut) {
  HeadlessSession session;
  session.Host().AnswerMessageBox(IDYES);
  // Must be in place before the box is shown, as the warning is written during the call.
  TraceCapture trace;
  EXPECT_EQ(MessageBox(kNoWindow, "t", "c", MB_RETRYCANCEL), IDCANCEL);
  EXPECT_TRUE(trace.Contains("no button for"));
  EXPECT_EQ(MessageBoxButtons(MB_YESNOCANCEL), (std::vector<int>{IDYES, IDNO, IDCANCEL}));
}

TEST(MessageBox, ABoxBeforeTheLoopPlaysTheScriptOnToItsAnswer) {
  HeadlessSession session;
  int done = 0;
  session.Host().Do([&] { ++done; });
  session.Host().Do([&] { session.Host().AnswerMessageBox(IDRETRY); });
  session.Host().Do([&] { ++done; });  // left for the loop
  // The box plays steps until an answer is there: the first raises done to 1, the second supplies
  // IDRETRY, and the third stays queued.
  EXPECT_EQ(MessageBox(kNoWindow, "t", "c", MB_RETRYCANCEL), IDRETRY);
  EXPECT_EQ(done, 1);
  EXPECT_EQ(session.Host().StepsLeft(), 1u);
  // Input is not an answer: the box is backed out of and the input stays.
  session.Host().Key(VK_RETURN);
  // This box plays the left-over step, so done becomes 2, then stops at the key. Its press and
  // release are the 2 steps left.
  EXPECT_EQ(MessageBox(kNoWindow, "t", "c", MB_RETRYCANCEL), IDCANCEL);
  EXPECT_EQ(done, 2);
  EXPECT_EQ(session.Host().StepsLeft(), 2u);
}

}  // namespace
}  // namespace platform
