#pragma once
// Test tooling: a purgeable object that logs its purges and restores, and a
// fixture that installs the memory manager on a manual clock.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "framework/core/XClock.h"
#include "framework/core/XMemoryManager.h"
#include "framework/core/XPurgeable.h"
#include "platform/Alloc.h"
#include "platform/Clock.h"

class TestPurgeable : public XPurgeable {
 public:
  TestPurgeable(std::string name, int16_t level, int32_t size, std::vector<std::string>* log = nullptr)
      : m_name(std::move(name)), m_size(size), m_log(log) {
    SetPurgeLevel(level);
  }

  int32_t GetPurgeSize() override { return m_size; }
  bool CanPurge(int32_t mode) override { return m_canPurge && XPurgeable::CanPurge(mode); }
  void Purge() override {
    if (m_log) m_log->push_back(m_name);
    if (onPurge) onPurge();
    XPurgeable::Purge();
  }
  void Restore() override {
    ++restores;
    lockedDuringRestore = IsLocked();
    XPurgeable::Restore();
  }

  void SetCanPurge(bool can) { m_canPurge = can; }

  std::function<void()> onPurge;
  int restores = 0;
  bool lockedDuringRestore = false;

 private:
  std::string m_name;
  int32_t m_size;
  std::vector<std::string>* m_log;
  bool m_canPurge = true;
};

// Holds a real heap block that purging frees.
class HeapPurgeable : public TestPurgeable {
 public:
  HeapPurgeable(std::string name, int16_t level, int32_t size, std::vector<std::string>* log = nullptr)
      : TestPurgeable(std::move(name), level, size, log), m_block(platform::Malloc(size)) {}
  ~HeapPurgeable() override { platform::Free(m_block); }
  void Purge() override {
    platform::Free(m_block);
    m_block = nullptr;
    TestPurgeable::Purge();
  }

 private:
  void* m_block;
};

// The program clock reads what the manual clock shows (1000 at the start).
class MemoryManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    XResetMilliseconds();
    XGetMilliseconds();
    clock.Set(1000);
    XInstallMemoryManager(0);
  }
  void TearDown() override {
    XRemoveMemoryManager();
    XResetMilliseconds();
  }

  platform::ManualClock clock{0};
  platform::ScopedClock scopedClock{clock};
  std::vector<std::string> log;
};
