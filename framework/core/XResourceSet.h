#pragma once
// A set: many small resources stored as one resource whose type ends in '#'.
// Its bytes start with a count and one {id, size, offset} entry per member
// (numbers in the resource's byte order, swapped in place once per load);
// the members' own bytes lie at their offsets and are never swapped.
//
// A set is also a fetcher: while it is in the chain (between OpenInChain and
// CloseInChain) it answers for its members under the member type ('IMG '
// for 'IMG#', 'WAVE' for 'WAV#', 'IMA ' for 'IMA#', the set type itself for
// any other), so the code that loads members by (type, id) needs to know
// nothing of sets.
//
// Set bytes come from outside: the count and every member's offset and size
// are checked against the set's size, and a set that does not pass raises
// CResourceException.

#include <cstdint>
#include <memory>
#include <vector>

#include "framework/core/XResType.h"
#include "framework/core/XResource.h"
#include "framework/core/XResourceFetcher.h"
#include "framework/core/XResourceRef.h"

class XSetResourceRef;

class XResourceSet : public XResourceFetcher {
 public:
  // The member type of a set type.
  static XResType MemberTypeOf(XResType setType);

  // Finds the set's resource through the chain (a missing one shows the
  // message and raises CResourceException) and reads its member index.
  XResourceSet(XResType setType, XResId setId);

  XResType GetSetType() const { return m_setType; }
  XResId GetSetId() const { return m_setId; }
  int32_t GetMemberCount() const { return static_cast<int32_t>(m_members.size()); }
  XResId GetMemberId(int32_t index) const { return m_members[size_t(index)].id; }
  int32_t GetOpenCount() const { return m_openCount; }
  int32_t GetHandleCount() const { return m_handleCount; }
  int32_t GetMemberRefCount() const { return m_memberRefCount; }
  void AddHandle() { ++m_handleCount; }
  void RemoveHandle() { --m_handleCount; }

  virtual void LockData();
  virtual void UnlockData();
  virtual bool IsDataLocked();
  virtual bool CanPurgeData(int32_t mode);
  virtual bool IsDataLoaded();
  // Makes the resource when there is none; a load that restores the bytes
  // swaps the header when it must and checks it.
  virtual void LoadData();
  // Lets go of the set's resource, unless the set is in the chain or its
  // data is locked; answers the purge size let go (0 when kept).
  virtual int32_t ReleaseData();
  virtual void BuildIndex();
  // The member's index, or -1.
  virtual int32_t FindMember(XResType type, XResId id);
  // FindMember, and the member's size and offset when asked for.
  virtual int32_t LocateMember(XResType type, XResId id, int32_t* size, int32_t* offset);
  // The member's bytes (null out of range): valid while somebody keeps the
  // set's data locked.
  virtual void* GetMemberData(int32_t index);
  virtual int32_t GetMemberSize(int32_t index);
  virtual void AddMemberRef();
  virtual void RemoveMemberRef();
  virtual void AddToChain();
  virtual void RemoveFromChain();

  void OpenInChain();
  void CloseInChain();

  bool Has(XResType type, XResId id) override;
  int32_t GetSize(XResType type, XResId id) override;
  void Read(XResType type, XResId id, void* buffer) override;
  XResourceRef* Load(XResType type, XResId id) override;
  bool NeedsByteSwap() override;
  // The fetcher of the set's resource; once it is let go, the one it came
  // from, so that the set is still known as that fetcher's.
  XResourceFetcher* GetFetcher();

 protected:
  ~XResourceSet() override;

 private:
  friend class XSetResourceRef;

  struct Member {
    XResType type;
    XResId id;
  };
  // The entry {id, size, offset} of a member in host order.
  struct Entry {
    uint32_t id, size, offset;
  };

  // With the data locked.
  Entry EntryAt(int32_t index);
  void CheckLoadedData();
  void ForgetRef(XSetResourceRef* ref);

  XResType m_setType;
  XResId m_setId;
  std::unique_ptr<XResource> m_resource;
  XResourceFetcher* m_origin = nullptr;  // compared, never used
  bool m_needsSwap = false;              // the resource's answer, kept when it goes
  int32_t m_memberRefCount = 0;
  std::vector<Member> m_members;
  int32_t m_openCount = 0;
  int32_t m_handleCount = 0;
  // The member refs that exist, so that a set that goes first can let them
  // know.
  std::vector<XSetResourceRef*> m_refs;
};

// The resource ref of one member: its bytes are the set's.
class XSetResourceRef : public XResourceRef {
 public:
  XSetResourceRef(XResourceSet* set, int32_t index);
  ~XSetResourceRef() override;

  void* GetData() override;
  const void* GetConstData() override { return GetData(); }
  int32_t GetSize() override;
  bool IsLoaded() override;
  int32_t Unload() override;
  bool NeedsByteSwap() override;
  bool CanPurge(int32_t mode) override;
  void Restore() override;
  // Copies from the set's bytes and calls the routine before it returns.
  int32_t ReadPartialAsync(void* buffer, int32_t offset, int32_t length, XPartialReadProc routine,
                           void* userData) override;

  XResourceSet* GetSet() const { return m_set; }
  int32_t GetIndex() const { return m_index; }

 protected:
  void OnFirstLock(int32_t flag) override;
  void OnLastUnlock() override;

 private:
  friend class XResourceSet;
  XResourceSet* m_set;  // null once the set has gone
  int32_t m_index;
};
