/*
 * Implements the shared refs and the memory-backed kind, whose bytes can arrive on another thread.
 * A background load allocates the block first, hands its buffer to a start function and shares a
 * LoadState with the finishing callback. That callback only sets flags and posts the completion.
 * The block and the load mark are changed by the ref's own methods, which settle a finished load
 * or wait for a running one before they rely on the result.
 */
#include "framework/core/XResourceRef.h"

#include <algorithm>

#include "framework/core/XClock.h"
#include "framework/core/XCompletionFunctor.h"
#include "framework/core/XFile.h"
#include "framework/core/XThread.h"
#include "platform/Clock.h"
#include "platform/Exceptions.h"
#include "platform/Trace.h"

namespace {

// A completion that will not be posted; without a poster there is nobody to
// hand it to.
void Discard(XPostedCallback* completion) {
  if (!completion) return;
  if (XMainThreadPoster* poster = XMainThreadPoster::Installed()) poster->Discard(completion);
}

// The command 'ASRD' for the target that has the focus now.
XPostedCallback* DefaultCompletion() {
  XMainThreadPoster* poster = XMainThreadPoster::Installed();
  return poster ? poster->MakeFocusCommand(XFile::kReadDoneCommand) : nullptr;
}

}  // namespace

XResourceRef::XResourceRef() : XPurgeable(false) {}

XResourceRef::~XResourceRef() = default;

void XResourceRef::AddReference() {
  // The cache holds the first reference, so the second is the first from outside. Purging is
  // prevented from here until RemoveReference brings the count back to 1.
  if (++m_references == 2) PreventPurge();
}

void XResourceRef::RemoveReference() {
  const int32_t count = --m_references;
  if (count == 1) AllowPurge();
  if (count == 0) delete this;
}

bool XResourceRef::LoadAsync(XPostedCallback* completion) {
  // The completion is taken over even though the load is refused, so the caller must not use it
  // after the false answer.
  Discard(completion);
  return false;
}

int32_t XResourceRef::ReadPartialAsync(void* buffer, int32_t, int32_t, XPartialReadProc routine,
                                       void* userData) {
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

void* XMemHandleResourceRef::GetData() {
  return m_block ? m_block->GetData() : nullptr;
}

const void* XMemHandleResourceRef::GetConstData() {
  return GetData();
}

bool XMemHandleResourceRef::IsLoadPending() const {
  // Pairs with the release store in LoadInBackground's callback: whoever sees pending cleared also
  // sees the failed flag and the bytes written before it.
  return m_load && m_load->pending.load(std::memory_order_acquire);
}

bool XMemHandleResourceRef::IsLoaded() {
  SettleLoad();
  // The block exists from the start of a load, so a block alone does not mean that its bytes are
  // there.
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
  // The reading thread is still writing into the block.
  if (IsLoadPending()) return false;
  return m_block ? m_block->CanPurge(mode) : true;
}

int32_t XMemHandleResourceRef::GetPurgeSize() {
  SettleLoad();
  return kBaseSize + (m_block ? m_block->GetSize() : 0);
}

void XMemHandleResourceRef::OnFirstLock(int32_t flag) {
  // May throw when the load does not finish in time, and then the block is not locked.
  WaitForPendingLoad();
  XResourceRef::OnFirstLock(flag);
  // Held once from the first lock to the last unlock, however many locks lie between.
  if (m_block) m_block->Lock(0);
}

void XMemHandleResourceRef::OnLastUnlock() {
  if (m_block) m_block->Unlock();
}

void XMemHandleResourceRef::WaitForPendingLoad() {
  if (IsLoadPending()) {
    const int32_t deadline = XGetMilliseconds() + kPendingLoadTimeout;
    while (IsLoadPending()) {
      // Ends the wait with an exception instead of hanging, so Unload and a first lock can throw.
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
  // Without its block the ref counts as not loaded and can be read again. Relaxed is enough, as
  // the acquire load above has already ordered the flag.
  if (m_load->failed.load(std::memory_order_relaxed)) m_block.reset();
  m_load.reset();
}

int32_t XMemHandleResourceRef::ReadPartialInBackground(void* buffer, int32_t offset, int32_t length,
                                                       XPartialReadProc routine, void* userData,
                                                       const PartialStart& start) {
  const uint32_t first = uint32_t(std::max(offset, 0));
  const uint32_t size = uint32_t(m_size);
  // Clips the range to the resource: with size 100, offset 90 and length 20, n is 10. Testing
  // first against size keeps the unsigned subtraction from wrapping, and negative arguments count
  // as 0.
  const uint32_t n = first >= size ? 0 : std::min(uint32_t(std::max(length, 0)), size - first);
  try {
    start(first, n, [buffer, routine, userData](int32_t count) {
      if (routine) routine(buffer, count, userData);
    });
  } catch (const CException&) {
    // The routine is called on failure too, with 0 bytes, so a caller waiting for it is released.
    if (routine) routine(buffer, 0, userData);
    return 1;
  }
  return 0;
}

bool XMemHandleResourceRef::LoadInBackground(XPostedCallback* completion, const LoadStart& start) {
  if (!XThread::ThreadsAvailable()) {
    Discard(completion);
    return false;
  }
  if (HasBlock()) {
    // Loaded, or a load is already on its way: nothing more to post.
    Discard(completion);
    return true;
  }
  XResourceRef::Restore();
  auto state = std::make_shared<LoadState>();
  // Set before the start, so a callback that comes at once finds the state in place.
  m_load = state;
  try {
    void* buffer = MakeBlock();
    // Posts the completion when called; deleted uncalled, it discards it.
    auto post = std::make_shared<XPostedCallbackFunctor>(completion ? completion : DefaultCompletion());
    // The functor owns it now, so the handler below must not discard it again.
    completion = nullptr;
    const int32_t size = m_size;
    // Captures the state and the size but not this, so the callback does not depend on the ref
    // still being there.
    start(buffer, [state, size, post](int32_t count) {
      // A short read is a failure: 10 bytes of 12 set the flag, and SettleLoad then drops the
      // block.
      state->failed.store(count != size, std::memory_order_relaxed);
      // Stored after the failed flag and before the completion is posted, so whoever handles the
      // completion finds the load finished.
      state->pending.store(false, std::memory_order_release);
      (*post)(nullptr, count);
    });
  } catch (...) {
    // Nothing was started. The mark must not stay set, or the next lock
    // would wait out the whole time-out; the caller loads synchronously.
    Discard(completion);
    m_load.reset();
    m_block.reset();
    // Rethrows to sort the error after the common clean-up: a CException becomes false, and
    // anything else goes on to the caller.
    try {
      throw;
    } catch (const CException&) {
      return false;
    }
  }
  return true;
}
