#pragma once
// The handle the rest of the system holds on a resource: one reference on
// the shared XResourceRef. Locking is the ref's; the handle's own lock count
// is not used.

#include <cstdint>

#include "framework/core/XLockable.h"
#include "framework/core/XResType.h"
#include "framework/core/XResourceRef.h"

class XResource : public XLockable {
 public:
  // Finds the ref through the chain; a missing resource shows the message
  // (while there is an application) and throws CResourceException.
  XResource(XResType type, XResId id);
  explicit XResource(XResourceRef* ref);
  XResource(const XResource& other);
  XResource& operator=(const XResource& other);
  ~XResource() override;

  void Lock(int32_t flag = 0) override { m_ref->Lock(flag); }
  void Unlock() override { m_ref->Unlock(); }
  bool IsLocked() const override { return m_ref->IsLocked(); }
  virtual int32_t GetSize() { return m_ref->GetSize(); }
  virtual int32_t ReadPartialAsync(void* buffer, int32_t offset, int32_t length, XPartialReadProc routine,
                                   void* userData) {
    return m_ref->ReadPartialAsync(buffer, offset, length, routine, userData);
  }

  // The bytes; valid while the handle (its ref) is locked.
  void* GetData() { return m_ref->GetData(); }
  const void* GetData() const { return m_ref->GetConstData(); }
  bool IsLoaded() { return m_ref->IsLoaded(); }
  int32_t Unload() { return m_ref->Unload(); }
  void Restore() { m_ref->Restore(); }
  bool LoadAsync(XPostedCallback* completion = nullptr) { return m_ref->LoadAsync(completion); }
  bool CanPurge(int32_t mode = 0) { return m_ref->CanPurge(mode); }
  int16_t GetPurgeLevel() const { return m_ref->GetPurgeLevel(); }
  void SetPurgeLevel(int16_t level) { m_ref->SetPurgeLevel(level); }
  int32_t GetPurgeSize() { return m_ref->GetPurgeSize(); }
  bool NeedsByteSwap() { return m_ref->NeedsByteSwap(); }
  XResourceFetcher* GetFetcher() { return m_ref->GetFetcher(); }
  XResourceRef* GetRef() const { return m_ref; }

 protected:
  void OnFirstLock(int32_t) override {}
  void OnLastUnlock() override {}

 private:
  XResourceRef* m_ref;
};
