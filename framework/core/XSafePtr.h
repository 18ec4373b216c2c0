#pragma once
// Safe pointers: a ZBaseSafePtr to an MSafePtrTarget becomes null when the
// target is destroyed. Every safe pointer with a target is kept in one
// process-wide registry ordered by the safe pointer's own address; the
// dying target walks it and clears the ones that point to it. Main thread only.

#include <cstddef>

class ZBaseSafePtr;

class MSafePtrTarget {
 public:
  MSafePtrTarget() = default;
  MSafePtrTarget(const MSafePtrTarget&) = default;
  MSafePtrTarget& operator=(const MSafePtrTarget&) = default;
  // Nulls every safe pointer to this object.
  virtual ~MSafePtrTarget();
};

class ZBaseSafePtr {
 public:
  explicit ZBaseSafePtr(MSafePtrTarget* target = nullptr);
  ZBaseSafePtr(const ZBaseSafePtr& other);
  ZBaseSafePtr& operator=(const ZBaseSafePtr& other);
  virtual ~ZBaseSafePtr();

  // Leaves the registry for the old target (when there was one) and joins
  // it for the new one (when not null); the same target leaves and rejoins.
  void Set(MSafePtrTarget* target);
  // Nulls the target without touching the registry: only for the dying
  // target, which has taken the entry out itself.
  void Clear() { m_target = nullptr; }
  MSafePtrTarget* GetTarget() const { return m_target; }

  // Safe pointers in the registry (for tests).
  static size_t RegisteredCount();

 private:
  friend class MSafePtrTarget;
  MSafePtrTarget* m_target;
};

template <class T>
class XSafePtr : public ZBaseSafePtr {
 public:
  XSafePtr(T* target = nullptr) : ZBaseSafePtr(ToBase(target)) {}
  XSafePtr& operator=(T* target) {
    Set(target);
    return *this;
  }
  void Set(T* target) { ZBaseSafePtr::Set(ToBase(target)); }

  T* Get() const { return FromBase(GetTarget()); }
  operator T*() const { return Get(); }
  T* operator->() const { return Get(); }

 private:
  static MSafePtrTarget* ToBase(T* target) { return target; }
  static T* FromBase(MSafePtrTarget* target) { return target ? static_cast<T*>(target) : nullptr; }
};
