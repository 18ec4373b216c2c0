/*
 * Implements a reference-counted byte block, the lockable handles that share it, and a handle
 * filled from a resource. Handles reach the bytes only through their block, so a resize through
 * one handle shows in its sharers. Resource reads go through one process-wide source pointer,
 * which has to be set before a sized handle is built from a type and id.
 */
#include "framework/core/XMemHandle.h"

#include <algorithm>

#include "framework/core/XBytes.h"
#include "framework/core/XMemoryManager.h"
#include "platform/Alloc.h"
#include "platform/Exceptions.h"

namespace {
XSizedHandleSource* g_source = nullptr;

void* NewBytes(int32_t size, bool zeroFill) {
  void* bytes = platform::Allocate(static_cast<size_t>(size));
  if (zeroFill) XZeroBytes(bytes, size);
  return bytes;
}
}  // namespace

ZMemBlock::ZMemBlock(int32_t size, bool zeroFill) {
  if (size <= 0) return;
  PreAllocationValve(size);
  m_data = NewBytes(size, zeroFill);
  m_size = size;
}

ZMemBlock::~ZMemBlock() {
  platform::Free(m_data);
}

void ZMemBlock::Resize(int32_t newSize, bool zeroFill) {
  // A size below 0 is kept as 0, so that later copies never see a negative count.
  newSize = std::max(newSize, 0);
  // An equal size keeps the same buffer, so pointers already taken from GetData stay valid; any
  // other size makes them stale.
  if (newSize == m_size) return;
  void* bytes = newSize > 0 ? NewBytes(newSize, false) : nullptr;
  // The old buffer is freed only after this copy. Growing from 4 to 7 copies 4 bytes, then zeroes
  // 3 at offset 4 if asked; shrinking from 7 to 2 copies 2.
  XMoveBytes(bytes, m_data, std::min(m_size, newSize));
  if (zeroFill && newSize > m_size) XZeroBytes(static_cast<char*>(bytes) + m_size, newSize - m_size);
  platform::Free(m_data);
  m_data = bytes;
  m_size = newSize;
}

XMemHandle::XMemHandle(int32_t size, bool zeroFill) : m_block(new ZMemBlock(size, zeroFill)) {}

XMemHandle::XMemHandle(const XMemHandle& other) : XLockable(other), m_block(other.m_block) {
  m_block->AddHandle();
}

XMemHandle& XMemHandle::operator=(const XMemHandle& other) {
  // Covers self-assignment as well as two handles that already share a block, where the count is
  // already right.
  if (other.m_block == m_block) return *this;
  other.m_block->AddHandle();
  Release();
  m_block = other.m_block;
  return *this;
}

XMemHandle::~XMemHandle() {
  Release();
}

void XMemHandle::Release() {
  if (m_block->RemoveHandle()) delete m_block;
}

void XMemHandle::SetSize(int32_t newSize, bool zeroFill) {
  m_block->Resize(newSize, zeroFill);
}

XSizedHandleSource* XSetSizedHandleSource(XSizedHandleSource* source) {
  XSizedHandleSource* previous = g_source;
  g_source = source;
  return previous;
}

XSizedHandle::XSizedHandle(uint32_t type, int32_t id) {
  if (!g_source) throw CResourceException();
  int32_t size = g_source->GetResourceSize(type, id);
  if (size < 0) throw CResourceException();
  SetSize(size);
  m_byteCount = size;
  if (size == 0) return;  // nothing to read, and no buffer to read into
  XLockGuard lock(this);
  // If the read throws, the guard unlocks and the finished XMemHandle base is destroyed, which
  // releases the new block.
  g_source->ReadResource(type, id, GetData());
}

XSizedHandle& XSizedHandle::operator=(const XSizedHandle& other) {
  if (this == &other) return *this;
  XMemHandle::operator=(other);
  // The byte count belongs to each handle, not to the block, so it has to be copied beside the
  // shared pointer.
  m_byteCount = other.m_byteCount;
  return *this;
}

uint8_t XSizedHandle::GetByte(int32_t position) {
  XLockGuard lock(this);
  return static_cast<const uint8_t*>(GetData())[position];
}
