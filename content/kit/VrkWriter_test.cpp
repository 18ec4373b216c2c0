// Host files the kit reads and writes: a failure names the file and its
// reason, and a failed write leaves the old file as it was.
#include "content/kit/VrkWriter.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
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

// A file-size limit stands in for a full disk: the write fails part way.
TEST(VrkWriter, AFailedWriteKeepsTheOldFileAndSaysWhy) {
  platform::TempFolder temp;
  const std::string path = temp.HostPath() + "/c.vrk";
  kit::WriteHostFile(path, kit::Bytes(100, 1));
  rlimit old{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
  rlimit small = old;
  small.rlim_cur = 4096;
  const auto handler = std::signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  const std::string message = MessageOf([&] { kit::WriteHostFile(path, kit::Bytes(100000, 2)); });
  setrlimit(RLIMIT_FSIZE, &old);
  std::signal(SIGXFSZ, handler);
  EXPECT_EQ(message, "cannot write " + path + ": " + std::strerror(EFBIG));
  EXPECT_EQ(kit::ReadHostFile(path), kit::Bytes(100, 1));
  EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));
}

}  // namespace
