#include "framework/core/XFileCache.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <memory>
#include <string>
#include <vector>

#include "framework/core/CopyProgressTesting.h"
#include "framework/core/CopyTestFiles.h"
#include "framework/core/XFile.h"
#include "framework/core/XFileListCopier.h"
#include "framework/core/XModuleCopyProgress.h"
#include "framework/core/ZFileCopier.h"
#include "platform/Exceptions.h"
#include "platform/HostFile.h"
#include "platform/HostFileSystem.h"
#include "platform/TempFolder.h"
#include "platform/Threads.h"
#include "platform/Trace.h"

namespace {

using copytest::Exists;
using copytest::Get;
using copytest::Pattern;
using copytest::Put;
using Names = std::vector<std::string>;

Names NamesOf(const XPtrList<XString>& list) {
  Names out;
  for (XPosition p = list.GetHeadPosition(); p;) out.emplace_back(list.GetNext(p).c_str());
  return out;
}

// A list of names; lists cannot be copied, so it is made in place.
struct ListOf : XPtrList<XString> {
  ListOf(const Names& names) {  // NOLINT: reads like the list it stands for
    for (const std::string& n : names) AddTail(XString(n.c_str()));
  }
};

// A disk of a fixed size that holds only the cache folder's files.
class TestCache : public ZModuleFileCache {
 public:
  using ZModuleFileCache::ZModuleFileCache;
  uint64_t capacity = 1u << 30;

 protected:
  uint32_t GetFreeBytes() override {
    uint64_t used = 0;
    std::vector<platform::HostDirEntry> entries;
    std::string host;
    platform::ToHostPath(GetCacheFolder().c_str(), host);
    platform::ListDirectory(host, entries);
    for (const auto& e : entries) {
      if (e.isDirectory) continue;
      platform::HostFileStatus status;
      platform::GetFileStatus(host + "/" + e.name, status);
      used += status.size;
    }
    return used >= capacity ? 0 : static_cast<uint32_t>(capacity - used);
  }
};

// The module's side: a progress display over a fake window, or none.
class TestModule : public XCopyProgressMaker {
 public:
  progresstest::FakeWindow window;
  bool refuse = false;
  int made = 0;
  std::unique_ptr<XFileListCopyProgress> CreateCopyProgress(XFileListCopier& copier) override {
    if (refuse) throw CResourceException();
    ++made;
    auto progress = std::make_unique<XModuleCopyProgress>(copier, window);
    progress->Open();
    return progress;
  }
};

class XFileCacheTest : public ::testing::Test {
 protected:
  XFileCacheTest() {
    platform::MakeDirectory(copytest::Host(temp / "src"));
    platform::MakeDirectory(copytest::Host(temp / "cache"));
    volume.bytesPerSector = 1;
    fakeVolume = std::make_unique<platform::ScopedFakeVolume>(volume);
    cache = std::make_unique<TestCache>(XDirPath((temp / "src").c_str()), XDirPath((temp / "cache").c_str()),
                                        module);
  }
  std::string Src(const std::string& name) const { return temp / ("src\\" + name); }
  std::string Cached(const std::string& name) const { return temp / ("cache\\" + name); }
  // Reads the module's entry from a list that lies in the source folder.
  Names FilesOf(const std::string& list, const char* module, bool* progress = nullptr) {
    Put(Src("ModRList"), list);
    XPtrList<XString> files;
    bool flag = false;
    cache->ReadModuleList(module, files, flag);
    if (progress) *progress = flag;
    return NamesOf(files);
  }
  // A copier whose one file needs `bytes` on the disk.
  std::unique_ptr<XFileListCopier> CopierNeeding(uint32_t bytes) {
    Put(Src("new"), std::string(bytes, 'n'));
    auto copier = std::make_unique<XFileListCopier>(cache->GetCacheFolder());
    copier->AddFile(XFilePath(Src("new").c_str()));
    return copier;
  }

  platform::TempFolder temp;
  platform::HostVolumeInfo volume;
  std::unique_ptr<platform::ScopedFakeVolume> fakeVolume;
  TestModule module;
  std::unique_ptr<TestCache> cache;
};

TEST_F(XFileCacheTest, TheModuleListGivesEachModuleItsFiles) {
  struct Case {
    const char* list;
    const char* module;
    Names files;
    bool progress;
  };
  const Case cases[] = {
      // Progress set on B's tag applies to A as well.
      {R"(<qmz module="A" files="a1,a2"> <qmz module=B files=b progress=true>)", "a", {"a1", "a2"}, true},
      {R"(<QMZ MODULE="A" FILES="x"> <qmz module="A" files="y, z">)", "A", {"x", "y", "z"}, false},
      // Trimmed items; a final comma adds none; empty items stay.
      {R"(<qmz module="A" files=" a.vrk , b.vrk,">)", "A", {"a.vrk", "b.vrk"}, false},
      {R"(<qmz module="A" files=",a,,b">)", "A", {"", "a", "", "b"}, false},
      // The last files attribute of a tag counts; progress needs "1" or "true".
      {R"(<qmz module="A" files="old" files="new" progress="yes">)", "A", {"new"}, false},
      {R"(<qmz progress=1>)", "A", {}, true},
      // Other tags, end tags, comments and text are ignored.
      {R"(<p module="A" files="p"> </qmz> <!-- <qmz module="A" files="c"> --> text)", "A", {}, false},
  };
  for (const Case& c : cases) {
    bool progress = false;
    EXPECT_EQ(FilesOf(c.list, c.module, &progress), c.files) << c.list;
    EXPECT_EQ(progress, c.progress) << c.list;
  }
}

TEST_F(XFileCacheTest, TheCachesListComesFirstAndNoListChangesNothing) {
  XPtrList<XString> files;
  files.AddTail("kept");
  bool progress = true;
  cache->ReadModuleList("A", files, progress);
  EXPECT_EQ(NamesOf(files), Names{"kept"});
  EXPECT_TRUE(progress);

  Put(Src("ModRList"), R"(<qmz module="A" files="from source">)");
  cache->RefreshResourceList();
  EXPECT_EQ(Get(Cached("ModRList")), R"(<qmz module="A" files="from source">)");
  Put(Cached("ModRList"), R"(<qmz module="A" files="from cache">)");
  XPtrList<XString> fresh;
  cache->ReadModuleList("A", fresh, progress);
  EXPECT_EQ(NamesOf(fresh), Names{"from cache"});
}

TEST_F(XFileCacheTest, AnOversizedListIsRefusedBeforeItIsRead) {
  std::string list = R"(<qmz module="A" files="a">)";
  list.resize(XFileCache::kMaxListFileBytes, ' ');
  EXPECT_EQ(FilesOf(list, "A"), Names{"a"});  // exactly the cap reads
  list += ' ';
  EXPECT_EQ(platform::FileCauseOf([&] { FilesOf(list, "A"); }), CFileException::genericException);
}

TEST_F(XFileCacheTest, RefreshingNeverFailsVisibly) {
  cache->RefreshResourceList();  // no list in the source
  EXPECT_FALSE(Exists(Cached("ModRList")));
  Put(Src("ModRList"), "<qmz>");
  TestCache nowhere(cache->GetSourceFolder(), XDirPath((temp / "missing").c_str()), module);
  nowhere.RefreshResourceList();
}

TEST_F(XFileCacheTest, UpdateCopiesWhatIsMissingOrCutShortAndKeepsWhatIsWhole) {
  Put(Src("a.vrk"), Pattern(100, 1));
  Put(Src("b.vrk"), Pattern(300000, 2));
  Put(Src("c.vrk"), Pattern(200000, 3));
  const std::string whole(300000, 'o');
  Put(Cached("B.VRK"), whole);
  Put(Cached("c.vrk"), "cut short");
  XPtrList<XString> paths;
  cache->UpdateFiles(ListOf({"a.vrk", "b.vrk", "c.vrk"}), false, &paths);
  EXPECT_TRUE(Get(Cached("a.vrk")) == Pattern(100, 1));
  EXPECT_TRUE(Get(Cached("B.VRK")) == whole);  // found without regard to case
  EXPECT_TRUE(Get(Cached("c.vrk")) == Pattern(200000, 3));
  EXPECT_EQ(NamesOf(paths), (Names{Cached("a.vrk"), Cached("b.vrk"), Cached("c.vrk")}));
  EXPECT_EQ(module.made, 0);
}

TEST_F(XFileCacheTest, ACopyKilledHalfwayIsNotTakenForTheModulesFile) {
  const std::string bytes = Pattern(size_t(ZFileCopier::kChunkSize) * 4, 5);
  Put(Src("big.vrk"), bytes);
  ZFileCopier::SetReadHook(copytest::KillAtThirdChunk);
  EXPECT_EXIT(cache->UpdateFiles(ListOf({"big.vrk"}), false, nullptr), ::testing::KilledBySignal(SIGKILL),
              "");
  ZFileCopier::SetReadHook(nullptr);
  EXPECT_FALSE(Exists(Cached("big.vrk")));

  // The next opening copies it again, whole.
  cache->UpdateFiles(ListOf({"big.vrk"}), false, nullptr);
  EXPECT_TRUE(Get(Cached("big.vrk")) == bytes);
}

TEST_F(XFileCacheTest, NamesThatAreNotPlainFileNamesAreRefused) {
  Put(temp / "secret", "outside");
  Put(Src("ok"), "fine");
  platform::TraceCapture trace;
  XPtrList<XString> paths;
  cache->UpdateFiles(ListOf({"..\\secret", "..", "C:\\etc\\passwd", "sub/x", "a..b", "", "ok"}), false,
                     &paths);
  EXPECT_EQ(NamesOf(paths), Names{Cached("ok")});
  EXPECT_FALSE(Exists(Cached("secret")));
  EXPECT_TRUE(trace.Contains("not a plain file name"));
  for (const char* name : {"a.vrk", "Data 1.bin", "x.y.z"}) EXPECT_TRUE(XFileCache::IsPlainListName(name));
}

TEST_F(XFileCacheTest, ACopyShowsItsProgressWhenAsked) {
  Put(Src("a.vrk"), Pattern(200000, 1));
  cache->UpdateFiles(ListOf({"a.vrk"}), true, nullptr);
  EXPECT_EQ(module.made, 1);
  // The last update shows the whole copy done (the bar all gray); the
  // display is gone afterwards.
  EXPECT_TRUE(std::find(module.window.drawn.begin(), module.window.drawn.end(),
                        "text 8,8,312,24 Copying: a.vrk") != module.window.drawn.end());
  EXPECT_EQ(module.window.drawn.back(), "fill 8,56,312,72 128/128/128");
  EXPECT_EQ(module.window.events.back(), "delete top");
  EXPECT_EQ(Get(Cached("a.vrk")), Pattern(200000, 1));

  // A display that cannot be made only means none.
  module.refuse = true;
  Put(Src("b.vrk"), "b");
  cache->UpdateFiles(ListOf({"b.vrk"}), true, nullptr);
  EXPECT_EQ(Get(Cached("b.vrk")), "b");
}

TEST_F(XFileCacheTest, AFailedCopyRaisesItsErrorAndLeavesNoPartialFile) {
  // A source that is listed but missing cannot be measured: -1, a user exception.
  EXPECT_THROW(cache->UpdateFiles(ListOf({"none"}), false, nullptr), CUserException);
  Put(Src("big"), Pattern(400000, 3));
  {
    platform::ScopedWriteFailure full(1000);
    EXPECT_THROW(cache->UpdateFiles(ListOf({"big"}), false, nullptr), CUserException);
  }
  EXPECT_FALSE(Exists(Cached("big")));
}

TEST_F(XFileCacheTest, MakeRoomDeletesUnkeptFilesOneAtATimeUntilTheCopyFits) {
  for (const char* name : {"a", "b", "c", "keep"}) Put(Cached(name), std::string(1000, 'x'));
  auto copier = CopierNeeding(500);
  const ListOf keep({"KEEP"});

  // Free space equal to the need: nothing goes.
  cache->capacity = 4000 + 500 + XFileCache::kSpareBytes;
  cache->MakeRoom(*copier, keep);
  EXPECT_TRUE(Exists(Cached("a")));

  // 1500 short: two files go, in the folder's order.
  cache->capacity -= 1500;
  cache->MakeRoom(*copier, keep);
  EXPECT_FALSE(Exists(Cached("a")));
  EXPECT_FALSE(Exists(Cached("b")));
  EXPECT_TRUE(Exists(Cached("c")));

  // Not enough even without every unkept file: disk full, kept files stay.
  cache->capacity = 1000;
  try {
    cache->MakeRoom(*copier, keep);
    ADD_FAILURE() << "no exception";
  } catch (const CFileException& e) {
    EXPECT_EQ(e.m_cause, CFileException::diskFull);
  }
  EXPECT_FALSE(Exists(Cached("c")));
  EXPECT_TRUE(Exists(Cached("keep")));
}

TEST_F(XFileCacheTest, MakeRoomPassesOverAFileThatIsOpen) {
  for (const char* name : {"a", "b"}) Put(Cached(name), std::string(1000, 'x'));
  auto copier = CopierNeeding(500);
  cache->capacity = 2000 + 500 + XFileCache::kSpareBytes - 1;
  XFile open(XFilePath(Cached("a").c_str()));
  open.Open(XFile::modeRead);
  cache->MakeRoom(*copier, XPtrList<XString>());
  EXPECT_TRUE(Exists(Cached("a")));
  EXPECT_FALSE(Exists(Cached("b")));
}

}  // namespace
