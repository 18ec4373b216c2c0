#pragma once
// For the thread tests: spins (yielding) until the condition holds; false
// after a generous bound, which only a broken primitive reaches.

#include <chrono>
#include <thread>

template <class Condition>
bool Eventually(Condition condition) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::yield();
  }
  return true;
}
