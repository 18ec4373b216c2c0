/*
 * Checks XVrkFetcher by building small containers in memory, damaging chosen bytes and reading the
 * results back. Sample supplies the contents the tests expect, and the Container fixture writes
 * them to a temporary folder and opens a fetcher on them. Reads go straight to the fetcher or,
 * once AddResourceFetcher has registered it, through XResource handles and the global functions.
 * Patched positions follow the layout used here: a 92-byte header with the entry count at 16 and
 * the directory offset at 24, and 20-byte entries with the size at 12 and the data offset at 16.
 */
#include "framework/core/XVrkFetcher.h"

#include <filesystem>
#include <functional>

#include "content/kit/VrkWriter.h"
#include "framework/core/TestResources.h"
#include "framework/core/XResource.h"
#include "platform/HostFile.h"
#include "platform/HostPaths.h"
#include "platform/TempFolder.h"
#include "platform/Trace.h"

namespace {

constexpr XResType kTEXT = XMakeResType("TEXT");

// Many tests depend on these exact ids, lengths and patterns, and some patch the directory by
// position. The set includes a negative id and an empty resource on purpose, as edge cases of
// lookup and reading.
kit::VrkWriter Sample(kit::ByteOrder order) {
  kit::VrkWriter w(order);
  w.SetVersion(1, 3);
  w.Add(kPCX, 128, Pattern(5000, 1));
  w.Add(kPCX, 129, Pattern(30, 2));
  w.Add(kTEXT, -7, {'h', 'i'});
  w.Add(kWAVE, 1, {});
  return w;
}

// The reason the refusal gives.
std::string ReasonOf(const std::function<void()>& f) {
  try {
    f();
  } catch (const CException& e) {
    return e.what();
  }
  return {};
}

// Gives -1 when f raises nothing. An exception of another type passes through and fails the test,
// so a matching cause also proves the class.
int CauseOf(const std::function<void()>& f) {
  try {
    f();
  } catch (const CFileException& e) {
    return e.m_cause;
  }
  return -1;
}

class Container : public ResourceTest {
 protected:
  std::string Write(const std::string& name, const kit::Bytes& bytes) {
    kit::WriteHostFile(folder.HostPath() + "/" + name, bytes);
    return folder / name;
  }
  // Each call overwrites the same test.vrk. The caller gets a reference to the fetcher and must
  // either register it or drop it with RemoveReference.
  XVrkFetcher* Open(const kit::Bytes& bytes) {
    return XVrkFetcher::Create(XFilePath(Write("test.vrk", bytes).c_str()));
  }
  static kit::Bytes Bytes(XResource& r) {
    // The lock keeps the data in place while it is copied out, so the result stays valid after the
    // resource is unloaded or purged.
    XLockGuard lock(r);
    const auto* p = static_cast<const uint8_t*>(r.GetData());
    return kit::Bytes(p, p + r.GetSize());
  }

  platform::TempFolder folder;
};

TEST_F(Container, EitherByteOrderServesTheSameResources) {
  for (auto order : {kit::ByteOrder::little, kit::ByteOrder::big}) {
    XVrkFetcher* f = Open(Sample(order).Build());
    AddResourceFetcher(f);
    EXPECT_EQ(f->GetTag(), XVrkFetcher::kDefaultTag);
    EXPECT_EQ(f->NeedsByteSwap(), order == kit::ByteOrder::big);
    EXPECT_EQ(f->GetVersionMajor(), 1);
    EXPECT_EQ(f->GetVersionMinor(), 3);
    EXPECT_EQ(f->CountEntries(), 4);
    {
      // The inner scope ends these handles before the fetcher is removed and the next round writes
      // test.vrk again.
      XResource pcx(kPCX, 128), text(kTEXT, -7), empty(kWAVE, 1);
      EXPECT_EQ(pcx.NeedsByteSwap(), order == kit::ByteOrder::big);
      EXPECT_EQ(pcx.GetFetcher(), f);
      EXPECT_EQ(Bytes(pcx), Pattern(5000, 1));
      EXPECT_EQ(Bytes(text), (kit::Bytes{'h', 'i'}));
      EXPECT_EQ(empty.GetSize(), 0);
      // Purged and read again.
      EXPECT_EQ(pcx.Unload(), 5000);
      EXPECT_EQ(Bytes(pcx), Pattern(5000, 1));
    }
    kit::Bytes buffer(30);
    ReadResource(kPCX, 129, buffer.data());
    EXPECT_EQ(buffer, Pattern(30, 2));
    EXPECT_EQ(GetResourceSize(kPCX, 129), 30);
    RemoveResourceFetcher(f);
  }
}

TEST_F(Container, BadContainersAreRefusedWithTheirCauses) {
  const kit::Bytes good = Sample(kit::ByteOrder::little).Build();
  kit::Bytes badMagic = good;
  badMagic[1] = 'X';
  kit::Bytes hugeCount = good;
  // 0x10000000 entries of 20 bytes need 5368709120 bytes, which does not fit in 32 bits: a wrapped
  // product would claim only 1 GB.
  ZStore32(hugeCount.data() + 16, 0x10000000, false);
  struct Case {
    const char* name;
    kit::Bytes bytes;
    // The lengths cut the file at different stages: 50 bytes end inside the 92-byte header, while
    // 100 bytes hold the header but only 8 of the directory's 80 bytes.
    int cause;
  } cases[] = {
      {"bad magic", badMagic, CFileException::genericException},
      {"short header", kit::Bytes(good.begin(), good.begin() + 50), CFileException::endOfFile},
      {"short directory", kit::Bytes(good.begin(), good.begin() + 100), CFileException::endOfFile},
      {"huge count", hugeCount, CFileException::endOfFile},
      {"empty file", {}, CFileException::endOfFile},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CauseOf([&] { Open(c.bytes); }), c.cause) << c.name;
  }
  EXPECT_EQ(CauseOf([&] { XVrkFetcher::Create(XFilePath((folder / "none.vrk").c_str())); }),
            CFileException::fileNotFound);
  // A refused container must not keep its file open.
  EXPECT_FALSE(platform::IsHostFileOpen(folder.HostPath() + "/test.vrk"));
}

TEST_F(Container, ARefusalSaysWhyAndKeepsItsClass) {
  const kit::Bytes good = Sample(kit::ByteOrder::little).Build();
  kit::Bytes badMagic = good;
  badMagic[1] = 'X';
  kit::Bytes allOnes = good;
  ZStore32(allOnes.data() + 16, 0xFFFFFFFF, false);
  const struct {
    kit::Bytes bytes;
    std::string reason;
  } cases[] = {
      {badMagic, "it is not a resource container"},
      {{}, "it ends before byte 92"},
      {allOnes, "its directory claims 4294967295 entries, more than a container may hold"},
  };
  for (const auto& c : cases) EXPECT_EQ(ReasonOf([&] { Open(c.bytes); }), c.reason);
  // Without a reason the class name answers, as callers that print it expect.
  EXPECT_STREQ(CNotSupportedException().what(), "CNotSupportedException");
  EXPECT_STREQ(CFileException(CFileException::endOfFile).what(), "CFileException");
}

// A sparse file may claim far more than the machine has: the bounds refuse
// before anything is allocated.
TEST_F(Container, ClaimsBeyondTheBoundsAreRefusedBeforeAnyAllocation) {
  // One entry over the limit, in a file stretched to exactly the length that the header and those
  // entries need. The directory therefore fits, and only the limit on the count can refuse it.
  const uint32_t entries = kVrkMaxEntries + 1;
  kit::Bytes header = Sample(kit::ByteOrder::little).Build();
  header.resize(kVrkHeaderSize);
  ZStore32(header.data() + 16, entries, false);
  ZStore32(header.data() + 24, kVrkHeaderSize, false);
  const std::string many = Write("many.vrk", header);
  std::filesystem::resize_file(folder.HostPath() + "/many.vrk",
                               kVrkHeaderSize + uint64_t(entries) * kVrkEntrySize);
  EXPECT_EQ(CauseOf([&] { XVrkFetcher::Create(XFilePath(many.c_str())); }), CFileException::endOfFile);

  // One resource of 300 MB in a file that long.
  kit::VrkWriter w(kit::ByteOrder::little);
  w.Add(kPCX, 1, {1});
  kit::Bytes big = w.Build();
  // The one directory entry, found by its type.
  size_t entry = 0;
  // Steps byte by byte because the search does not assume where the directory lies. It starts past
  // the header, so entry still being 0 means that nothing matched.
  for (size_t i = kVrkHeaderSize; i + kVrkEntrySize <= big.size(); ++i)
    if (ZLoad32(big.data() + i, true) == kPCX) entry = i;
  ASSERT_GT(entry, 0u);
  const uint32_t size = kVrkMaxWholeResource + 1;
  ZStore32(big.data() + entry + 12, size, false);
  const uint32_t offset = ZLoad32(big.data() + entry + 16, false);
  const std::string bigPath = Write("big.vrk", big);
  // The file really reaches the end of the claimed data, so the refusal comes from the size limit
  // and not from the end of the file. The sum is made in 64 bits so that it cannot wrap.
  std::filesystem::resize_file(folder.HostPath() + "/big.vrk", uint64_t(offset) + size);
  XVrkFetcher* f = XVrkFetcher::Create(XFilePath(bigPath.c_str()));
  AddResourceFetcher(f);
  // The container itself opens; the oversized entry is refused only when its size or data is asked
  // for, and with CResourceException instead of a file error.
  EXPECT_THROW(GetResourceSize(kPCX, 1), CResourceException);
  {
    XResource r(kPCX, 1);
    EXPECT_THROW(r.Lock(), CResourceException);
  }
  RemoveResourceFetcher(f);
}

TEST_F(Container, ADamagedEntryFailsAloneWhenItIsRead) {
  // Sorted: PCX 128, PCX 129, TEXT -7, WAVE 1. PCX 128 is made to point
  // past the file's end, by its size or by its offset.
  for (const auto [field, value] : {std::pair{12, 0x7FFFFFFFu}, std::pair{16, 0xFFFFFFF0u}}) {
    SCOPED_TRACE(field);
    kit::Bytes bytes = Sample(kit::ByteOrder::little).Build();
    ZStore32(bytes.data() + 92 + field, value, false);
    XVrkFetcher* f = Open(bytes);
    AddResourceFetcher(f);
    CompletionRecorder completions;

    // The good ones are all there.
    XResource text(kTEXT, -7);
    EXPECT_EQ(Bytes(text), (kit::Bytes{'h', 'i'}));
    kit::Bytes buffer(30);
    ReadResource(kPCX, 129, buffer.data());
    EXPECT_EQ(buffer, Pattern(30, 2));

    // The damaged one is listed and fails with end of file at each read,
    // and its size is not handed out to be allocated.
    EXPECT_TRUE(ResourceExists(kPCX, 128));
    EXPECT_EQ(CauseOf([&] { GetResourceSize(kPCX, 128); }), CFileException::endOfFile);
    uint8_t byte = 0;
    EXPECT_EQ(CauseOf([&] { f->Read(kPCX, 128, &byte); }), CFileException::endOfFile);
    XResource damaged(kPCX, 128);
    EXPECT_EQ(CauseOf([&] { damaged.Lock(); }), CFileException::endOfFile);
    EXPECT_FALSE(damaged.IsLocked());
    EXPECT_FALSE(damaged.IsLoaded());
    // No background load: the caller's own load then raises the error.
    EXPECT_FALSE(damaged.LoadAsync(completions.Make(7)));
    EXPECT_EQ(completions.Discarded(), std::vector<int>{7});
    EXPECT_EQ(CauseOf([&] { damaged.Lock(); }), CFileException::endOfFile);
    PartialRead read;
    // The refusal is reported twice: the call returns 1, and the callback still runs with a count
    // of 0, so Wait does not hang.
    EXPECT_EQ(damaged.ReadPartialAsync(&byte, 0, 1, &OnPartialRead, &read), 1);
    EXPECT_EQ(read.Wait(), 0);

    // Still served afterwards.
    EXPECT_EQ(Bytes(text), (kit::Bytes{'h', 'i'}));
    RemoveResourceFetcher(f);
  }
}

TEST_F(Container, EmptyContainerOpensAndFindsNothing) {
  XVrkFetcher* f = Open(kit::VrkWriter().Build());
  EXPECT_FALSE(f->Has(kPCX, 128));
  EXPECT_THROW(f->GetSize(kPCX, 128), CResourceException);
  uint8_t byte;
  EXPECT_THROW(f->Read(kPCX, 128, &byte), CResourceException);
  EXPECT_THROW(f->Load(kPCX, 128), CResourceException);
  // This fetcher was never registered, so no RemoveResourceFetcher call will release it and the
  // test drops the reference itself.
  f->RemoveReference();
}

TEST_F(Container, RepeatedLookupsOfOneKeySearchOnce) {
  XVrkFetcher* f = Open(Sample(kit::ByteOrder::little).Build());
  AddResourceFetcher(f);
  ASSERT_TRUE(f->Has(kPCX, 129));
  f->GetSize(kPCX, 129);
  delete NewResource(kPCX, 129);
  // Has makes the one search; GetSize and NewResource reuse the entry it found.
  EXPECT_EQ(f->CountSearches(), 1);
  EXPECT_FALSE(f->Has(kPCX, 130));
  EXPECT_FALSE(f->Has(kPCX, 130));
  // A miss is not remembered, so asking twice for 130 adds two searches. It does not displace the
  // last hit either, which is why 129 is then found without a new one.
  EXPECT_EQ(f->CountSearches(), 3);
  EXPECT_TRUE(f->Has(kPCX, 129));
  EXPECT_EQ(f->CountSearches(), 3);
}

TEST_F(Container, UnsortedDirectoryMissesEntriesThatArePresent) {
  kit::Bytes bytes = Sample(kit::ByteOrder::little).Build();
  // Sorted: PCX 128, PCX 129, TEXT -7, WAVE 1. Swap the first and the last.
  std::swap_ranges(bytes.begin() + 92, bytes.begin() + 112, bytes.begin() + 152);
  XVrkFetcher* f = Open(bytes);
  EXPECT_FALSE(f->Has(kPCX, 128));
  EXPECT_TRUE(f->Has(kTEXT, -7));
  f->RemoveReference();
}

TEST_F(Container, PartialReadsNeverRunIntoTheNextResource) {
  AddResourceFetcher(Open(Sample(kit::ByteOrder::big).Build()));
  XResource r(kPCX, 128);
  const kit::Bytes all = Pattern(5000, 1);
  struct Case {
    int32_t offset, length, count;
  } cases[] = {{0, 100, 100}, {4990, 100, 10}, {100, 99999, 4900}, {5000, 10, 0}, {6000, 10, 0}};
  for (const auto& c : cases) {
    kit::Bytes buffer(6000, 0xEE);
    PartialRead read;
    EXPECT_EQ(r.ReadPartialAsync(buffer.data(), c.offset, c.length, &OnPartialRead, &read), 0);
    EXPECT_EQ(read.Wait(), c.count) << c.offset;
    if (c.count > 0) {
      EXPECT_EQ(buffer[c.count - 1], all[c.offset + c.count - 1]);
    }
    // The first byte after the count must keep its filler, which shows that nothing was written
    // beyond it.
    EXPECT_EQ(buffer[c.count], 0xEE) << c.offset;
  }
}

TEST_F(Container, BackgroundLoadFromTheContainer) {
  CompletionRecorder completions;
  AddResourceFetcher(Open(Sample(kit::ByteOrder::little).Build()));
  XResource r(kPCX, 128);
  ASSERT_TRUE(r.LoadAsync(completions.Make(1)));
  // The load finishes on its own time, so its state is checked only after the completion has been
  // posted.
  completions.WaitForPosts(1);
  EXPECT_TRUE(r.IsLoaded());
  EXPECT_EQ(Bytes(r), Pattern(5000, 1));
  EXPECT_EQ(r.GetPurgeLevel(), XResourceRef::kPurgeLevel);
}

TEST_F(Container, AHandleThatOutlivesItsFetcherStillReads) {
  XVrkFetcher* f = Open(Sample(kit::ByteOrder::little).Build());
  AddResourceFetcher(f);
  const std::string host = folder.HostPath() + "/test.vrk";
  {
    XResource r(kPCX, 129);
    RemoveResourceFetcher(f);
    EXPECT_EQ(CountResourceFetchers(), 0);
    EXPECT_EQ(r.GetFetcher(), nullptr);
    EXPECT_EQ(r.Unload(), XResourceRef::kUnloadRefused);  // never loaded
    EXPECT_EQ(Bytes(r), Pattern(30, 2));
    // Purging drops the loaded bytes, so the next read must go back to the file although the
    // fetcher is no longer registered. The handle keeps that file open until its scope ends.
    r.GetRef()->Purge();
    EXPECT_EQ(Bytes(r), Pattern(30, 2));
    EXPECT_TRUE(platform::IsHostFileOpen(host));
  }
  EXPECT_FALSE(platform::IsHostFileOpen(host));
}

TEST_F(Container, ReadsFailWithHardIOOnceTheDriveIsGone) {
  const std::string disc = folder.HostPath() + "/disc";
  std::filesystem::create_directory(disc);
  kit::WriteHostFile(disc + "/Shared.vrk", Sample(kit::ByteOrder::little).Build());
  platform::SetDriveRoot('Q', disc);
  XVrkFetcher* f = XVrkFetcher::Create(XFilePath("Q:\\Shared.vrk"));
  AddResourceFetcher(f);
  // The fetcher and the handle are made while the folder exists, so the failure below comes from
  // reading the data and not from opening or lookup.
  XResource r(kPCX, 129);
  std::filesystem::remove_all(disc);  // the disc is taken out
  EXPECT_EQ(CauseOf([&] { r.Lock(); }), CFileException::hardIO);
  kit::Bytes buffer(30);
  EXPECT_EQ(CauseOf([&] { ReadResource(kPCX, 129, buffer.data()); }), CFileException::hardIO);
  // With the drive's root gone a new open also reports hardIO, unlike a file missing from an
  // existing folder, which reports fileNotFound.
  EXPECT_EQ(CauseOf([&] { XVrkFetcher::Create(XFilePath("Q:\\Shared.vrk")); }), CFileException::hardIO);
  platform::ResetDriveRoots();
}

TEST_F(Container, ReadsDuringSoundStreamingAreMarked) {
  AddResourceFetcher(Open(Sample(kit::ByteOrder::little).Build()));
  XSetSoundStreamingHook([] { return true; });
  platform::TraceCapture trace;
  kit::Bytes buffer(30);
  ReadResource(kPCX, 129, buffer.data());
  // The hook is global, so it is taken out before the check and cannot affect later tests.
  XSetSoundStreamingHook(nullptr);
  EXPECT_TRUE(trace.Contains("WARNING - Resouce <129> read during sound streaming.  Static may result."));
}

TEST_F(Container, MemoryContainersReadTheSame) {
  const kit::Bytes bytes = Sample(kit::ByteOrder::big).Build();
  // Here the fetcher is given a resource file object instead of a path, and nothing is written to
  // disk.
  XVrkFetcher* f = XVrkFetcher::Create(std::make_unique<ZMemoryResourceFile>(bytes.data(), bytes.size()));
  AddResourceFetcher(f);
  XResource r(kTEXT, -7);
  EXPECT_EQ(Bytes(r), (kit::Bytes{'h', 'i'}));
  EXPECT_TRUE(r.NeedsByteSwap());
}

}  // namespace
