#pragma once
// Lockable handles on a shared, reference-counted memory block. Copies of a
// handle share the block (a caller that needs its own bytes copies them);
// resizing replaces the block for every sharer. Nothing moves a block
// otherwise, locked or not.

#include <atomic>
#include <cstdint>

#include "framework/core/XLockable.h"

class ZMemBlock {
 public:
  // Reference count 1. A size above 0 passes the pre-allocation valve and
  // is allocated (zero-filled when asked); 0 or less gives no data.
  ZMemBlock(int32_t size, bool zeroFill);
  ~ZMemBlock();
  ZMemBlock(const ZMemBlock&) = delete;
  ZMemBlock& operator=(const ZMemBlock&) = delete;

  // New bytes keeping min(old, new); the growth is zero-filled when asked.
  // A size of 0 or less frees the data.
  void Resize(int32_t newSize, bool zeroFill);

  void* GetData() const { return m_data; }
  int32_t GetSize() const { return m_size; }

  void AddHandle() { ++m_handles; }
  // Answers true when that was the last handle.
  bool RemoveHandle() { return --m_handles == 0; }
  int32_t GetHandleCount() const { return m_handles; }

 private:
  void* m_data = nullptr;
  int32_t m_size = 0;
  std::atomic<int32_t> m_handles{1};
};

class XMemHandle : public XLockable {
 public:
  explicit XMemHandle(int32_t size = 0, bool zeroFill = false);
  XMemHandle(const XMemHandle& other);
  XMemHandle& operator=(const XMemHandle& other);
  ~XMemHandle() override;

  // Callers hold a lock (XLockGuard) around the use of the data.
  void* GetData() const { return m_block->GetData(); }
  int32_t GetSize() const { return m_block->GetSize(); }
  // Resizes the shared block, seen by every sharing handle.
  void SetSize(int32_t newSize, bool zeroFill = false);
  // Whether another handle shares this one's block.
  bool SharesBlockWith(const XMemHandle& other) const { return m_block == other.m_block; }

  virtual bool CanPurge(int32_t mode = 0) { return !IsLocked(); }
  virtual int32_t GetPurgeSize() { return GetSize(); }

 protected:
  void OnFirstLock(int32_t) override {}
  void OnLastUnlock() override {}

 private:
  void Release();

  ZMemBlock* m_block;
};

// Where whole resources are read from by XSizedHandle. The resource manager
// provides it; until one is set, reading a resource throws
// CResourceException.
class XSizedHandleSource {
 public:
  virtual ~XSizedHandleSource() = default;
  // Throws CResourceException for an unknown resource.
  virtual int32_t GetResourceSize(uint32_t type, int32_t id) = 0;
  virtual void ReadResource(uint32_t type, int32_t id, void* buffer) = 0;
};

// Sets the source (null: none) and answers the previous one.
XSizedHandleSource* XSetSizedHandleSource(XSizedHandleSource* source);

// A handle with the count of bytes it holds, for texts loaded whole.
class XSizedHandle : public XMemHandle {
 public:
  XSizedHandle() = default;
  // The whole resource (type, id) read into a new block.
  XSizedHandle(uint32_t type, int32_t id);
  XSizedHandle(const XSizedHandle& other) = default;
  XSizedHandle& operator=(const XSizedHandle& other);

  int32_t GetByteCount() const { return m_byteCount; }
  // Locks, reads the byte, unlocks; the caller keeps the position in range.
  uint8_t GetByte(int32_t position);

 private:
  int32_t m_byteCount = 0;
};
