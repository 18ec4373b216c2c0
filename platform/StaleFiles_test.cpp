/*
 * Fills a folder with matching names, near misses and entries of other types, runs the removal
 * once, then checks the count and what is left. The table drives both the creation and the check
 * of plain files; the link, folder, FIFO and deeper file are set up and checked separately.
 */
#include "platform/StaleFiles.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "platform/TempFolder.h"

namespace {

namespace fs = std::filesystem;

TEST(StaleFiles, LeftoversOfSavesAndPrintsGoAndNothingElse) {
  platform::TempFolder temp;
  const std::string home = temp.HostPath();
  for (const char* folder : {"Kid00001", "Temp", "Cache", "Other"}) fs::create_directory(home + "/" + folder);
  struct Case {
    const char* path;
    bool removed;
  };
  // The near misses each break one condition: "~br1.TMP.keep" has the wrong ending, "br1.TMP" the
  // wrong start, and "Other/print-x.pdf" the wrong folder.
  const Case cases[] = {
      {"~br1A2B.TMP", true},           {"Kid00001/~brFF.tmp", true}, {"Temp/~br0.TMP", true},
      {"Temp/print-a1B2c3.pdf", true}, {"Other/print-x.pdf", false}, {"Prefs.ini", false},
      {"~br1.TMP.keep", false},        {"br1.TMP", false},           {"Kid00001/Kid Prefs.INI", false},
      {"Cache/a.vrk", false},
  };
  for (const Case& c : cases) temp.Put(c.path, "x");
  // Only regular files: a link and a folder of the same shape stay, and so
  // does what the link points at.
  temp.Put("Other/target", "t");
  ASSERT_EQ(::symlink((home + "/Other/target").c_str(), (home + "/~brLINK.TMP").c_str()), 0);
  fs::create_directory(home + "/~brDIR.TMP");
  // Name and folder both match here, so only the file type keeps this entry.
  ASSERT_EQ(::mkfifo((home + "/Temp/print-pipe.pdf").c_str(), 0666), 0);
  // Deeper folders are not searched.
  fs::create_directories(home + "/Other/deep");
  temp.Put("Other/deep/~br9.TMP", "x");

  // Three "~br" files and the one print in Temp make four.
  EXPECT_EQ(platform::RemoveStaleTemporaryFiles(home), 4);
  for (const Case& c : cases) EXPECT_EQ(fs::exists(home + "/" + c.path), !c.removed) << c.path;
  EXPECT_TRUE(fs::is_symlink(home + "/~brLINK.TMP"));
  EXPECT_TRUE(fs::exists(home + "/Other/target"));
  EXPECT_TRUE(fs::is_directory(home + "/~brDIR.TMP"));
  EXPECT_TRUE(fs::exists(home + "/Temp/print-pipe.pdf"));
  EXPECT_TRUE(fs::exists(home + "/Other/deep/~br9.TMP"));
  EXPECT_EQ(platform::RemoveStaleTemporaryFiles(home + "/missing"), 0);
}

}  // namespace
