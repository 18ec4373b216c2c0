/*
 * Checks lookup order, failure reports and ownership along the fetcher chain. Most tests use
 * fetchers that hold PCX 128 with a different byte each, so the byte read back tells which fetcher
 * answered. Messages are recorded through the hook instead of being shown.
 */
#include "framework/core/XResourceMgr.h"

#include <string>

#include "framework/core/TestResources.h"
#include "framework/core/XMemHandle.h"
#include "framework/core/XResource.h"
#include "framework/core/XResourceFetcher.h"
#include "platform/Trace.h"

namespace {

std::vector<std::string> g_shown;
void RecordMessage(const XString& text) {
  g_shown.emplace_back(text.c_str());
}

class ResourceChain : public ResourceTest {
 protected:
  void SetUp() override { g_shown.clear(); }

  // The chain takes over the reference made by the constructor, so the returned pointer is
  // borrowed and ends with the fetcher's removal.
  kit::MemoryFetcher* Add(uint8_t mark) {
    auto* f = new kit::MemoryFetcher;
    f->Add(kPCX, 128, {mark});
    AddResourceFetcher(f);
    return f;
  }
  static uint8_t FirstByte(XResType type, XResId id) {
    XResource r(type, id);
    // The bytes are valid only under the lock, so the byte is copied out before the guard and the
    // handle end.
    XLockGuard lock(r);
    return *static_cast<const uint8_t*>(r.GetData());
  }
};

TEST_F(ResourceChain, EmptyChainReportsTheMissingResourceThenThrows) {
  EXPECT_FALSE(ResourceExists(kPCX, 128));
  EXPECT_THROW(GetResourceSize(kPCX, 128), CResourceException);
  uint8_t buffer[4];
  EXPECT_THROW(ReadResource(kPCX, 128, buffer), CResourceException);
  // Without an application nobody is told, but the load still fails.
  EXPECT_THROW(LoadResourceRef(kPCX, 128), CResourceException);
  EXPECT_TRUE(g_shown.empty());

  XSetResourceMessageHook(&RecordMessage);
  EXPECT_THROW(XResource(kPCX, 128), CResourceException);
  // NewResource throws before delete is reached; the delete would free the handle if it did not.
  EXPECT_THROW(delete NewResource(kPCX, 128), CResourceException);
  ASSERT_EQ(g_shown.size(), 2u);
  // The type appears as a decimal number: 'PCX ' is 0x50435820, which is 1346590752.
  EXPECT_EQ(g_shown[0], "Unable to find or load a resource!\nID: 128, Type: 1346590752");
  // Only a failed load shows the message.
  EXPECT_THROW(GetResourceSize(kPCX, 128), CResourceException);
  EXPECT_EQ(g_shown.size(), 2u);
  // The values tell the formats apart: the type must print unsigned, not as -1, and the id must
  // keep its sign.
  EXPECT_EQ(MissingResourceMessage(0xFFFFFFFF, -5).c_str(),
            std::string("Unable to find or load a resource!\nID: -5, Type: 4294967295"));
}

TEST_F(ResourceChain, LastAddedFetcherAnswersFirst) {
  kit::MemoryFetcher* older = Add(1);
  kit::MemoryFetcher* newer = Add(2);
  EXPECT_EQ(CountResourceFetchers(), 2);
  EXPECT_EQ(GetResourceFetcher(0), newer);
  EXPECT_EQ(GetResourceFetcher(1), older);
  EXPECT_EQ(GetResourceFetcher(2), nullptr);
  EXPECT_EQ(GetResourceFetcher(-1), nullptr);
  EXPECT_EQ(FirstByte(kPCX, 128), 2);
  uint8_t byte = 0;
  ReadResource(kPCX, 128, &byte);
  EXPECT_EQ(byte, 2);

  RemoveResourceFetcher(newer);
  EXPECT_EQ(CountResourceFetchers(), 1);
  // With the newer fetcher gone, the older one's resource is no longer hidden.
  EXPECT_EQ(FirstByte(kPCX, 128), 1);
  EXPECT_EQ(GetResourceSize(kPCX, 128), 1);
}

TEST_F(ResourceChain, FetchersWithoutTheResourceAreNeverAskedForIt) {
  kit::MemoryFetcher* holder = Add(7);
  auto* other = new kit::MemoryFetcher;
  AddResourceFetcher(other);
  EXPECT_EQ(FirstByte(kPCX, 128), 7);
  // This fetcher is at the head and was asked first, but its Has ruled it out before any load.
  EXPECT_EQ(other->CountLoads(), 0);
  EXPECT_EQ(holder->CountLoads(), 1);
  EXPECT_TRUE(ResourceExists(kPCX, 128));
  EXPECT_FALSE(ResourceExists(kPCX, 129));
}

TEST_F(ResourceChain, RemovingAFetcherNotInTheChainChangesNothing) {
  Add(1);
  auto* stray = new kit::MemoryFetcher;
  platform::TraceCapture trace;
  RemoveResourceFetcher(stray);
  EXPECT_TRUE(trace.Contains("Attempt to remove a resource manager from the chain that isn't in the chain!"));
  EXPECT_EQ(CountResourceFetchers(), 1);
  // The chain did not take this fetcher, so the test still owns its reference.
  stray->RemoveReference();
}

TEST_F(ResourceChain, RemoveAllTakesTheOldestFirst) {
  std::vector<kit::MemoryFetcher*> ended;
  // Static, so that the lambda below can use it without a capture, which a function pointer does
  // not allow.
  static std::vector<kit::MemoryFetcher*>* log;
  log = &ended;
  XSetFetcherSweepHook(XFetcherSweep::sounds,
                       [](XResourceFetcher* f) { log->push_back(static_cast<kit::MemoryFetcher*>(f)); });
  kit::MemoryFetcher* first = Add(1);
  kit::MemoryFetcher* second = Add(2);
  RemoveAllResourceFetchers();
  EXPECT_EQ(CountResourceFetchers(), 0);
  // Both fetchers are deleted by now; their addresses are compared but not followed.
  EXPECT_EQ(ended, (std::vector<kit::MemoryFetcher*>{first, second}));
}

TEST_F(ResourceChain, DumpResourceCachesReleasesWhatOnlyCachesHold) {
  kit::MemoryFetcher* f = Add(1);
  f->Add(kPCX, 129, {2});
  XResource held(kPCX, 129);
  // Loads 128 and drops its handle at once, leaving it to the cache alone, while held keeps 129.
  // The dump therefore takes one entry of the two.
  delete NewResource(kPCX, 128);
  EXPECT_EQ(f->CountCachedRefs(), 2);
  DumpResourceCaches();
  EXPECT_EQ(f->CountCachedRefs(), 1);
  EXPECT_EQ(f->FindCachedRef(kPCX, 129), held.GetRef());
}

TEST_F(ResourceChain, SizedHandlesReadThroughTheChain) {
  auto* f = new kit::MemoryFetcher;
  f->Add(XMakeResType("TEXT"), 5, {'a', 'b', 'c'});
  AddResourceFetcher(f);
  XSizedHandle text(XMakeResType("TEXT"), 5);
  EXPECT_EQ(text.GetByteCount(), 3);
  EXPECT_EQ(text.GetByte(2), 'c');
}

}  // namespace
