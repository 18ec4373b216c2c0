#pragma once
// The framework's growable array of pointers. Behind the items it keeps a
// reserve of spare slots; when that runs out it grows by a step (a fixed
// one, or count / 8 kept within 4..128), and removals hand memory back only
// once the reserve exceeds twice the step. Slots gained by growth read as
// null. The array never deletes what its items point at, unless told to.
//
// Indexes are the caller's to keep in range: 0..count when inserting,
// 0..count-1 otherwise.

#include <cassert>
#include <cstdint>
#include <type_traits>

class XPtrArrayBase {
 public:
  // Empty, automatic growth, and a first block of GetGrowBy() spare slots.
  XPtrArrayBase();
  ~XPtrArrayBase();
  XPtrArrayBase(const XPtrArrayBase&) = delete;
  XPtrArrayBase& operator=(const XPtrArrayBase&) = delete;

  int32_t GetCount() const { return m_count; }
  int32_t GetSpare() const { return m_spare; }
  // The fixed step when one is set (0 or more), else count / 8 within 4..128.
  int32_t GetGrowBy() const;
  // A negative step restores automatic growth.
  void SetGrowBy(int32_t step) { m_growBy = step; }

  void* GetAt(int32_t index) const {
    assert(index >= 0 && index < m_count);
    return m_data[index];
  }
  void SetAt(int32_t index, void* item) {
    assert(index >= 0 && index < m_count);
    m_data[index] = item;
  }
  void** ElementAt(int32_t index) { return m_data + index; }
  void** GetData() { return m_data; }

  // Grows (new items null) or shrinks to n items, then trims or tops up the
  // reserve to the step. A negative n raises XRangeException.
  void SetCount(int32_t n);
  // Inserts n copies of the item before the index (count appends) and
  // returns the remaining spare. Nothing changes when memory runs out.
  int32_t InsertAt(int32_t index, void* item, int32_t n = 1);
  // Removes n items from the index; what they point at is left alone.
  void RemoveAt(int32_t index, int32_t n = 1);
  // Moves the items into a block of exactly newCount + newSpare slots
  // (nothing when both are unchanged); items gained read as null.
  void Reallocate(int32_t newCount, int32_t newSpare);

  // Sets n slots from the index to one item, or to null.
  void Fill(int32_t index, int32_t n, void* item);
  void Clear(int32_t index, int32_t n) { Fill(index, n, nullptr); }

 private:
  void InitStorage();
  int32_t GrowByFor(int32_t count) const;
  void TryShrink(int32_t step);
  static void** NewBlock(int64_t slots);

  void** m_data = nullptr;
  int32_t m_count = 0;
  int32_t m_spare = 0;
  int32_t m_growBy = -1;
};

// The typed face: T is the item's pointer type (XPtrArray<XPane*>).
template <class T>
class XPtrArray {
  static_assert(std::is_pointer_v<T>, "XPtrArray holds pointers");

 public:
  int32_t GetCount() const { return m_core.GetCount(); }
  bool IsEmpty() const { return GetCount() == 0; }
  int32_t GetSpare() const { return m_core.GetSpare(); }
  int32_t GetGrowBy() const { return m_core.GetGrowBy(); }
  void SetGrowBy(int32_t step) { m_core.SetGrowBy(step); }

  T GetAt(int32_t index) const { return static_cast<T>(m_core.GetAt(index)); }
  T operator[](int32_t index) const { return GetAt(index); }
  void SetAt(int32_t index, T item) { m_core.SetAt(index, Untyped(item)); }
  // The address of the slot.
  T* ElementAt(int32_t index) { return reinterpret_cast<T*>(m_core.ElementAt(index)); }

  int32_t InsertAt(int32_t index, T item, int32_t n = 1) { return m_core.InsertAt(index, Untyped(item), n); }
  // Appends the item and returns its index.
  int32_t Add(T item) {
    m_core.InsertAt(GetCount(), Untyped(item));
    return GetCount() - 1;
  }
  void RemoveAt(int32_t index, int32_t n = 1) { m_core.RemoveAt(index, n); }
  // Grows or shrinks to n items; items gained hold the fill.
  void SetCount(int32_t n, T fill = nullptr) {
    const int32_t old = GetCount();
    m_core.SetCount(n);
    if (fill && n > old) m_core.Fill(old, n - old, Untyped(fill));
  }
  void RemoveAll() { m_core.SetCount(0); }
  // Deletes every item, then empties the array.
  void DeleteAll() {
    for (int32_t i = 0; i < GetCount(); ++i) delete GetAt(i);
    RemoveAll();
  }

 private:
  static void* Untyped(T item) { return const_cast<void*>(static_cast<const volatile void*>(item)); }
  XPtrArrayBase m_core;
};
