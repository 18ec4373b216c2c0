/*
 * Drives a recorder through a whole start and reads its file back, then checks that an empty path
 * leaves every call without effect.
 */
#include "platform/StartSteps.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <vector>

#include "platform/TempFolder.h"

namespace platform {
namespace {

struct Line {
  std::string step;
  long long ns = 0;
  long kib = 0;
  long long cpu = 0;
};

std::vector<Line> Read(const std::string& path) {
  std::ifstream in(path);
  std::vector<Line> lines;
  // Extraction splits at white space, so a step name must be a single word; the first incomplete
  // record ends the loop.
  for (Line l; in >> l.step >> l.ns >> l.kib >> l.cpu;) lines.push_back(l);
  return lines;
}

TEST(StartSteps, RecordsTheStepsUpToThePresentationAfterTheScreen) {
  TempFolder folder;
  const std::string path = folder.HostPath() + "/steps.txt";
  {
    StartSteps steps(path);
    ASSERT_TRUE(steps.Recording());
    steps.Mark("main");
    steps.Presented();  // the empty window: the screen is not there yet
    steps.Mark("screen_built");
    steps.Presented();
    EXPECT_FALSE(steps.Recording());
    steps.Mark("later");
    steps.Presented();
  }
  const std::vector<Line> lines = Read(path);
  // Five calls to Mark and Presented before and at the end leave three lines: the first
  // presentation comes too early, and both calls after "present" find the file closed.
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0].step, "main");
  EXPECT_EQ(lines[1].step, "screen_built");
  EXPECT_EQ(lines[2].step, "present");
  // Equality is allowed, since two steps may read the same clock value.
  EXPECT_LE(lines[0].ns, lines[1].ns);
  EXPECT_LE(lines[1].ns, lines[2].ns);
  EXPECT_GT(lines[2].kib, 0);
  EXPECT_LE(lines[0].cpu, lines[2].cpu);
  EXPECT_GT(lines[2].cpu, 0);
}

TEST(StartSteps, WithoutAPathNothingIsRecorded) {
  StartSteps steps("");
  EXPECT_FALSE(steps.Recording());
  steps.Mark("screen_built");
  steps.Presented();
}

}  // namespace
}  // namespace platform
