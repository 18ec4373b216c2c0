/*
 * Checks that neither the counter nor the handler misses a wake-up when several threads call at
 * once.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "platform/Wakeup.h"

namespace {

TEST(Wakeup, EveryThreadsWakeupReachesTheHandler) {
  platform::ResetWakeupCount();
  std::atomic<int> handled{0};
  platform::SetWakeupHandler([&] { ++handled; });
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([] {
      for (int i = 0; i < 100; ++i) platform::Wakeup();
    });
  for (auto& t : threads) t.join();
  // The handler refers to the local `handled`, so it is removed before the test ends. The next
  // call is only counted: 400 handled, 401 counted.
  platform::SetWakeupHandler(nullptr);
  platform::Wakeup();
  EXPECT_EQ(handled.load(), 400);
  EXPECT_EQ(platform::WakeupCount(), 401);
}

}  // namespace
