/*
 * Checks the reference accounting of the fetcher's cache on a memory fetcher with three PCX
 * resources. A raw ref from GetResourceRef is held by the cache alone, while wrapping it in an
 * XResource adds a second holder. The tests switch between the two and compare counts, evictions
 * and loads.
 */
#include "framework/core/XResourceFetcher.h"

#include <string>

#include "framework/core/TestResources.h"
#include "framework/core/XMemoryManager.h"
#include "framework/core/XResource.h"
#include "platform/Trace.h"

namespace {

class FetcherCache : public ResourceTest {
 protected:
  void SetUp() override {
    fetcher = new kit::MemoryFetcher;
    // The pattern starts with the id, so reading one byte tells which resource was loaded.
    for (XResId id = 1; id <= 3; ++id) fetcher->Add(kPCX, id, Pattern(10, uint8_t(id)));
  }
  void TearDown() override {
    if (fetcher) fetcher->RemoveReference();
    ResourceTest::TearDown();
  }
  kit::MemoryFetcher* fetcher = nullptr;
};

TEST_F(FetcherCache, SecondRequestAnswersTheCachedRefWithoutLoading) {
  XResourceRef* first = fetcher->GetResourceRef(kPCX, 1);
  XResourceRef* second = fetcher->GetResourceRef(kPCX, 1);
  EXPECT_EQ(first, second);
  EXPECT_EQ(fetcher->CountLoads(), 1);
  EXPECT_EQ(first->GetReferenceCount(), 1);  // the cache's only
  EXPECT_NE(fetcher->GetResourceRef(kPCX, 2), first);
  // Id 9 was not added, and its failed load leaves no entry, so ids 1 and 2 make the count 2.
  EXPECT_THROW(fetcher->GetResourceRef(kPCX, 9), CResourceException);
  EXPECT_EQ(fetcher->CountCachedRefs(), 2);
}

TEST_F(FetcherCache, PurgedRefsHeldOnlyByTheCacheGoAtTheNextAddition) {
  XResourceRef* purged = fetcher->GetResourceRef(kPCX, 1);
  XResourceRef* inMemory = fetcher->GetResourceRef(kPCX, 2);
  {
    XResource a(purged), b(inMemory);
    // Locking brings in the bytes of both. At the end of the block the locks go before the
    // handles, and each count is back to 1.
    XLockGuard la(a), lb(b);
  }
  purged->Purge();
  ASSERT_TRUE(purged->IsPurged());
  EXPECT_FALSE(purged->IsLoaded());
  EXPECT_TRUE(inMemory->IsLoaded());

  // Both older refs are held by the cache alone, but only id 1 is purged. It goes, id 2 stays and
  // id 3 comes in: 2 - 1 + 1 = 2.
  fetcher->GetResourceRef(kPCX, 3);
  EXPECT_EQ(fetcher->FindCachedRef(kPCX, 1), nullptr);
  EXPECT_EQ(fetcher->FindCachedRef(kPCX, 2), inMemory);
  EXPECT_EQ(fetcher->CountCachedRefs(), 2);
}

TEST_F(FetcherCache, PurgedRefStillHeldByAHandleStaysCached) {
  XResource handle(fetcher->GetResourceRef(kPCX, 1));
  handle.GetRef()->Purge();
  // The handle makes the count 2, so this addition passes over the ref although it is purged.
  fetcher->GetResourceRef(kPCX, 2);
  EXPECT_EQ(fetcher->FindCachedRef(kPCX, 1), handle.GetRef());
  // Locking a purged ref reads it again.
  XLockGuard lock(handle);
  EXPECT_EQ(static_cast<const uint8_t*>(handle.GetData())[0], 1);
}

TEST_F(FetcherCache, UnCacheDropsTheCachesReferenceOnly) {
  XResource handle(fetcher->GetResourceRef(kPCX, 1));
  XResourceRef* ref = handle.GetRef();
  EXPECT_EQ(ref->GetReferenceCount(), 2);
  fetcher->UnCache(ref);
  EXPECT_EQ(fetcher->CountCachedRefs(), 0);
  EXPECT_EQ(ref->GetReferenceCount(), 1);
  platform::TraceCapture trace;
  // With no entry left, the second call must not take the handle's reference.
  fetcher->UnCache(ref);
  EXPECT_TRUE(trace.Contains("XResourceFetcher::UnCache() resource not in cache!"));
  EXPECT_EQ(ref->GetReferenceCount(), 1);
  // A new request loads a fresh ref.
  EXPECT_NE(fetcher->GetResourceRef(kPCX, 1), ref);
}

TEST_F(FetcherCache, DumpKeepsRefsThatHandlesHold) {
  XResource held(fetcher->GetResourceRef(kPCX, 1));
  fetcher->GetResourceRef(kPCX, 2);
  platform::TraceCapture trace;
  fetcher->DumpResourceCache();
  EXPECT_EQ(fetcher->CountCachedRefs(), 1);
  // Two spaces follow PCX: the type's own fourth character and the separator.
  EXPECT_TRUE(trace.Contains("XResourceFetcher::DumpResourceCache(): resource PCX  1 still refcounted"));
}

// The hooks are plain function pointers, so their lambdas cannot capture and reach the test's
// vector through this global.
std::vector<std::string>* g_order;

TEST_F(FetcherCache, EndRunsTheSweepsInOrderThenReleasesTheCache) {
  std::vector<std::string> order;
  g_order = &order;
  // Set in a different order from the enum, to show that the order of setting does not matter.
  XSetFetcherSweepHook(XFetcherSweep::sets, [](XResourceFetcher*) { g_order->push_back("sets"); });
  XSetFetcherSweepHook(XFetcherSweep::sprites, [](XResourceFetcher*) { g_order->push_back("sprites"); });
  XSetFetcherSweepHook(XFetcherSweep::sounds, [](XResourceFetcher* f) {
    // The cache is still whole while the sweeps run.
    g_order->push_back("sounds " + std::to_string(f->CountCachedRefs()));
  });
  fetcher->GetResourceRef(kPCX, 1);
  XResource survivor(fetcher->GetResourceRef(kPCX, 2));
  EXPECT_EQ(survivor.GetFetcher(), fetcher);
  fetcher->RemoveReference();
  // Tells TearDown that the fetcher's reference has already been dropped.
  fetcher = nullptr;
  EXPECT_EQ(order, (std::vector<std::string>{"sounds 2", "sprites", "sets"}));
  // The handle keeps its ref and its bytes; the fetcher is gone.
  EXPECT_EQ(survivor.GetRef()->GetReferenceCount(), 1);
  EXPECT_EQ(survivor.GetFetcher(), nullptr);
  XLockGuard lock(survivor);
  EXPECT_EQ(static_cast<const uint8_t*>(survivor.GetData())[0], 2);
}

TEST_F(FetcherCache, TagsDefaultToTheSubclasssOwn) {
  EXPECT_EQ(fetcher->GetTag(), kit::MemoryFetcher::kDefaultTag);
  fetcher->SetTag(XMakeResType("qmzF"));
  EXPECT_EQ(fetcher->GetTag(), XMakeResType("qmzF"));
}

}  // namespace
