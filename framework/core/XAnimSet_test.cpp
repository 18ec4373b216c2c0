#include "framework/core/XAnimSet.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <vector>

#include "content/kit/MemoryFetcher.h"
#include "content/kit/SetWriter.h"
#include "framework/core/TestResources.h"
#include "framework/core/XLockable.h"
#include "framework/core/XResource.h"
#include "framework/core/XResourceMgr.h"
#include "platform/Exceptions.h"

namespace {

constexpr XResType kImageSet = XMakeResType("IMG#");
constexpr XResType kWaveSet = XMakeResType("WAV#");
constexpr XResType kImage = XMakeResType("IMG ");

// The sprite code as sets see it: a member is ready once it has been
// acquired; acquiring loads it through the chain like a sprite would.
class FakeSprites : public XSetMemberService {
 public:
  struct Member {
    std::unique_ptr<XResource> resource;
    kit::Bytes bytes;
    int held = 0;  // acquisitions not yet released
  };

  FakeSprites() { XInstallSpriteSetService(this); }
  ~FakeSprites() override { XInstallSpriteSetService(nullptr); }

  bool IsMemberReady(XResType, XResId id) override { return members.count(id) > 0; }
  void PreloadMember(XResType, XResId) override {}
  void AcquireMember(XResType type, XResId id) override {
    chainLengths.push_back(CountResourceFetchers());
    Member& m = members[id];
    if (!m.resource) {
      m.resource = std::make_unique<XResource>(type, id);
      XLockGuard lock(*m.resource);
      const auto* p = static_cast<const uint8_t*>(m.resource->GetData());
      m.bytes.assign(p, p + m.resource->GetSize());
    }
    ++m.held;
  }
  void ReleaseMember(XResType, XResId id) override { --members[id].held; }

  std::map<XResId, Member> members;
  std::vector<int32_t> chainLengths;  // the chain's length at each acquisition
};

class ResourceSets : public ResourceTest {
 protected:
  void SetUp() override {
    fetcher = new kit::MemoryFetcher();
    AddResourceFetcher(fetcher);
    fetcher->Add(kImageSet, 5, kit::BuildResourceSet(members));
  }
  void TearDown() override {
    DeleteUnusedSets();
    ResourceTest::TearDown();
  }

  std::vector<kit::SetMember> members{{10, Pattern(30, 1)}, {11, Pattern(7, 2)}, {12, {}}};
  kit::MemoryFetcher* fetcher = nullptr;
  FakeSprites sprites;
};

TEST_F(ResourceSets, PreloadLoadsTheMembersFromTheSetInTheChain) {
  XAnimSet handle(kImageSet, 5);
  XAnimSetRef* set = handle.GetSet();
  EXPECT_EQ(set->GetMemberCount(), 3);
  handle.Preload(false);
  for (const kit::SetMember& m : members) EXPECT_EQ(sprites.members[m.id].bytes, m.bytes) << m.id;
  // They were loaded while the set stood at the head of the chain; it has
  // left it since, and let go of its raw data.
  EXPECT_EQ(sprites.chainLengths, (std::vector<int32_t>{2, 2, 2}));
  EXPECT_EQ(CountResourceFetchers(), 1);
  EXPECT_FALSE(set->IsDataLoaded());
  EXPECT_FALSE(ResourceExists(kImage, 10));
  // Without keep, nothing stays held.
  for (auto& [id, m] : sprites.members) EXPECT_EQ(m.held, 0) << id;
  EXPECT_FALSE(handle.IsMarked(0));
}

TEST_F(ResourceSets, ASetWhoseMembersAreAllReadyStaysOutOfTheChain) {
  XAnimSet first(kImageSet, 5);
  first.Preload(false);
  sprites.chainLengths.clear();
  XAnimSet second(kImageSet, 5);
  EXPECT_EQ(second.GetSet(), first.GetSet());
  second.Preload(true);
  EXPECT_EQ(sprites.chainLengths, (std::vector<int32_t>{1, 1, 1}));
}

TEST_F(ResourceSets, TwoHandlesKeepTheirOwnMarks) {
  XAnimSet a(kImageSet, 5);
  XAnimSet b(kImageSet, 5);
  a.Preload(true);
  b.Preload(true);
  EXPECT_EQ(sprites.members[11].held, 2);
  a.Release();
  EXPECT_EQ(sprites.members[11].held, 1);
  EXPECT_FALSE(a.IsMarked(1));
  EXPECT_TRUE(b.IsMarked(1));
  b.AcquireAll();  // all marked already: nothing more
  EXPECT_EQ(sprites.members[11].held, 1);
  {
    XAnimSet c(kImageSet, 5);
    c.AcquireAll();
    EXPECT_EQ(sprites.members[11].held, 2);
  }  // a handle's end releases what it holds
  EXPECT_EQ(sprites.members[11].held, 1);
  EXPECT_EQ(a.GetSet()->GetHandleCount(), 2);
}

TEST_F(ResourceSets, DataInTheChainOrLockedIsKept) {
  XAnimSet handle(kImageSet, 5);
  XAnimSetRef* set = handle.GetSet();
  set->LoadData();
  set->OpenInChain();
  EXPECT_EQ(set->ReleaseData(), 0);
  EXPECT_TRUE(set->IsDataLoaded());
  set->CloseInChain();  // leaving the chain lets it go
  EXPECT_FALSE(set->IsDataLoaded());

  set->LockData();
  EXPECT_EQ(set->ReleaseData(), 0);
  EXPECT_TRUE(set->IsDataLoaded());
  set->UnlockData();
  EXPECT_GT(set->ReleaseData(), 0);
  EXPECT_FALSE(set->IsDataLoaded());
}

TEST_F(ResourceSets, MembersOutOfRangeHaveNoDataAndUnknownOnesRaise) {
  XAnimSet handle(kImageSet, 5);
  XAnimSetRef* set = handle.GetSet();
  EXPECT_EQ(set->GetMemberData(3), nullptr);
  EXPECT_EQ(set->GetMemberData(-1), nullptr);
  EXPECT_EQ(set->GetMemberSize(3), 0);
  EXPECT_EQ(set->GetMemberSize(1), 7);
  EXPECT_EQ(set->FindMember(kImage, 13), -1);
  EXPECT_EQ(set->FindMember(kImageSet, 10), -1);  // members answer under the member type
  EXPECT_FALSE(set->Has(kImage, 13));
  EXPECT_THROW(set->GetSize(kImage, 13), CResourceException);
  uint8_t buffer[64];
  EXPECT_THROW(set->Read(kImage, 13, buffer), CResourceException);
  EXPECT_THROW(set->Load(kImage, 13), CResourceException);
  set->Read(kImage, 11, buffer);
  EXPECT_EQ(kit::Bytes(buffer, buffer + 7), Pattern(7, 2));
  int32_t size = 0, offset = 0;
  EXPECT_EQ(set->LocateMember(kImage, 11, &size, &offset), 1);
  EXPECT_EQ(size, 7);
  EXPECT_EQ(offset, 4 + 36 + 30);
}

TEST_F(ResourceSets, UnknownAndMissingSetsAreRefused) {
  EXPECT_THROW(XAnimSet(XMakeResType("PCX#"), 5), CNotSupportedException);
  EXPECT_THROW(XAnimSet(kImageSet, 99), CResourceException);
  EXPECT_EQ(XAnimSetRef::CountSets(), 0);
}

TEST_F(ResourceSets, DamagedSetsAreRefusedBeforeAnyMemberIsRead) {
  kit::Bytes tooMany = kit::BuildResourceSet(members);
  tooMany[0] = 4;  // four entries in a table of three
  kit::Bytes outside = kit::BuildResourceSet(members);
  outside[8 + 12] = 200;  // member 1's size runs past the end
  kit::Bytes farOffset = kit::BuildResourceSet(members);
  farOffset[12 + 12 + 3] = 0x80;  // member 1's offset
  kit::Bytes wrapping = kit::BuildResourceSet(members);
  for (int i = 0; i < 4; ++i) wrapping[8 + 12 + size_t(i)] = 0xFF;  // size + offset wraps 32 bits
  const std::vector<kit::Bytes> damaged = {{},        {1, 0},  {0xFF, 0xFF, 0xFF, 0xFF}, tooMany, outside,
                                           farOffset, wrapping};
  for (size_t i = 0; i < damaged.size(); ++i) {
    fetcher->Add(kImageSet, 50 + XResId(i), damaged[i]);
    EXPECT_THROW(XAnimSet(kImageSet, 50 + XResId(i)), CResourceException) << i;
  }
  EXPECT_EQ(XAnimSetRef::CountSets(), 0);
  // An empty set is fine.
  fetcher->Add(kImageSet, 60, kit::BuildResourceSet({}));
  XAnimSet empty(kImageSet, 60);
  empty.Preload(false);
  EXPECT_EQ(empty.GetSet()->GetMemberCount(), 0);
}

TEST_F(ResourceSets, ABigEndianSetIsSwappedOncePerLoad) {
  auto* big = new kit::MemoryFetcher(true);
  AddResourceFetcher(big);
  big->Add(kWaveSet, 7,
           kit::BuildResourceSet({{300, Pattern(5, 9)}, {-2, Pattern(0x1234, 3)}}, kit::ByteOrder::big));
  XAnimSet handle(kWaveSet, 7);
  XAnimSetRef* set = handle.GetSet();
  const auto check = [&] {
    EXPECT_EQ(set->GetMemberId(0), 300);
    EXPECT_EQ(set->GetMemberId(1), -2);
    EXPECT_EQ(set->GetMemberSize(1), 0x1234);
    set->LockData();
    const auto* bytes = static_cast<const uint8_t*>(set->GetMemberData(0));
    EXPECT_EQ(kit::Bytes(bytes, bytes + 5), Pattern(5, 9));  // members' bytes as stored
    set->UnlockData();
  };
  check();
  EXPECT_TRUE(set->NeedsByteSwap());
  set->ReleaseData();  // the cache keeps the swapped bytes
  check();
  set->ReleaseData();
  big->DumpResourceCache();  // now they load afresh
  check();
  EXPECT_TRUE(set->NeedsByteSwap());
}

TEST_F(ResourceSets, UnusedSetsGoAndAFetchersEndTakesItsSets) {
  {
    XAnimSet handle(kImageSet, 5);
    handle.Preload(false);
    DeleteUnusedSets();
    EXPECT_EQ(XAnimSetRef::CountSets(), 1);  // held by a handle
  }
  EXPECT_EQ(XAnimSetRef::CountSets(), 1);  // handles gone: it stays until swept
  DeleteUnusedSets();
  EXPECT_EQ(XAnimSetRef::CountSets(), 0);

  // A set that has let go of its data is still known as its fetcher's.
  {
    XAnimSet handle(kImageSet, 5);
    handle.Preload(false);
    EXPECT_FALSE(handle.GetSet()->IsDataLoaded());
  }
  auto* other = new kit::MemoryFetcher();
  AddResourceFetcher(other);
  DeleteSetsOfFetcher(other);
  EXPECT_EQ(XAnimSetRef::CountSets(), 1);
  RemoveResourceFetcher(fetcher);
  fetcher = nullptr;
  EXPECT_EQ(XAnimSetRef::CountSets(), 0);
  // A member object that outlived its set reads as empty, not as freed memory.
  XResourceRef* member = sprites.members[10].resource->GetRef();
  EXPECT_EQ(member->GetSize(), 0);
  EXPECT_FALSE(member->IsLoaded());
}

TEST_F(ResourceSets, MemberRefsLockTheSetsDataAndReadPartially) {
  XAnimSet handle(kImageSet, 5);
  XAnimSetRef* set = handle.GetSet();
  set->OpenInChain();
  {
    XResource member(kImage, 10);
    EXPECT_EQ(set->GetMemberRefCount(), 1);
    {
      XLockGuard lock(member);
      EXPECT_TRUE(set->IsDataLocked());
      EXPECT_EQ(member.GetSize(), 30);
    }
    EXPECT_FALSE(set->IsDataLocked());
    uint8_t part[10] = {};
    int32_t got = -1;
    member.ReadPartialAsync(
        part, 25, 10, [](void*, int32_t count, void* user) { *static_cast<int32_t*>(user) = count; }, &got);
    EXPECT_EQ(got, 5);
    const kit::Bytes whole = Pattern(30, 1);
    EXPECT_EQ(kit::Bytes(part, part + 5), kit::Bytes(whole.begin() + 25, whole.end()));
  }
  set->CloseInChain();
  EXPECT_EQ(set->GetMemberRefCount(), 0);  // the set's cache let its ref go
}

}  // namespace
