/*
 * Builds small folder trees with links in a temporary folder and asks the containment functions
 * about them. The trees are made through host paths, while the questions use program paths with
 * backslashes and changed letter case, so path translation is tested along with link resolution.
 */
#include "platform/PathContainment.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/TempFolder.h"

namespace {

TEST(PathContainmentTest, OnlyPathsStrictlyBelowTheFolderAreInside) {
  platform::TempFolder temp;
  ::mkdir((temp.HostPath() + "/app").c_str(), 0777);
  ::mkdir((temp.HostPath() + "/app/Kid00000").c_str(), 0777);
  ::mkdir((temp.HostPath() + "/outside").c_str(), 0777);
  ::mkdir((temp.HostPath() + "/apple").c_str(), 0777);
  ASSERT_EQ(::symlink((temp.HostPath() + "/outside").c_str(), (temp.HostPath() + "/app/Link").c_str()), 0);

  const std::string app = temp / "app";
  EXPECT_TRUE(platform::IsStrictlyInside(temp / "app\\Kid00000", app));
  EXPECT_TRUE(platform::IsStrictlyInside(temp / "APP\\kid00000\\", app + "\\"));
  EXPECT_FALSE(platform::IsStrictlyInside(app, app));
  // The closing ".." leads back to the folder itself, which does not count as inside.
  EXPECT_FALSE(platform::IsStrictlyInside(temp / "app\\Kid00000\\..", app));
  EXPECT_FALSE(platform::IsStrictlyInside(temp / "app\\..\\outside", app));
  // This name begins with "app" too, so comparing bare prefixes without a separator would wrongly
  // accept it.
  EXPECT_FALSE(platform::IsStrictlyInside(temp / "apple", app));
  EXPECT_FALSE(platform::IsStrictlyInside(temp / "app\\Link", app));
  EXPECT_FALSE(platform::IsStrictlyInside(temp / "app\\Missing", app));

  EXPECT_TRUE(platform::IsSymbolicLink(temp / "app\\Link"));
  // A closing separator must not make the check look at the link's target.
  EXPECT_TRUE(platform::IsSymbolicLink(temp / "app\\Link\\"));
  EXPECT_FALSE(platform::IsSymbolicLink(temp / "app\\Kid00000"));
}

TEST(PathContainmentTest, TheSameLocationIsFoundThroughCaseLinksAndDots) {
  platform::TempFolder temp;
  ::mkdir((temp.HostPath() + "/Data").c_str(), 0777);
  ::mkdir((temp.HostPath() + "/Other").c_str(), 0777);
  ASSERT_EQ(::symlink((temp.HostPath() + "/Data").c_str(), (temp.HostPath() + "/Alias").c_str()), 0);

  EXPECT_TRUE(platform::IsSameLocation(temp / "Data", temp / "data\\"));
  EXPECT_TRUE(platform::IsSameLocation(temp / "Alias", temp / "Other\\..\\Data"));
  EXPECT_FALSE(platform::IsSameLocation(temp / "Data", temp / "Other"));
  // A path that does not exist matches nothing, not even itself.
  EXPECT_FALSE(platform::IsSameLocation(temp / "Missing", temp / "Missing"));
}

}  // namespace
