#pragma once
// How much memory the system can still hand out: available physical memory
// plus free swap. The real answer reads the kernel's figures; the headless
// back-end answers a fixed 1 GiB, and tests install a FakeMemoryStatus.

#include <atomic>
#include <cstdint>

namespace platform {

class MemoryStatus {
 public:
  virtual ~MemoryStatus() = default;
  virtual uint64_t AvailableBytes() = 0;
};

class SystemMemoryStatus final : public MemoryStatus {
 public:
  uint64_t AvailableBytes() override;
};

class FakeMemoryStatus final : public MemoryStatus {
 public:
  explicit FakeMemoryStatus(uint64_t available) : m_available(available) {}
  uint64_t AvailableBytes() override {
    ++m_queries;
    return m_available;
  }
  void Set(uint64_t available) { m_available = available; }
  int Queries() const { return m_queries; }

 private:
  std::atomic<uint64_t> m_available;
  std::atomic<int> m_queries{0};
};

// The status in use: an installed one, else the back-end's.
MemoryStatus& CurrentMemoryStatus();
// Installs a status (null restores the back-end's); the caller keeps it alive.
void SetMemoryStatus(MemoryStatus* status);

uint64_t AvailableMemory();

// Installs a memory status for the life of a scope.
class ScopedMemoryStatus {
 public:
  explicit ScopedMemoryStatus(MemoryStatus& status);
  ~ScopedMemoryStatus();
  ScopedMemoryStatus(const ScopedMemoryStatus&) = delete;
  ScopedMemoryStatus& operator=(const ScopedMemoryStatus&) = delete;

 private:
  MemoryStatus* m_previous;
};

}  // namespace platform
