// Host files the kit reads and writes: a failure names the file and its
// reason.
#include "content/kit/VrkWriter.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

#include "platform/TempFolder.h"

namespace {

std::string MessageOf(const std::function<void()>& f) {
  try {
    f();
  } catch (const std::runtime_error& e) {
    return e.what();
  }
  return "(nothing thrown)";
}

TEST(VrkWriter, ReadingAFolderNamesIt) {
  platform::TempFolder temp;
  const std::string message = MessageOf([&] { kit::ReadHostFile(temp.HostPath()); });
  EXPECT_EQ(message.find("cannot read " + temp.HostPath()), 0u) << message;
}

}  // namespace
