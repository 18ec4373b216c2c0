/*
 * Keeps the items and the spare slots in one block of m_count + m_spare pointers, and every change
 * of size preserves that sum. InsertAt and SetCount work inside the block while the reserve lasts
 * and otherwise move to a new one. A new block is obtained before the old one is freed, so a
 * failed allocation leaves the array as it was.
 */
#include "framework/core/XPtrArray.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "framework/core/ZAlloc.h"
#include "platform/Exceptions.h"

XPtrArrayBase::XPtrArrayBase() {
  // InitStorage sizes the block from this value, so it has to be set first. With no items, the
  // step is 4.
  m_spare = GetGrowBy();
  InitStorage();
}

XPtrArrayBase::~XPtrArrayBase() {
  ZFree(m_data);
}

int32_t XPtrArrayBase::GetGrowBy() const {
  return GrowByFor(m_count);
}

int32_t XPtrArrayBase::GrowByFor(int32_t count) const {
  if (m_growBy >= 0) return m_growBy;
  return std::clamp(count / 8, 4, 128);
}

void XPtrArrayBase::TryShrink(int32_t step) {
  // Handing memory back is optional: a removal never fails for want of it.
  try {
    Reallocate(m_count, step);
  } catch (const CMemoryException&) {
  }
}

void** XPtrArrayBase::NewBlock(int64_t slots) {
  // Callers add count and spare in 64 bits, so a sum beyond int32_t arrives here intact and is
  // refused instead of wrapping round.
  if (slots < 0 || slots > std::numeric_limits<int32_t>::max()) throw CMemoryException();
  return static_cast<void**>(ZAllocate(static_cast<size_t>(slots) * sizeof(void*)));
}

void XPtrArrayBase::InitStorage() {
  m_data = NewBlock(int64_t{m_count} + m_spare);
  std::fill_n(m_data, m_count, nullptr);
}

void XPtrArrayBase::Reallocate(int32_t newCount, int32_t newSpare) {
  if (newCount == m_count && newSpare == m_spare) return;
  void** block = NewBlock(int64_t{newCount} + newSpare);
  const int32_t kept = std::min(newCount, m_count);
  std::copy_n(m_data, kept, block);
  if (newCount > m_count) std::fill_n(block + m_count, newCount - m_count, nullptr);
  ZFree(m_data);
  m_data = block;
  m_count = newCount;
  m_spare = newSpare;
}

void XPtrArrayBase::SetCount(int32_t n) {
  if (n < 0) throw XRangeException();
  if (int64_t{n} <= int64_t{m_count} + m_spare) {
    if (n < m_count) {
      m_spare += m_count - n;
    } else {
      std::fill_n(m_data + m_count, n - m_count, nullptr);
      m_spare -= n - m_count;
    }
    m_count = n;
  }
  const int32_t step = GrowByFor(n);
  // Still different only if the block was too small, since the branch above has already set the
  // count otherwise.
  if (m_count != n) {
    Reallocate(n, step);
  } else if (step < m_spare) {
    TryShrink(step);
  }
}

int32_t XPtrArrayBase::InsertAt(int32_t index, void* item, int32_t n) {
  assert(index >= 0 && index <= m_count && n >= 0);
  if (m_spare < n) {
    // Taking at least n makes the insertion fit even with a fixed step of 0. The old reserve is
    // replaced, not added to.
    const int32_t step = std::max(GetGrowBy(), n);
    void** block = NewBlock(int64_t{m_count} + step);
    std::copy_n(m_data, m_count, block);
    ZFree(m_data);
    m_data = block;
    m_spare = step;
  }
  if (index < m_count) std::memmove(m_data + index + n, m_data + index, (m_count - index) * sizeof(void*));
  std::fill_n(m_data + index, n, item);
  m_count += n;
  m_spare -= n;
  return m_spare;
}

void XPtrArrayBase::RemoveAt(int32_t index, int32_t n) {
  assert(index >= 0 && n >= 0 && index + n <= m_count);
  const int32_t step = GetGrowBy();
  // Trimming comes before the removal and goes by the old count, so the slots freed by this call
  // wait for a later one.
  if (2 * step < m_spare) TryShrink(step);
  const int32_t after = m_count - index - n;
  if (after > 0) std::memmove(m_data + index, m_data + index + n, after * sizeof(void*));
  m_count -= n;
  m_spare += n;
}

void XPtrArrayBase::Fill(int32_t index, int32_t n, void* item) {
  assert(index >= 0 && n >= 0 && index + n <= m_count);
  std::fill_n(m_data + index, n, item);
}
