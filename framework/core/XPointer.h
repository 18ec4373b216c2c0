#pragma once
// A reference-counted heap block (ZPointerRef) and its handle (XPointer).
// Handles share one block; a writer of a shared block calls Detach first to
// get a private copy. Resizing replaces the block for every sharer.

#include <cstdint>

#include "framework/core/XReferenceCounted.h"

class ZPointerRef : public XReferenceCounted {
 public:
  // No block, size 0.
  ZPointerRef();
  // A block of `size` bytes (0 still gives a distinct block); throws
  // CMemoryException when memory cannot be found even after purging.
  ZPointerRef(int32_t size, bool zeroFill);
  ~ZPointerRef() override;

  // A new block of the new size keeping min(old, new) bytes; the rest is
  // zero-filled when asked.
  void ReallocBlock(int32_t newSize, bool zeroFill);

  void* GetData() const { return m_data; }
  int32_t GetSize() const { return m_size; }

 private:
  void* m_data;
  int32_t m_size;
};

class XPointer {
 public:
  explicit XPointer(int32_t size = 0, bool zeroFill = false);
  XPointer(const XPointer& other);
  XPointer& operator=(const XPointer& other);
  ~XPointer();

  void* GetPtr() { return m_ref->GetData(); }
  const void* GetPtr() const { return m_ref->GetData(); }
  int32_t GetSize() const { return m_ref->GetSize(); }

  // Resizes the shared block: every handle sharing it sees the new one.
  void SetSize(int32_t newSize, bool zeroFill = false);
  // Copy-on-write: a shared handle takes a private copy of the bytes.
  void Detach();

 private:
  ZPointerRef* m_ref;
};
