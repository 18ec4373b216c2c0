/*
 * Tests the list file against real files in a temporary tree, both byte by byte and through a
 * round trip. Lists come either from WriteListFile or, when they must be damaged or out of date,
 * from ListBytes, which builds the same layout by hand. Results are compared as one short string
 * made by Names, so content and order are checked together.
 */
#include "screens/VListFile.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/HostFile.h"
#include "screens/SavedWorkTesting.h"
#include "screens/VSavedWorkFile.h"
#include "screens/VSavedWorkFolders.h"

namespace {

using saved_work_testing::SavedWorkFixture;
using saved_work_testing::StandInWork;
namespace fs = std::filesystem;
using Bytes = std::string;

class ListFileTest : public ::testing::Test, public SavedWorkFixture {
 protected:
  static Bytes Read(const std::string& host) {
    std::ifstream in(host, std::ios::binary);
    return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }
  static void Write(const std::string& host, const Bytes& bytes) {
    fs::create_directories(fs::path(host).parent_path());
    std::ofstream(host, std::ios::binary) << bytes;
  }
  // Writes a real saved work, because ReadListFile drops an entry whose file is missing or is no
  // saved work.
  void SaveWork(const char* name, int n) {
    StandInWork work({1, 2});
    WriteSavedWork(GetSavedWorkPath(name, n), work);
  }
  // Two entries come out as "Dog@5:2,Cat@0:0", and no entries as an empty string.
  static std::string Names(const std::vector<VListEntry>& entries) {
    std::string s;
    for (const VListEntry& e : entries)
      s += (s.empty() ? "" : ",") + std::string(e.name.c_str()) + "@" + std::to_string(e.slotX) + ":" +
           std::to_string(e.slotY);
    return s;
  }
  // A little-endian list file of the given entries, magic first.
  static Bytes ListBytes(const Bytes& magic, uint16_t count, const std::vector<VListEntry>& entries) {
    // The length is given because the bytes contain zeros, at which a plain C string would end.
    Bytes b("\x00\x01\x02\x00", 4);
    b += magic;
    b += Bytes(reinterpret_cast<const char*>(&count), 2);
    for (const VListEntry& e : entries) {
      b += Bytes(reinterpret_cast<const char*>(&e.slotX), 4) +
           Bytes(reinterpret_cast<const char*>(&e.slotY), 4);
      // The stored length counts the closing zero: "Cat" is stored as 4 and four bytes, which
      // makes the entry 4 + 4 + 4 + 4 = 16 bytes.
      const uint32_t n = e.name.length() + 1;
      b += Bytes(reinterpret_cast<const char*>(&n), 4) + std::string(e.name.c_str()) + Bytes(1, '\0');
    }
    return b;
  }
  std::string ListHost(int n) const {
    return n == 0 ? Host("Works/Users/Guest/List") : Host("Works/Shelf " + std::to_string(n) + " List");
  }
};

TEST_F(ListFileTest, AListIsWrittenBesideItsFolderAndReadBack) {
  SaveWork("Cat", 3);
  SaveWork("Dog", 3);
  ASSERT_TRUE(WriteListFile(3, {{5, 2, "Dog"}, {0, 0, "Cat"}}));
  const Bytes b = Read(ListHost(3));
  EXPECT_EQ(b.substr(0, 10), Bytes("\x00\x01\x02\x00OSKP\x02\x00", 10));  // 'PKSO' as a stream integer
  // The first entry starts after 4 header, 4 magic and 2 count bytes: x 5, y 2, then the name
  // length 4.
  EXPECT_EQ(b.substr(10, 12), Bytes("\x05\x00\x00\x00\x02\x00\x00\x00\x04\x00\x00\x00", 12));
  EXPECT_EQ(b.substr(22, 4), Bytes("Dog\0", 4));
  // Dog stays first although its slot comes later: the list's order is kept, not sorted by slot.
  EXPECT_EQ(Names(ReadListFile(3)), "Dog@5:2,Cat@0:0");

  // Folder 0's list lies in the user's root; an empty list is 10 bytes.
  ASSERT_TRUE(WriteListFile(0, {}));
  EXPECT_EQ(Read(ListHost(0)).size(), 10u);
  EXPECT_TRUE(fs::is_directory(Host("Works/Users/Guest/Works")));
  EXPECT_TRUE(ReadListFile(0).empty());
  // Reading makes the folders it needs.
  EXPECT_TRUE(ReadListFile(5).empty());
  EXPECT_TRUE(fs::is_directory(Host("Works/Shelf 5")));
}

TEST_F(ListFileTest, AListThatNoLongerMatchesItsFolderIsRepairedFromIt) {
  SaveWork("Cat", 1);
  SaveWork("Dog", 1);
  Write(Host("Works/Shelf 1/Note"), "not a work");
  // The magic differs from a saved work's in its last letter.
  Write(Host("Works/Shelf 1/Bad"), Bytes("\x00\x01\x02\x00SOSX", 8));
  Write(Host("Works/Prefs.ini"), "outside the folder");
  fs::create_directories(Host("Works/Shelf 1/Folder"));
  ::mkfifo(Host("Works/Shelf 1/Pipe").c_str(), 0644);  // opening it must not wait for a writer
  // Dog appears five times: column -1 and row 3 are off the pages, 0:0 belongs to Cat, 7:2 is
  // kept, and 8:0 comes too late because the name is taken by then. "cat" at 6:1 falls to Cat,
  // since letter case does not tell names apart.
  const std::vector<VListEntry> entries = {
      {0, 0, "Cat"}, {1, 0, "Gone"}, {2, 0, "Note"}, {3, 0, "Bad"}, {4, 0, "..\\Prefs.ini"}, {-1, 0, "Dog"},
      {0, 3, "Dog"}, {0, 0, "Dog"},  {6, 1, "cat"},  {7, 2, "Dog"}, {8, 0, "Dog"},  {9, 0, "Folder"},
      {10, 0, "Pipe"},
  };
  Write(ListHost(1), ListBytes("OSKP", uint16_t(entries.size()), entries));
  ::chmod(Host("Works/Shelf 1/Dog").c_str(), 0444);
  // Missing files, files that are no works (a folder, a pipe), names that leave the folder,
  // slots off the pages, and names or slots taken already are dropped.
  EXPECT_EQ(Names(ReadListFile(1)), "Cat@0:0,Dog@7:2");
  struct stat st;
  ASSERT_EQ(::stat(Host("Works/Shelf 1/Dog").c_str(), &st), 0);
  // Reading the list gave the kept file its write permission back; it was set to 0444 above.
  EXPECT_TRUE(st.st_mode & S_IWUSR);
  // The next write loses them.
  ASSERT_TRUE(WriteListFile(1, ReadListFile(1)));
  EXPECT_EQ(Names(ReadListFile(1)), "Cat@0:0,Dog@7:2");
  EXPECT_EQ(Read(ListHost(1)).size(), 10u + 2 * 16);
}

TEST_F(ListFileTest, ABrokenListKeepsTheEntriesBeforeTheBreak) {
  SaveWork("Cat", 2);
  SaveWork("Dog", 2);
  const Bytes whole = ListBytes("OSKP", 2, {{0, 0, "Cat"}, {1, 0, "Dog"}});
  Bytes hugeName = whole;
  // Offset 34 is the second entry's name length: 10 bytes before the entries, 12 for Cat's slot
  // and length, 4 for its text, and 8 for Dog's slot. The length claims far more than the file
  // holds.
  hugeName.replace(10 + 12 + 4 + 8, 4, "\xff\xff\xff\x7f");
  const struct {
    const char* name;
    Bytes bytes;
    const char* kept;
  } cases[] = {
      {"whole", whole, "Cat@0:0,Dog@1:0"},
      {"saved-work magic", ListBytes("SOSK", 2, {{0, 0, "Cat"}, {1, 0, "Dog"}}), "Cat@0:0,Dog@1:0"},
      {"wrong magic", ListBytes("ABCD", 2, {{0, 0, "Cat"}}), ""},
      {"more counted than there are", ListBytes("OSKP", 65535, {{0, 0, "Cat"}}), "Cat@0:0"},
      {"huge name", hugeName, "Cat@0:0"},
      {"cut", whole.substr(0, whole.size() - 2), "Cat@0:0"},
      {"no count", whole.substr(0, 9), ""},
      {"bad header", Bytes("\x05\x05", 2) + whole.substr(2), ""},
      {"empty", "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Write(ListHost(2), c.bytes);
    EXPECT_EQ(Names(ReadListFile(2)), c.kept);
  }
}

// The old list stays whole when the write fails anywhere (its arrangement
// would otherwise be lost), and a name that could leave the folder is
// never written.
TEST_F(ListFileTest, AListWriteThatFailsLeavesTheOldListWhole) {
  SaveWork("Cat", 4);
  ASSERT_TRUE(WriteListFile(4, {{3, 1, "Cat"}}));
  const Bytes before = Read(ListHost(4));
  const std::vector<VListEntry> next = {{0, 0, "Cat"}, {1, 0, "Dog"}};
  // The new list takes 10 + 2 * 16 = 42 bytes, so allowances from 0 to 41 make the write fail at
  // each possible byte.
  for (uint64_t allow = 0; allow < 10 + 2 * 16; ++allow) {
    SCOPED_TRACE(allow);
    platform::ScopedWriteFailure full(allow);
    EXPECT_FALSE(WriteListFile(4, next));
    EXPECT_EQ(Read(ListHost(4)), before);
  }
  // The bad name is in the second entry, so the write is given up after the first one has already
  // gone out.
  EXPECT_FALSE(WriteListFile(4, {{0, 0, "Cat"}, {1, 0, "..\\x"}}));
  EXPECT_EQ(Read(ListHost(4)), before);
  size_t files = 0;
  // The one regular file is the list itself; a leftover temporary file would make it two.
  for (const auto& entry : fs::directory_iterator(Host("Works"))) files += entry.is_regular_file();
  EXPECT_EQ(files, 1u);
}

}  // namespace
