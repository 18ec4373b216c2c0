#pragma once
// The one shared, purgeable in-memory copy of a resource. Fetchers make refs
// and cache them; every XResource handle on a (type, id) shares its ref. The
// bytes load at the first lock, stay while anybody holds the ref, may be
// purged when nobody does, and can be loaded in the background.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>

#include "framework/core/XMemHandle.h"
#include "framework/core/XPurgeable.h"

class XResourceFetcher;
class XPostedCallback;

// The completion of a partial read: (buffer, bytes read, user data). It runs
// on the reading thread, or on the caller's when the bytes are in memory.
using XPartialReadProc = void (*)(void* buffer, int32_t count, void* userData);

class XResourceRef : public XPurgeable {
 public:
  // The purge level of every restored resource: resource bytes go first.
  static constexpr int16_t kPurgeLevel = 9;
  // What Unload answers when it keeps the data (the ref is locked).
  static constexpr int32_t kUnloadRefused = 36;

  // One reference, owned by whoever made the ref (normally the fetcher's cache).
  XResourceRef();
  ~XResourceRef() override;

  virtual void* GetData() = 0;
  virtual const void* GetConstData() = 0;
  // True when the resource's numbers are in the other byte order.
  virtual bool NeedsByteSwap() { return false; }
  virtual XResourceFetcher* GetFetcher() { return nullptr; }
  virtual int32_t GetSize() = 0;
  // At the second reference (the first holder beyond the cache) purging is
  // prevented; back at one it is allowed again; at zero the ref deletes itself.
  virtual void AddReference();
  virtual void RemoveReference();
  virtual bool IsLoaded() = 0;
  // Frees the bytes of an unlocked ref and answers their count; a locked ref
  // keeps them and answers kUnloadRefused.
  virtual int32_t Unload() = 0;
  // Starts loading the bytes in the background and answers whether they are
  // present or on their way; false means the caller loads them itself. The
  // completion (null: the command 'ASRD' to the focus target) is posted when
  // the load ends; the ref takes charge of it in every case.
  virtual bool LoadAsync(XPostedCallback* completion = nullptr);
  // Reads up to `length` bytes from `offset` of the resource (never past its
  // end) into the buffer and calls the routine with the count when done. The
  // routine is always called; a read that could not start calls it at once
  // with 0 and answers non-zero, else the answer is 0.
  virtual int32_t ReadPartialAsync(void* buffer, int32_t offset, int32_t length, XPartialReadProc routine,
                                   void* userData);

  int32_t GetReferenceCount() const { return m_references; }

  int32_t GetPurgeSize() override { return kBaseSize; }
  void Purge() override;
  void Restore() override;

 protected:
  static constexpr int32_t kBaseSize = 28;

 private:
  int32_t m_references = 1;
};

// A ref whose bytes live in an owned memory block. Subclasses load the block
// in Restore. A background load fills a block that is not locked; until it
// has ended the ref cannot be purged, and its first lock waits for it. A load
// that read less than the whole resource leaves the ref without a block.
class XMemHandleResourceRef : public XResourceRef {
 public:
  // How long a first lock, Unload or the destructor waits for a background load.
  static constexpr int32_t kPendingLoadTimeout = 60000;

  XMemHandleResourceRef() = default;
  ~XMemHandleResourceRef() override;

  // The block's bytes; valid only while the ref is locked.
  void* GetData() override;
  const void* GetConstData() override;
  int32_t GetSize() override { return m_size; }
  bool IsLoaded() override;
  int32_t Unload() override;
  bool CanPurge(int32_t mode) override;
  int32_t GetPurgeSize() override;

  bool IsLoadPending() const;

 protected:
  // Called on the reading thread with the number of bytes read.
  using LoadDone = std::function<void(int32_t count)>;
  // Starts reading the whole resource into the buffer in the background;
  // throws when it cannot start, and then never calls `done`.
  using LoadStart = std::function<void(void* buffer, LoadDone done)>;

  void OnFirstLock(int32_t flag) override;
  void OnLastUnlock() override;

  // Waits for a background load to end (CResourceException after the
  // time-out), then drops the block of a load that failed.
  void WaitForPendingLoad();
  bool HasBlock();
  // A new block of the size, not zero-filled, kept by the ref.
  void* MakeBlock();
  void DeleteBlock() { m_block.reset(); }
  // LoadAsync around a subclass's background read.
  bool LoadInBackground(XPostedCallback* completion, const LoadStart& start);
  // ReadPartialAsync around a subclass's background read of (start, n)
  // bytes of the resource. The read is cut at the resource's end, so it never
  // runs on into other bytes; the routine is called even when it cannot start.
  using PartialStart = std::function<void(uint32_t start, uint32_t n, LoadDone done)>;
  int32_t ReadPartialInBackground(void* buffer, int32_t offset, int32_t length, XPartialReadProc routine,
                                  void* userData, const PartialStart& start);

  int32_t m_size = -1;

 private:
  // Shared with the reading thread, so that it never touches the ref itself.
  struct LoadState {
    std::atomic<bool> pending{true};
    std::atomic<bool> failed{false};
  };
  void SettleLoad();

  std::unique_ptr<XMemHandle> m_block;
  std::shared_ptr<LoadState> m_load;
};
