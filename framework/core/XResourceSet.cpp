/*
 * Serves the members of a set out of the one resource that holds them all. Building a set loads
 * that resource, swaps its header when needed, checks it and copies the member ids into an index
 * that stays when the bytes go. Later queries search the index first, then read size and offset
 * from the locked data, loading it again if it was let go. Member refs own no bytes: they pass
 * locks, loads and purge questions to the set, which clears their pointer to it when it is
 * destroyed.
 */
#include "framework/core/XResourceSet.h"

#include <algorithm>
#include <cstring>

#include "framework/core/XByteOrder.h"
#include "framework/core/XLockable.h"
#include "framework/core/XResourceMgr.h"
#include "platform/Exceptions.h"
#include "platform/Trace.h"

namespace {

constexpr XResType kImageSet = XMakeResType("IMG#");
constexpr XResType kWaveSet = XMakeResType("WAV#");
constexpr XResType kImaSet = XMakeResType("IMA#");

// Copies instead of casting, so the address need not be aligned. The number must already be in
// host order.
uint32_t Read32(const uint8_t* p) {
  uint32_t v;
  std::memcpy(&v, p, 4);
  return v;
}

[[noreturn]] void ThrowBadSet(XResType type, XResId id, const char* what) {
  XTrace("XWarning", "Resource set %s %d is damaged: %s\n", XResTypeChars(type).c_str(), id, what);
  throw CResourceException("the resource set '" + XResTypeChars(type) + "' " + std::to_string(id) +
                           " is damaged: " + what);
}

}  // namespace

XResType XResourceSet::MemberTypeOf(XResType setType) {
  switch (setType) {
    case kImageSet:
      return XMakeResType("IMG ");
    case kWaveSet:
      return XMakeResType("WAVE");
    case kImaSet:
      return XMakeResType("IMA ");
    default:
      return setType;
  }
}

XResourceSet::XResourceSet(XResType setType, XResId setId)
    : XResourceFetcher(setType), m_setType(setType), m_setId(setId) {
  // A virtual call made during construction runs this class's own BuildIndex, even when a subclass
  // overrides it.
  BuildIndex();
}

XResourceSet::~XResourceSet() {
  // Member refs held elsewhere outlive the set: they answer no data now.
  for (XSetResourceRef* ref : m_refs) ref->m_set = nullptr;
}

// ---- the data

void XResourceSet::LoadData() {
  if (!m_resource) {
    m_resource.reset(NewResource(m_setType, m_setId));
    // Origin and byte order are noted here because GetFetcher and NeedsByteSwap must still answer
    // after ReleaseData has dropped the resource.
    m_origin = m_resource->GetFetcher();
    m_needsSwap = m_resource->NeedsByteSwap();
  }
  // Bytes already present count as swapped; a second pass would turn their numbers round again.
  if (m_resource->IsLoaded()) return;
  m_resource->Restore();
  try {
    // This lock ends with the try block, before the handler below runs, since Unload refuses a
    // locked resource.
    XLockGuard lock(*m_resource);
    if (m_resource->NeedsByteSwap()) {
      auto* data = static_cast<uint8_t*>(m_resource->GetData());
      const int32_t size = m_resource->GetSize();
      // The count first: it says how much of the table there is to swap.
      if (size >= 4) SwapBytes32InPlace(data);
      const uint64_t count = size >= 4 ? Read32(data) : 0;
      // An entry takes 12 bytes: a set of 100 bytes has room for (100 - 4) / 12 = 8. A larger
      // count leaves the table unswapped, and CheckLoadedData then rejects the set.
      if (size >= 4 && count <= uint64_t(size - 4) / 12) {
        for (uint64_t i = 0; i < count * 3; ++i) SwapBytes32InPlace(data + 4 + 4 * i);
      }
    }
    CheckLoadedData();
  } catch (const CException&) {
    // Bytes that failed their check must not pass for checked ones later.
    m_resource->Unload();
    throw;
  }
}

// Needs the data locked and its header in host order.
void XResourceSet::CheckLoadedData() {
  const auto* data = static_cast<const uint8_t*>(m_resource->GetData());
  const int64_t size = m_resource->GetSize();
  if (!data || size < 4) ThrowBadSet(m_setType, m_setId, "no count");
  const uint64_t count = Read32(data);
  if (count > uint64_t(size - 4) / 12) ThrowBadSet(m_setType, m_setId, "the member table is cut short");
  for (uint64_t i = 0; i < count; ++i) {
    const uint8_t* e = data + 4 + 12 * i;
    const uint64_t memberSize = Read32(e + 4);
    const uint64_t offset = Read32(e + 8);
    // Both numbers are 64 bits wide here, so the sum cannot wrap: 0xFFFFFFF0 + 0x20 stays larger
    // than the size.
    if (offset + memberSize > uint64_t(size))
      ThrowBadSet(m_setType, m_setId, "a member lies outside the set");
  }
}

int32_t XResourceSet::ReleaseData() {
  if (!m_resource || m_openCount != 0 || m_resource->IsLocked()) return 0;
  // Asked before the reset, which lets the resource go. The index stays, and the next LoadData
  // fetches the resource anew.
  const int32_t size = m_resource->GetPurgeSize();
  m_resource.reset();
  return size;
}

void XResourceSet::LockData() {
  LoadData();
  m_resource->Lock();
}

void XResourceSet::UnlockData() {
  if (m_resource) m_resource->Unlock();
}

bool XResourceSet::IsDataLocked() {
  return m_resource && m_resource->IsLocked();
}

bool XResourceSet::IsDataLoaded() {
  return m_resource && m_resource->IsLoaded();
}

bool XResourceSet::CanPurgeData(int32_t mode) {
  return m_resource ? m_resource->CanPurge(mode) : true;
}

bool XResourceSet::NeedsByteSwap() {
  return m_resource ? m_resource->NeedsByteSwap() : m_needsSwap;
}

XResourceFetcher* XResourceSet::GetFetcher() {
  return m_resource ? m_resource->GetFetcher() : m_origin;
}

// ---- the members

void XResourceSet::BuildIndex() {
  LoadData();
  XLockGuard lock(*m_resource);
  // Checked again here: the bytes may have been loaded by an earlier set.
  CheckLoadedData();
  const auto* data = static_cast<const uint8_t*>(m_resource->GetData());
  const uint32_t count = Read32(data);
  const XResType memberType = MemberTypeOf(m_setType);
  std::vector<Member> members;
  members.reserve(count);
  for (uint32_t i = 0; i < count; ++i) members.push_back({memberType, XResId(Read32(data + 4 + 12 * i))});
  // The new index is built aside and swapped in last, so an exception on the way leaves the old
  // one whole.
  m_members.swap(members);
}

// The caller holds the lock and has checked the index. Entries follow the 4-byte count, so entry 2
// starts at 4 + 24 = 28.
XResourceSet::Entry XResourceSet::EntryAt(int32_t index) {
  const auto* e = static_cast<const uint8_t*>(m_resource->GetData()) + 4 + 12 * size_t(index);
  return {Read32(e), Read32(e + 4), Read32(e + 8)};
}

// Searches the index only, so it works while the data is let go. When an id occurs twice the first
// entry wins.
int32_t XResourceSet::FindMember(XResType type, XResId id) {
  const auto it = std::find_if(m_members.begin(), m_members.end(),
                               [&](const Member& m) { return m.type == type && m.id == id; });
  return it == m_members.end() ? -1 : int32_t(it - m_members.begin());
}

int32_t XResourceSet::LocateMember(XResType type, XResId id, int32_t* size, int32_t* offset) {
  const int32_t index = FindMember(type, id);
  // The index alone answers when neither size nor offset is wanted, which spares a load.
  if (index < 0 || (!size && !offset)) return index;
  LoadData();
  XLockGuard lock(*m_resource);
  const Entry e = EntryAt(index);
  if (size) *size = int32_t(e.size);
  if (offset) *offset = int32_t(e.offset);
  return index;
}

void* XResourceSet::GetMemberData(int32_t index) {
  if (index < 0 || index >= GetMemberCount()) return nullptr;
  LoadData();
  // Covers only the lookup. The returned pointer relies on a lock the caller holds, such as the
  // one a member ref takes in OnFirstLock.
  XLockGuard lock(*m_resource);
  return static_cast<uint8_t*>(m_resource->GetData()) + EntryAt(index).offset;
}

int32_t XResourceSet::GetMemberSize(int32_t index) {
  if (index < 0 || index >= GetMemberCount()) return 0;
  LoadData();
  XLockGuard lock(*m_resource);
  return int32_t(EntryAt(index).size);
}

void XResourceSet::AddMemberRef() {
  // Loading comes before counting, so a load that throws leaves the count unchanged.
  if (m_memberRefCount == 0) LoadData();
  ++m_memberRefCount;
}

void XResourceSet::RemoveMemberRef() {
  --m_memberRefCount;
}

void XResourceSet::ForgetRef(XSetResourceRef* ref) {
  const auto it = std::find(m_refs.begin(), m_refs.end(), ref);
  if (it != m_refs.end()) m_refs.erase(it);
}

// ---- the chain

void XResourceSet::AddToChain() {
  AddReference();
  AddResourceFetcher(this);
}

void XResourceSet::RemoveFromChain() {
  // Kept alive for the call: the chain's reference may be the last but one.
  AddReference();
  RemoveResourceFetcher(this);
  DumpResourceCache();
  // This may be the last reference, so nothing of the set may be touched after it.
  RemoveReference();
}

void XResourceSet::OpenInChain() {
  // Opens nest: after three opens the third close takes the set out of the chain, and the calls
  // between only count.
  if (++m_openCount == 1) AddToChain();
}

void XResourceSet::CloseInChain() {
  if (m_openCount <= 0) return;
  if (--m_openCount == 0) RemoveFromChain();
}

bool XResourceSet::Has(XResType type, XResId id) {
  return FindMember(type, id) >= 0;
}

int32_t XResourceSet::GetSize(XResType type, XResId id) {
  int32_t size = 0;
  if (LocateMember(type, id, &size, nullptr) < 0) throw CResourceException();
  return size;
}

// Copies the whole member, so the buffer must have room for GetSize bytes.
void XResourceSet::Read(XResType type, XResId id, void* buffer) {
  const int32_t index = FindMember(type, id);
  if (index < 0) throw CResourceException();
  LoadData();
  XLockGuard lock(*m_resource);
  const Entry e = EntryAt(index);
  if (e.size > 0) std::memcpy(buffer, static_cast<const uint8_t*>(m_resource->GetData()) + e.offset, e.size);
}

XResourceRef* XResourceSet::Load(XResType type, XResId id) {
  const int32_t index = FindMember(type, id);
  if (index < 0) throw CResourceException();
  return new XSetResourceRef(this, index);
}

// ---- member refs

XSetResourceRef::XSetResourceRef(XResourceSet* set, int32_t index) : m_set(set), m_index(index) {
  m_set->AddMemberRef();
  try {
    m_set->m_refs.push_back(this);
  } catch (...) {
    // The destructor does not run when a constructor throws, so the count is given back here.
    m_set->RemoveMemberRef();
    throw;
  }
  SetPurgeLevel(kPurgeLevel);
}

XSetResourceRef::~XSetResourceRef() {
  if (!m_set) return;
  m_set->RemoveMemberRef();
  m_set->ForgetRef(this);
}

void* XSetResourceRef::GetData() {
  return m_set ? m_set->GetMemberData(m_index) : nullptr;
}

int32_t XSetResourceRef::GetSize() {
  return m_set ? m_set->GetMemberSize(m_index) : 0;
}

bool XSetResourceRef::IsLoaded() {
  return m_set && m_set->IsDataLoaded();
}

// Lets go of the whole set's bytes, the other members' included. A 0 from ReleaseData means that
// nothing was released, because the set is open, locked or already without its resource, and
// becomes kUnloadRefused.
int32_t XSetResourceRef::Unload() {
  if (!m_set) return 0;
  const int32_t released = m_set->ReleaseData();
  return released ? released : kUnloadRefused;
}

bool XSetResourceRef::NeedsByteSwap() {
  return m_set && m_set->NeedsByteSwap();
}

bool XSetResourceRef::CanPurge(int32_t mode) {
  return m_set ? m_set->CanPurgeData(mode) : true;
}

void XSetResourceRef::Restore() {
  // Loaded first, so that the base class's Restore does not run when the load throws.
  if (m_set && !m_set->IsDataLoaded()) m_set->LoadData();
  XResourceRef::Restore();
}

// The first lock of a member ref takes one lock on the set's data and its last unlock gives it
// back, so the data stays locked while any member is.
void XSetResourceRef::OnFirstLock(int32_t flag) {
  XResourceRef::OnFirstLock(flag);
  if (m_set) m_set->LockData();
}

void XSetResourceRef::OnLastUnlock() {
  if (m_set) m_set->UnlockData();
}

int32_t XSetResourceRef::ReadPartialAsync(void* buffer, int32_t offset, int32_t length,
                                          XPartialReadProc routine, void* userData) {
  int32_t n = 0;
  try {
    XLockGuard lock(*this);
    const int32_t size = GetSize();
    // An offset outside the member is no error: the routine gets 0 and so does the caller. The
    // same happens once the set has gone, as the size is then 0.
    if (offset >= 0 && offset < size) {
      // With size 100, offset 90 and length 50 this gives 10; a negative length gives 0.
      n = std::min(std::max(length, 0), size - offset);
      if (n > 0) std::memcpy(buffer, static_cast<const uint8_t*>(GetData()) + offset, size_t(n));
    }
  } catch (const CException&) {
    if (routine) routine(buffer, 0, userData);
    return 1;
  }
  // Called outside the try block and after the lock has ended, so an exception from the routine is
  // not taken for a failed read and the routine is not called twice.
  if (routine) routine(buffer, n, userData);
  return 0;
}
