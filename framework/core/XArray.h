#pragma once
// The framework's growable array of elements held by value, in one block.
// It grows and shrinks by the pointer array's rule: a reserve of spare slots
// behind the elements, a step that is fixed or count / 8 within 4..128, and
// memory handed back only once the reserve exceeds twice the step (removal)
// or the step (set count). An insertion whose copies throw leaves the array
// as it was.

#include <algorithm>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>

#include "framework/core/ZAlloc.h"
#include "platform/Exceptions.h"

template <class T>
class XArray {
  static_assert(alignof(T) <= alignof(std::max_align_t), "over-aligned elements");

 public:
  XArray() {
    m_spare = GetGrowBy();
    m_data = NewBlock(m_spare);
  }
  ~XArray() {
    std::destroy_n(m_data, m_count);
    ZFree(m_data);
  }
  XArray(const XArray&) = delete;
  XArray& operator=(const XArray&) = delete;

  int32_t GetCount() const { return m_count; }
  bool IsEmpty() const { return m_count == 0; }
  int32_t GetSpare() const { return m_spare; }
  int32_t GetGrowBy() const { return GrowByFor(m_count); }
  // A negative step restores automatic growth.
  void SetGrowBy(int32_t step) { m_growBy = step; }

  T& operator[](int32_t index) { return *ElementAt(index); }
  const T& operator[](int32_t index) const { return *ElementAt(index); }
  const T& GetAt(int32_t index) const { return *ElementAt(index); }
  void SetAt(int32_t index, const T& value) { *ElementAt(index) = value; }
  T* ElementAt(int32_t index) {
    assert(index >= 0 && index < m_count);
    return m_data + index;
  }
  const T* ElementAt(int32_t index) const {
    assert(index >= 0 && index < m_count);
    return m_data + index;
  }
  T* GetData() { return m_data; }

  // Inserts n copies of the value before the index (count appends).
  void InsertAt(int32_t index, const T& value, int32_t n = 1) {
    assert(index >= 0 && index <= m_count && n >= 0);
    if (n == 0) return;
    const T copy(value);  // the value may be one of our own elements
    if (m_spare >= n && std::is_nothrow_move_constructible_v<T>) {
      InsertInPlace(index, copy, n);
    } else {
      InsertGrowing(index, copy, n);
    }
  }
  // Appends the value and returns its index.
  int32_t Add(const T& value) {
    InsertAt(m_count, value);
    return m_count - 1;
  }

  // Destroys n elements from the index and closes the gap.
  void RemoveAt(int32_t index, int32_t n = 1) {
    assert(index >= 0 && n >= 0 && index + n <= m_count);
    const int32_t step = GetGrowBy();
    if (2 * step < m_spare) TryReallocate(m_count + step);
    std::move(m_data + index + n, m_data + m_count, m_data + index);
    std::destroy_n(m_data + m_count - n, n);
    m_count -= n;
    m_spare += n;
  }
  void RemoveAll() { SetCount(0); }

  // Destroys the elements beyond n, or default-constructs new ones up to n;
  // then trims the reserve to the step when it exceeds it.
  void SetCount(int32_t n) {
    if (n < 0) throw XRangeException();
    const int32_t step = GrowByFor(n);
    if (n > m_count + m_spare) Reallocate(m_count, n - m_count + step);
    if (n < m_count) {
      std::destroy_n(m_data + n, m_count - n);
    } else {
      std::uninitialized_value_construct_n(m_data + m_count, n - m_count);
    }
    m_spare += m_count - n;
    m_count = n;
    if (m_spare > step) TryReallocate(m_count + step);
  }

  // Gives the array exactly newCount elements (destroying or
  // default-constructing as needed) in a block of newCount + newSpare slots.
  void Reallocate(int32_t newCount, int32_t newSpare) {
    if (newCount < 0 || newSpare < 0) throw XRangeException();
    if (newCount == m_count && newSpare == m_spare) return;
    if (newCount < m_count) {
      std::destroy_n(m_data + newCount, m_count - newCount);
      m_spare += m_count - newCount;
      m_count = newCount;
    }
    Resize(int64_t{newCount} + newSpare);
    if (newCount > m_count) {
      std::uninitialized_value_construct_n(m_data + m_count, newCount - m_count);
      m_spare -= newCount - m_count;
      m_count = newCount;
    }
  }

 private:
  int32_t GrowByFor(int32_t count) const {
    if (m_growBy >= 0) return m_growBy;
    return std::clamp(count / 8, 4, 128);
  }

  static T* NewBlock(int64_t slots) {
    if (slots < 0 || slots > std::numeric_limits<int32_t>::max() ||
        static_cast<uint64_t>(slots) > SIZE_MAX / sizeof(T))
      throw CMemoryException();
    return static_cast<T*>(ZAllocate(static_cast<size_t>(slots) * sizeof(T)));
  }

  // Moves n elements from src to raw slots at dst (either direction) and
  // destroys the sources; only used when moving cannot throw.
  static void Relocate(T* src, int32_t n, T* dst) {
    if (n <= 0 || src == dst) return;
    if (dst < src) {
      for (int32_t i = 0; i < n; ++i) MoveOne(src + i, dst + i);
    } else {
      for (int32_t i = n - 1; i >= 0; --i) MoveOne(src + i, dst + i);
    }
  }
  static void MoveOne(T* from, T* to) {
    ::new (static_cast<void*>(to)) T(std::move_if_noexcept(*from));
    std::destroy_at(from);
  }

  // Opens a gap of n slots at the index and copies the value into it; if a
  // copy throws, the tail moves back.
  void InsertInPlace(int32_t index, const T& value, int32_t n) {
    T* gap = m_data + index;
    const int32_t tail = m_count - index;
    Relocate(gap, tail, gap + n);
    int32_t built = 0;
    try {
      for (; built < n; ++built) ::new (static_cast<void*>(gap + built)) T(value);
    } catch (...) {
      std::destroy_n(gap, built);
      Relocate(gap + n, tail, gap);
      throw;
    }
    m_count += n;
    m_spare -= n;
  }

  // Builds a bigger block: the new copies first, then the old elements;
  // the old block is only touched once nothing more can throw.
  void InsertGrowing(int32_t index, const T& value, int32_t n) {
    const int32_t step = m_spare >= n ? m_spare : std::max(GetGrowBy(), n);
    const int64_t slots = int64_t{m_count} + step;
    T* block = NewBlock(slots);
    int32_t built = 0;
    try {
      for (; built < n; ++built) ::new (static_cast<void*>(block + index + built)) T(value);
      TransferInto(block, index, n);
    } catch (...) {
      std::destroy_n(block + index, built);
      ZFree(block);
      throw;
    }
    std::destroy_n(m_data, m_count);
    ZFree(m_data);
    m_data = block;
    m_count += n;
    m_spare = step - n;
  }

  // Copies (or moves, when that cannot throw) the elements into a new block,
  // leaving a gap of n slots at the index. On a throw, what was built there
  // is destroyed (except the gap) and the old elements are intact.
  void TransferInto(T* block, int32_t index, int32_t gap) {
    int32_t i = 0;
    auto slotOf = [&](int32_t k) { return block + (k < index ? k : k + gap); };
    try {
      for (; i < m_count; ++i) ::new (static_cast<void*>(slotOf(i))) T(std::move_if_noexcept(m_data[i]));
    } catch (...) {
      for (int32_t k = 0; k < i; ++k) std::destroy_at(slotOf(k));
      throw;
    }
  }

  // Moves the elements into a block of the given number of slots.
  void Resize(int64_t slots) {
    T* block = NewBlock(slots);
    try {
      TransferInto(block, m_count, 0);
    } catch (...) {
      ZFree(block);
      throw;
    }
    std::destroy_n(m_data, m_count);
    ZFree(m_data);
    m_data = block;
    m_spare = static_cast<int32_t>(slots - m_count);
  }
  // Handing memory back is optional: it never makes a removal fail.
  void TryReallocate(int64_t slots) {
    try {
      Resize(slots);
    } catch (const CMemoryException&) {
    }
  }

  T* m_data = nullptr;
  int32_t m_count = 0;
  int32_t m_spare = 0;
  int32_t m_growBy = -1;
};
