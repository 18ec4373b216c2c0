#pragma once
// An intrusive reference count with hooks for the first reference and the
// last. The count is atomic, since a thread object's count is changed both
// by its creator and by the thread itself.

#include <atomic>
#include <cstdint>

class XReferenceCounted {
 public:
  // The initial count counts as references the creator already holds.
  explicit XReferenceCounted(int32_t initialCount) : m_count(initialCount) {}
  virtual ~XReferenceCounted() = default;
  XReferenceCounted(const XReferenceCounted&) = delete;
  XReferenceCounted& operator=(const XReferenceCounted&) = delete;

  // Adds 1; OnFirstReference when the count is then 1.
  void AddReference();
  // Subtracts 1; OnLastReference when the count is then 0.
  void RemoveReference();
  int32_t GetReferenceCount() const { return m_count.load(); }

 protected:
  virtual void OnFirstReference() {}
  // Deletes the object.
  virtual void OnLastReference();
  // Adds 1 only while the count is above 0, so a lookup cannot revive an
  // object that is already on its way out; answers whether it did.
  bool AddReferenceIfLive();

 private:
  std::atomic<int32_t> m_count;
};
