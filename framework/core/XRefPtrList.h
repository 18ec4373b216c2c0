#pragma once
// Counted references and the list that holds them. Every copy of a counted
// pointer shares one use counter; the last one to go deletes the object.

#include <cstdint>
#include <new>

#include "framework/core/XPtrList.h"
#include "framework/core/ZAlloc.h"

template <class T>
class XCountedPtr {
 public:
  XCountedPtr() = default;
  // Takes charge of the object (null included). When the counter cannot be
  // made, the object is deleted and CMemoryException passes on.
  explicit XCountedPtr(T* object) : m_object(object) {
    if (!object) return;
    try {
      m_uses = new (ZAllocate(sizeof(int32_t))) int32_t(1);
    } catch (...) {
      delete object;
      throw;
    }
  }
  XCountedPtr(const XCountedPtr& other) : m_object(other.m_object), m_uses(other.m_uses) { AddUse(); }
  XCountedPtr& operator=(const XCountedPtr& other) {
    if (other.m_object == m_object) return *this;
    other.AddUse();
    Release();
    m_object = other.m_object;
    m_uses = other.m_uses;
    return *this;
  }
  ~XCountedPtr() { Release(); }

  T* Get() const { return m_object; }
  T* operator->() const { return m_object; }
  T& operator*() const { return *m_object; }
  explicit operator bool() const { return m_object != nullptr; }
  int32_t GetUseCount() const { return m_uses ? *m_uses : 0; }

  friend bool operator==(const XCountedPtr& a, const XCountedPtr& b) { return a.m_object == b.m_object; }

 private:
  void AddUse() const {
    if (m_uses) ++*m_uses;
  }
  void Release() {
    if (m_uses && --*m_uses == 0) {
      delete m_object;
      ZFree(m_uses);
    }
    m_object = nullptr;
    m_uses = nullptr;
  }

  T* m_object = nullptr;
  int32_t* m_uses = nullptr;
};

// A ring of counted references: each node holds one use of its object, which
// it gives back when the node is removed or the list cleared.
template <class T>
using XRefPtrList = XPtrList<XCountedPtr<T>>;
