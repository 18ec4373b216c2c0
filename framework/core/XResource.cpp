/*
 * Keeps one reference on a shared ref for as long as a handle points to it, however the handle was
 * made.
 */
#include "framework/core/XResource.h"

#include "framework/core/XResourceMgr.h"

XResource::XResource(XResType type, XResId id) : m_ref(LoadResourceRef(type, id)) {
  m_ref->AddReference();
}

XResource::XResource(XResourceRef* ref) : m_ref(ref) {
  m_ref->AddReference();
}

XResource::XResource(const XResource& other) : XLockable(other), m_ref(other.m_ref) {
  m_ref->AddReference();
}

XResource& XResource::operator=(const XResource& other) {
  if (other.m_ref == m_ref) return *this;
  // Added before the old reference is dropped, since that release may delete the old ref.
  other.m_ref->AddReference();
  m_ref->RemoveReference();
  m_ref = other.m_ref;
  return *this;
}

XResource::~XResource() {
  m_ref->RemoveReference();
}
