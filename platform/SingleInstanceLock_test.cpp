#include <gtest/gtest.h>

#include <memory>

#include "platform/Exceptions.h"
#include "platform/SingleInstanceLock.h"
#include "platform/TempFolder.h"

namespace platform {
namespace {

TEST(SingleInstanceLock, ASecondCopyGivesWayUntilTheFirstEnds) {
  TempFolder home;  // the application folder while it lives
  auto first = std::make_unique<SingleInstanceLock>("Brsk");
  EXPECT_TRUE(first->Acquired());
  EXPECT_EQ(first->Path(), home.HostPath() + "/Brsk.lock");
  {
    SingleInstanceLock second("Brsk");
    EXPECT_FALSE(second.Acquired());
  }
  first.reset();
  SingleInstanceLock third("Brsk");
  EXPECT_TRUE(third.Acquired());
}

TEST(SingleInstanceLock, AFolderThatCannotHoldTheFileIsAnError) {
  EXPECT_THROW(SingleInstanceLock("Brsk", "/nonexistent/folder"), CFileException);
}

}  // namespace
}  // namespace platform
