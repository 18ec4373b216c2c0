/*
 * Implements a shared heap block with a reference count and the handles that point at it. Copying
 * a handle adds a reference and destroying one drops it, so the block lives as long as its last
 * holder. Resizing works inside the shared object, while Detach moves one handle to an object of
 * its own.
 */
#include "framework/core/XPointer.h"

#include <algorithm>

#include "framework/core/XBytes.h"
#include "platform/Alloc.h"
#include "platform/Exceptions.h"

namespace {
// A negative size cannot be met: it is refused like a request too large.
void* NewBlock(int32_t size, bool zeroFill) {
  if (size < 0) throw CMemoryException();
  void* block = platform::Allocate(static_cast<size_t>(size));
  if (zeroFill) XZeroBytes(block, size);
  return block;
}
}  // namespace

ZPointerRef::ZPointerRef() : XReferenceCounted(1), m_data(nullptr), m_size(0) {}

ZPointerRef::ZPointerRef(int32_t size, bool zeroFill)
    : XReferenceCounted(1), m_data(NewBlock(size, zeroFill)), m_size(size) {}

ZPointerRef::~ZPointerRef() {
  platform::Free(m_data);
}

void ZPointerRef::ReallocBlock(int32_t newSize, bool zeroFill) {
  void* block = NewBlock(newSize, zeroFill);
  // The new block exists before the old one is freed, so a failed allocation leaves the data and
  // size as they were.
  XMoveBytes(block, m_data, std::min(m_size, newSize));
  platform::Free(m_data);
  m_data = block;
  m_size = newSize;
}

XPointer::XPointer(int32_t size, bool zeroFill) : m_ref(new ZPointerRef(size, zeroFill)) {}

XPointer::XPointer(const XPointer& other) : m_ref(other.m_ref) {
  m_ref->AddReference();
}

XPointer& XPointer::operator=(const XPointer& other) {
  if (other.m_ref == m_ref) return *this;
  // Takes the new reference before dropping the old one, which may delete the block this handle
  // held.
  other.m_ref->AddReference();
  m_ref->RemoveReference();
  m_ref = other.m_ref;
  return *this;
}

XPointer::~XPointer() {
  m_ref->RemoveReference();
}

void XPointer::SetSize(int32_t newSize, bool zeroFill) {
  m_ref->ReallocBlock(newSize, zeroFill);
}

void XPointer::Detach() {
  if (m_ref->GetReferenceCount() <= 1) return;
  auto* own = new ZPointerRef(m_ref->GetSize(), false);
  XMoveBytes(own->GetData(), m_ref->GetData(), m_ref->GetSize());
  // The shared block is given up only after the copy is complete; if allocation throws, the handle
  // still holds it.
  m_ref->RemoveReference();
  m_ref = own;
}
