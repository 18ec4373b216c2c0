/*
 * Shares sets of animations between handles: a process-wide map finds the set for a type and id,
 * and a new one is made only when there is none. Members are acquired and released through an
 * installed sprite or sound service. Each handle owns one mark per member, set once the member is
 * acquired and cleared on release, and passes these marks to the set for every operation. Sets
 * without handles or open counts can be swept, either for one fetcher or all together.
 */
#include "framework/core/XAnimSet.h"

#include <atomic>

#include "framework/core/XResourceHooks.h"
#include "framework/core/XSortedList.h"
#include "platform/Exceptions.h"
#include "platform/Trace.h"

namespace {

constexpr XResType kImageSet = XMakeResType("IMG#");
constexpr XResType kWaveSet = XMakeResType("WAV#");
constexpr XResType kImaSet = XMakeResType("IMA#");

struct ISRKey {
  XResType type;
  XResId id;
};

struct ISRKeyOrder {
  static int Compare(const ISRKey& a, const ISRKey& b) { return XCompareResKeys(a.type, a.id, b.type, b.id); }
};

// The map holds no reference: every set enters it when made and leaves it
// when it goes.
XMap<ISRKey, XAnimSetRef*, ISRKeyOrder>& SetMap() {
  // Never deleted, so it is still there for sets that are destroyed during program exit.
  static auto* map = new XMap<ISRKey, XAnimSetRef*, ISRKeyOrder>;
  return *map;
}

// Null until installed; the set code checks for that at each use.
XSetMemberService* g_spriteService = nullptr;
XSetMemberService* g_soundService = nullptr;

template <typename Wanted>
void DeleteSets(Wanted wanted) {
  // Collected first: each deletion takes its set out of the map.
  std::vector<XAnimSetRef*> doomed;
  auto& map = SetMap();
  for (ZRBNode* node = map.First(); node;) {
    // GetNext also moves node on, which is why the loop has no step of its own.
    XAnimSetRef* set = map.GetNext(node).value;
    // Sets that are open or have handles are passed over, since a handle keeps a plain pointer to
    // its set.
    if (set->GetOpenCount() == 0 && set->GetHandleCount() == 0 && wanted(set)) doomed.push_back(set);
  }
  for (XAnimSetRef* set : doomed) set->RemoveReference();
}

void SweepSetsOfFetcher(XResourceFetcher* fetcher) {
  DeleteSetsOfFetcher(fetcher);
}

}  // namespace

void XInstallSpriteSetService(XSetMemberService* service) {
  g_spriteService = service;
}

void XInstallSoundSetService(XSetMemberService* service) {
  g_soundService = service;
}

// ---- the sets of animations

XAnimSetRef::XAnimSetRef(XResType setType, XResId setId) : XResourceSet(setType, setId) {
  // A fetcher's end deletes the sets made from it.
  XSetFetcherSweepHook(XFetcherSweep::sets, &SweepSetsOfFetcher);
  SetMap().Insert(ISRKey{setType, setId}, this);
}

XAnimSetRef::~XAnimSetRef() {
  auto& map = SetMap();
  XAnimSetRef** entry = map.Lookup({GetSetType(), GetSetId()});
  // The entry goes only if it is this set's own; another set under the same key stays findable.
  if (entry && *entry == this) map.RemoveKey({GetSetType(), GetSetId()});
}

XAnimSetRef* XAnimSetRef::Find(XResType setType, XResId setId) {
  XAnimSetRef** entry = SetMap().Lookup({setType, setId});
  return entry ? *entry : nullptr;
}

int32_t XAnimSetRef::CountSets() {
  return SetMap().GetCount();
}

void XAnimSetRef::AcquireAll(std::vector<uint8_t>& marks) {
  for (int32_t i = 0; i < GetMemberCount(); ++i) {
    if (marks[size_t(i)]) continue;
    AcquireMember(GetMemberId(i));
    // Marked only after the acquire returned. If a member throws, the marks name exactly those
    // held, and ReleaseMarked can give them back.
    marks[size_t(i)] = 1;
  }
}

// Takes the ready members first and puts the set into the chain only if some are missing. With 5
// members of which 3 are ready, missing drops from 5 to 2, the chain is opened, and AcquireAll
// skips the 3 already marked. When keep is false, all marked members are released again at the
// end, including those marked by an earlier call.
void XAnimSetRef::Preload(std::vector<uint8_t>& marks, bool keep) {
  try {
    int32_t missing = GetMemberCount();
    for (int32_t i = 0; i < GetMemberCount(); ++i) {
      const XResId id = GetMemberId(i);
      if (!IsMemberReady(id)) continue;
      // Counted down before the mark is looked at, because a ready member is not missing even if
      // this handle already holds it.
      --missing;
      if (marks[size_t(i)]) continue;
      AcquireMember(id);
      marks[size_t(i)] = 1;
    }
    if (missing > 0) {
      // At the head of the chain the set answers for its members, so the
      // sprite and sound code loads them from the set's bytes.
      OpenInChain();
      try {
        AcquireAll(marks);
      } catch (...) {
        // On failure too the set must leave the chain, or it would go on answering for its
        // members. The rethrow then reaches the outer handler, which does the rest of the cleanup.
        CloseInChain();
        throw;
      }
      CloseInChain();
    }
    if (!keep) ReleaseMarked(marks);
    ReleaseData();
  } catch (...) {
    // With keep, members acquired before the failure stay marked, and the handle releases them
    // later.
    if (!keep) ReleaseMarked(marks);
    ReleaseData();
    throw;
  }
}

void XAnimSetRef::ReleaseMarked(std::vector<uint8_t>& marks) {
  for (int32_t i = 0; i < GetMemberCount(); ++i) {
    if (!marks[size_t(i)]) continue;
    // One member's failure does not stop the others from being released. Its mark is cleared as
    // well, so it is not tried again.
    try {
      ReleaseMember(GetMemberId(i));
    } catch (const CException&) {
      XTrace("XWarning", "XAnimSetRef::ReleaseMarked() - member %d could not be released\n", GetMemberId(i));
    }
    marks[size_t(i)] = 0;
  }
}

void XAnimSetRef::RemoveFromChain() {
  // Holds the set across the base call, so that it still exists for ReleaseData even if that call
  // gives up a reference.
  AddReference();
  XResourceSet::RemoveFromChain();
  ReleaseData();
  RemoveReference();
}

XSetMemberService* ZServiceSetRef::Service() const {
  return m_kind == Kind::sprites ? g_spriteService : g_soundService;
}

bool ZServiceSetRef::IsMemberReady(XResId id) {
  XSetMemberService* service = Service();
  // Without a service no member counts as ready, so Preload treats them all as missing.
  return service && service->IsMemberReady(MemberTypeOf(GetSetType()), id);
}

void ZServiceSetRef::PreloadMember(XResId id) {
  if (XSetMemberService* service = Service()) service->PreloadMember(MemberTypeOf(GetSetType()), id);
}

void ZServiceSetRef::ReleaseMember(XResId id) {
  XSetMemberService* service = Service();
  // A member that is not ready is not passed to the service.
  if (service && IsMemberReady(id)) service->ReleaseMember(MemberTypeOf(GetSetType()), id);
}

void ZServiceSetRef::AcquireMember(XResId id) {
  if (XSetMemberService* service = Service()) {
    service->AcquireMember(MemberTypeOf(GetSetType()), id);
    return;
  }
  // Returns normally, so the caller still marks the member; without a service, releasing it later
  // does nothing.
  XTrace("XWarning", "No sprite or sound code to acquire member %d of a set\n", id);
}

XSpriteSetRef::XSpriteSetRef(XResType setType, XResId setId)
    : ZServiceSetRef(setType, setId, Kind::sprites) {}

XSoundSetRef::XSoundSetRef(XResType setType, XResId setId) : ZServiceSetRef(setType, setId, Kind::sounds) {}

// ---- handles

namespace {

XAnimSetRef* FindOrMakeSet(XResType setType, XResId setId) {
  // An existing set is reused, so all handles for one key share its members and data.
  if (XAnimSetRef* set = XAnimSetRef::Find(setType, setId)) return set;
  if (setType == kImageSet) return new XSpriteSetRef(setType, setId);
  if (setType == kWaveSet || setType == kImaSet) return new XSoundSetRef(setType, setId);
  XTrace("XWarning", "XAnimSet::XAnimSet() - unknown set type\n");
  throw CNotSupportedException("the animation set's type is unknown");
}

}  // namespace

XAnimSet::XAnimSet(XResType setType, XResId setId) : m_set(FindOrMakeSet(setType, setId)) {
  try {
    m_marks.assign(size_t(m_set->GetMemberCount()), 0);
  } catch (...) {
    m_set->ReleaseData();
    throw CMemoryException();
  }
  // Comes last because a constructor that throws gets no destructor call, and RemoveHandle would
  // then never balance this.
  m_set->AddHandle();
}

XAnimSet::~XAnimSet() {
  // Members are released while the handle still counts, since a set without handles may be swept.
  Release();
  m_set->RemoveHandle();
}

void XAnimSet::Preload(bool keep) {
  m_set->Preload(m_marks, keep);
}

void XAnimSet::Release() {
  m_set->ReleaseMarked(m_marks);
}

void XAnimSet::AcquireAll() {
  m_set->AcquireAll(m_marks);
}

void XAnimSet::ReleaseData() {
  m_set->ReleaseData();
}

void DeleteSetsOfFetcher(XResourceFetcher* fetcher) {
  // A set of this fetcher that is still in use stays; DeleteSets filters those out.
  DeleteSets([fetcher](XAnimSetRef* set) { return set->GetFetcher() == fetcher; });
}

void DeleteUnusedSets() {
  // Accepts every set, leaving the check for use to DeleteSets.
  DeleteSets([](XAnimSetRef*) { return true; });
}
