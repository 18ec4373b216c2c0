/*
 * Checks the fetcher of loose files both directly and through the global resource functions, on
 * files written to a temporary folder. It covers how types and ids become names, which entries
 * count as resources, and how long a handle keeps its file open.
 */
#include "framework/core/XFileResourceFetcher.h"

#include <fstream>

#include "framework/core/TestResources.h"
#include "framework/core/XFileResourceRef.h"
#include "framework/core/XResource.h"
#include "platform/HostFile.h"
#include "platform/HostFileSystem.h"
#include "platform/TempFolder.h"
#include "platform/Trace.h"

namespace {

class LooseFiles : public ResourceTest {
 protected:
  void Write(const std::string& name, const kit::Bytes& bytes) {
    // Binary mode keeps the bytes and the file size exactly as given.
    std::ofstream(folder.HostPath() + "/" + name, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  }
  XFileResourceFetcher* Fetcher() {
    auto* f = static_cast<XFileResourceFetcher*>(NewFileResourceFetcher(XDirPath(folder.Path().c_str())));
    // Registered, so that ResourceExists, ReadResource and XResource reach it too; the pointer
    // returned is for direct calls.
    AddResourceFetcher(f);
    return f;
  }

  platform::TempFolder folder;
};

TEST_F(LooseFiles, TheFourthCharacterOfTheTypeAndTheCaseOfTheNameDoNotMatter) {
  Write("999999.WAV", Pattern(300));
  // Upper case on disk above, lower case here: each type below must find both.
  Write("1000.wav", Pattern(20, 9));
  XFileResourceFetcher* f = Fetcher();
  EXPECT_EQ(f->GetTag(), XFileResourceFetcher::kDefaultTag);
  // The extensions come out as "WAV", "WAV" and "wav".
  for (XResType type : {kWAVE, XMakeResType("WAV "), XMakeResType("wav!")}) {
    EXPECT_TRUE(f->Has(type, 999999));
    EXPECT_TRUE(f->Has(type, 1000));
  }
  EXPECT_FALSE(f->Has(kPCX, 999999));
  EXPECT_EQ(GetResourceSize(kWAVE, 1000), 20);
  kit::Bytes read(300);
  ReadResource(XMakeResType("WAV "), 999999, read.data());
  EXPECT_EQ(read, Pattern(300));
  EXPECT_EQ(GetResourceTypeName(kWAVE), "WAV");
  EXPECT_EQ(GetResourceTypeName(kPCX), "PCX");
}

TEST_F(LooseFiles, FolderAndMissingFilesAreNotResources) {
  // A folder with the exact name of a resource file must not pass for one.
  ASSERT_EQ(platform::MakeDirectory(folder.HostPath() + "/5.PCX"), 0);
  XFileResourceFetcher* f = Fetcher();
  EXPECT_FALSE(f->Has(kPCX, 5));
  EXPECT_FALSE(ResourceExists(kPCX, 6));
  // A handle reports a missing resource as CResourceException, while the fetcher's own GetSize
  // raises the file error.
  EXPECT_THROW(XResource(kPCX, 6), CResourceException);
  try {
    f->GetSize(kPCX, 6);
    FAIL();
  } catch (const CFileException& e) {
    EXPECT_EQ(e.m_cause, CFileException::fileNotFound);
  }
}

TEST_F(LooseFiles, IdsOutsideTheUsualRangeAreAcceptedWithAWarning) {
  Write("-3.PCX", {1});
  Write("5.PCX", {2});
  XFileResourceFetcher* f = Fetcher();
  platform::TraceCapture trace;
  EXPECT_TRUE(f->Has(kPCX, -3));
  // The warning shows all four characters of the type, with the trailing space; the file name uses
  // only three.
  EXPECT_TRUE(trace.Contains("Invalid resource ID ('PCX ', -3)"));
  trace.Clear();
  EXPECT_TRUE(f->Has(kPCX, 5));
  EXPECT_TRUE(trace.Contains("Invalid resource ID ('PCX ', 5)"));
  trace.Clear();
  // 128 is the lowest id that gives no warning.
  f->Has(kPCX, 128);
  EXPECT_EQ(trace.Count(), 0u);
}

TEST_F(LooseFiles, TypeCharactersNeverLeaveTheFolder) {
  XFileResourceFetcher* f = Fetcher();
  const XString prefix = XString(folder.Path().c_str()) + "\\";
  // The first three types have separators among the three characters that are used; the last one
  // consists of zero bytes.
  for (XResType type : {XMakeResType("../x"), XMakeResType("\\\\\\x"), XMakeResType("a/b "), 0u}) {
    const XFilePath path = f->GetFilePath(type, 128);
    EXPECT_EQ(path.Mid(0, prefix.length()), prefix) << path.c_str();
    const XString name = path.GetFileName();
    EXPECT_EQ(name.find('/'), XString::npos) << name.c_str();
    EXPECT_EQ(name.find('\\'), XString::npos) << name.c_str();
    EXPECT_STREQ(name.Mid(0, 3).c_str(), "128");
    EXPECT_FALSE(f->Has(type, 128));
  }
  // A short type's trailing spaces are no part of the name.
  EXPECT_EQ(f->GetFilePath(XMakeResType("PC  "), 200).GetFileName(), "200.PC");
}

TEST_F(LooseFiles, HandlesKeepTheFileOpenAndLoadInTheBackground) {
  Write("128.PCX", Pattern(50000));
  Fetcher();
  CompletionRecorder completions;
  const std::string host = folder.HostPath() + "/128.PCX";
  {
    XResource first(kPCX, 128);
    // Holding a handle opens the file, before any byte is read.
    EXPECT_TRUE(platform::IsHostFileOpen(host));
    {
      XResource second(kPCX, 128);
      // Both handles share one ref, so the end of the second must leave the file open for the
      // first.
      EXPECT_EQ(first.GetRef(), second.GetRef());
    }
    EXPECT_TRUE(platform::IsHostFileOpen(host));
    ASSERT_TRUE(first.LoadAsync(completions.Make(1)));
    completions.WaitForPosts(1);
    EXPECT_TRUE(first.IsLoaded());
    // The lock is declared after the handle and so is released before it.
    XLockGuard lock(first);
    EXPECT_EQ(kit::Bytes(static_cast<const uint8_t*>(first.GetData()),
                         static_cast<const uint8_t*>(first.GetData()) + 50000),
              Pattern(50000));
  }
  // The last handle has gone, and the file was closed with it.
  EXPECT_FALSE(platform::IsHostFileOpen(host));
}

}  // namespace
