/*
 * Checks lookups on containers written to a temporary folder: a bitmap found by its id, the
 * requests that must be refused, and containers that are absent or malformed.
 */
#include "framework/windows/CWProgramResources.h"

#include <gtest/gtest.h>

#include "content/kit/VrkWriter.h"
#include "platform/TempFolder.h"

namespace {

TEST(CWProgramResources, BitmapsByIdFromTheContainer) {
  platform::TempFolder folder;
  kit::VrkWriter writer;
  writer.Add(CWProgramResources::kBitmapType, 1016, {1, 2, 3});
  // Has another type and an id of its own, so looking up 1000 below fails on the type.
  writer.Add(XMakeResType("PAL "), 1000, {9});
  writer.WriteFile(folder.HostPath() + "/Shared.vrk");

  CWProgramResources resources;
  std::vector<uint8_t> bytes;
  // Nothing is open yet, so the lookup must fail quietly.
  EXPECT_FALSE(resources.Find(1016, XString(), bytes));
  ASSERT_TRUE(resources.Open(XFilePath((folder / "Shared.vrk").c_str())));
  ASSERT_TRUE(resources.Find(1016, XString(), bytes));
  EXPECT_EQ(bytes, (std::vector<uint8_t>{1, 2, 3}));
  EXPECT_FALSE(resources.Find(1000, XString(), bytes));   // not a bitmap
  EXPECT_FALSE(resources.Find(1016, "BACKDROP", bytes));  // no names here
  resources.Close();
  EXPECT_FALSE(resources.Find(1016, XString(), bytes));
}

TEST(CWProgramResources, AMissingOrDamagedContainerGivesNone) {
  platform::TempFolder folder;
  CWProgramResources resources;
  EXPECT_FALSE(resources.Open(XFilePath((folder / "Shared.vrk").c_str())));
  // The file exists but holds no container, which tests the failure on content, not on a missing
  // file.
  kit::WriteHostFile(folder.HostPath() + "/Bad.vrk", {'n', 'o', 'p', 'e'});
  EXPECT_FALSE(resources.Open(XFilePath((folder / "Bad.vrk").c_str())));
  EXPECT_FALSE(resources.IsOpen());
}

}  // namespace
