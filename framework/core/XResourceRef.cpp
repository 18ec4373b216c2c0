#include "framework/core/XResourceRef.h"

#include "framework/core/XClock.h"
#include "framework/core/XResourceHooks.h"
#include "framework/core/XThread.h"
#include "platform/Clock.h"
#include "platform/Exceptions.h"
#include "platform/Trace.h"

XResourceRef::XResourceRef() : XPurgeable(false) {}

XResourceRef::~XResourceRef() = default;

void XResourceRef::AddReference() {
  if (++m_references == 2) PreventPurge();
}

void XResourceRef::RemoveReference() {
  const int32_t count = --m_references;
  if (count == 1) AllowPurge();
  if (count == 0) delete this;
}

bool XResourceRef::LoadAsync(XPostedCallback* completion) {
  XDiscardCompletion(completion);
  return false;
}

int32_t XResourceRef::ReadPartialAsync(void* buffer, int32_t, int32_t, XPartialReadProc routine, void* userData) {
  XTrace("XWarning", "XResourceRef::ReadPartialAsync() should never execute (it must be overridden)\n");
  // A caller waiting for the routine must not wait for ever.
  if (routine) routine(buffer, 0, userData);
  return 1;
}

void XResourceRef::Purge() {
  XPurgeable::Purge();
  Unload();
}

void XResourceRef::Restore() {
  XPurgeable::Restore();
  SetPurgeLevel(kPurgeLevel);
}

XMemHandleResourceRef::~XMemHandleResourceRef() {
  try {
    WaitForPendingLoad();
  } catch (const CException&) {
    // The reading thread still owns the buffer: leave it to it rather than
    // free memory that is being written.
    XTrace("XWarning", "A background resource load outlived its reference.\n");
    (void)m_block.release();
  }
}

void* XMemHandleResourceRef::GetData() { return m_block ? m_block->GetData() : nullptr; }

const void* XMemHandleResourceRef::GetConstData() { return GetData(); }

bool XMemHandleResourceRef::IsLoadPending() const {
  return m_load && m_load->pending.load(std::memory_order_acquire);
}

bool XMemHandleResourceRef::IsLoaded() {
  SettleLoad();
  return m_block && !IsLoadPending();
}

int32_t XMemHandleResourceRef::Unload() {
  WaitForPendingLoad();
  if (!m_block || IsLocked()) return kUnloadRefused;
  const int32_t size = m_block->GetSize();
  m_block.reset();
  return size;
}

bool XMemHandleResourceRef::CanPurge(int32_t mode) {
  SettleLoad();
  if (IsLoadPending()) return false;
  return m_block ? m_block->CanPurge(mode) : true;
}

int32_t XMemHandleResourceRef::GetPurgeSize() {
  SettleLoad();
  return kBaseSize + (m_block ? m_block->GetSize() : 0);
}

void XMemHandleResourceRef::OnFirstLock(int32_t flag) {
  WaitForPendingLoad();
  XResourceRef::OnFirstLock(flag);
  if (m_block) m_block->Lock(0);
}

void XMemHandleResourceRef::OnLastUnlock() {
  if (m_block) m_block->Unlock();
}

void XMemHandleResourceRef::WaitForPendingLoad() {
  if (IsLoadPending()) {
    const int32_t deadline = XGetMilliseconds() + kPendingLoadTimeout;
    while (IsLoadPending()) {
      if (XElapsed(XGetMilliseconds(), deadline) > 0) throw CResourceException();
      if (XThread::ThreadsAvailable()) XThread::Yield();
    }
  }
  SettleLoad();
}

bool XMemHandleResourceRef::HasBlock() {
  SettleLoad();
  return m_block != nullptr;
}

void* XMemHandleResourceRef::MakeBlock() {
  m_block = std::make_unique<XMemHandle>(m_size, false);
  return m_block->GetData();
}

void XMemHandleResourceRef::SettleLoad() {
  if (!m_load || m_load->pending.load(std::memory_order_acquire)) return;
  if (m_load->failed.load(std::memory_order_relaxed)) m_block.reset();
  m_load.reset();
}

bool XMemHandleResourceRef::LoadInBackground(XPostedCallback* completion, const LoadStart& start) {
  if (!XThread::ThreadsAvailable()) {
    XDiscardCompletion(completion);
    return false;
  }
  if (HasBlock()) {
    // Loaded, or a load is already on its way: nothing more to post.
    XDiscardCompletion(completion);
    return true;
  }
  XResourceRef::Restore();
  auto state = std::make_shared<LoadState>();
  m_load = state;
  XPostedCallback* command = nullptr;
  try {
    void* buffer = MakeBlock();
    command = XCompletionOrDefault(completion);
    completion = nullptr;
    const int32_t size = m_size;
    start(buffer, [state, size, command](int32_t count) {
      state->failed.store(count != size, std::memory_order_relaxed);
      state->pending.store(false, std::memory_order_release);
      XPostCompletion(command);
    });
  } catch (...) {
    // Nothing was started. The mark must not stay set, or the next lock
    // would wait out the whole time-out; the caller loads synchronously.
    XDiscardCompletion(completion ? completion : command);
    m_load.reset();
    m_block.reset();
    try {
      throw;
    } catch (const CException&) {
      return false;
    }
  }
  return true;
}
