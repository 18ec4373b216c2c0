/*
 * Checks the system queries against a fake host whose answers are plain fields that a test sets
 * before asking. The version is kept for the whole process, so the fixture reloads it once the
 * fake is installed and again after the fake is gone; a test that changes the version must reload
 * it too before the change shows. The tests at the end leave the fixture aside and try the library
 * wrapper and the video library directly.
 */
#include "framework/app/CSysInfo.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "framework/app/CDllWrapper.h"
#include "framework/app/XVideoLibrary.h"
#include "platform/Exceptions.h"
#include "platform/HostSystem.h"

namespace {

class FakeHost : public platform::HostSystem {
 public:
  uint32_t GetVersion() override { return version; }
  uint32_t GetPlatformId() override { return platformId; }
  bool GetMemoryStatus(platform::HostMemoryStatus& s) override {
    s = memory;
    return memoryOk;
  }
  bool GetDiskFreeSpace(char drive, platform::DiskSpace& s) override {
    // The figures are copied before the drive is judged, so even a refused drive such as Q fills
    // the caller's structure.
    s = disk;
    return drive == 0 || drive == 'C';
  }
  uint32_t GetLogicalDrives() override {
    if (throwOnDrives) throw CFileException(CFileException::hardIO);
    uint32_t mask = 0;
    // One bit per letter: A and C together give 5. The keys must be capitals from A to Z, or the
    // shift goes wrong.
    for (auto& [letter, type] : drives) mask |= 1u << (letter - 'A');
    return mask;
  }
  // The count test comes first because indexing a map inserts a missing key, and the new entry
  // would then show up as a present drive in GetLogicalDrives.
  uint32_t GetDriveType(char drive) override { return drives.count(drive) ? drives[drive] : 1; }
  uint32_t WaveOutGetNumDevs() override { return waveDevices; }
  bool WaveOutGetDevCaps(int32_t id) override {
    // The record shows which ids got past the range check in HasWaveDevice.
    capsAsked.push_back(id);
    return true;
  }
  bool CanPlayAviVideo() override { return avi; }

  uint32_t version = platform::kProfileVersion;
  uint32_t platformId = platform::kPlatformWindows;
  platform::HostMemoryStatus memory;
  bool memoryOk = true;
  platform::DiskSpace disk;
  std::map<char, uint32_t> drives;
  bool throwOnDrives = false;
  uint32_t waveDevices = 0;
  std::vector<int32_t> capsAsked;
  bool avi = false;
};

class SysInfoTest : public ::testing::Test {
 protected:
  SysInfoTest() : scoped(host) { CSysInfo::ReloadVersionData(); }
  // Reads the real host's data again once the fake is gone, so that later
  // tests do not see the fake's version.
  struct ReloadAtEnd {
    ~ReloadAtEnd() { CSysInfo::ReloadVersionData(); }
  } reloadAtEnd;
  // Members are destroyed in reverse order: scoped first, then the fake, then reloadAtEnd.
  // Declared below these two, reloadAtEnd would run first and read the fake's version once more.
  FakeHost host;
  platform::ScopedHostSystem scoped;
};

TEST_F(SysInfoTest, VersionFamilies) {
  struct Row {
    uint32_t version;
    bool nt, w95, w32s;
    // The low byte is the major number and the byte above it the minor: in 0x00003303 they are 3
    // and 0x33, which is 51.
    int major;
  } rows[] = {
      {platform::kProfileVersion, false, true, false, 4},  // the platform profile: 95 family
      {0x00003303, true, false, false, 3},                 // NT 3.51
      {0x00000004, true, false, false, 4},                 // NT 4
      {0x80000A03, false, false, true, 3},                 // 3.10 with Win32s
  };
  for (const auto& r : rows) {
    host.version = r.version;
    // Without the reload the new object would keep the version of the row before.
    CSysInfo::ReloadVersionData();
    CSysInfo info;
    EXPECT_EQ(info.IsWindowsNT(), r.nt) << std::hex << r.version;
    EXPECT_EQ(info.IsWindows95(), r.w95) << std::hex << r.version;
    EXPECT_EQ(info.IsWin32s(), r.w32s) << std::hex << r.version;
    EXPECT_EQ(info.GetMajorVersion(), r.major);
  }
}

TEST_F(SysInfoTest, VersionIsReadOncePerProcess) {
  CSysInfo first;
  // The fixture has already loaded the version, so neither constructor here reads the host.
  host.version = 0x00000004;
  CSysInfo second;
  EXPECT_FALSE(second.IsWindowsNT()) << "a later object keeps the first reading";
}

TEST_F(SysInfoTest, MemoryKindsAndTheStrictThreshold) {
  // The totals are sums: 6000000 + 3000000 gives 9000000, and 5000000 + 2340032 gives 7340032
  // available.
  host.memory = {40, 6000000, 5000000, 3000000, 2340032};
  CSysInfo info;
  EXPECT_EQ(info.GetMemory(CSysInfo::kTotalMemory), 9000000u);
  EXPECT_EQ(info.GetMemory(CSysInfo::kAvailableMemory), 7340032u);
  EXPECT_EQ(info.GetMemory(CSysInfo::kMemoryLoad), 40u);
  EXPECT_EQ(info.GetMemory(CSysInfo::kAvailablePageFile), 2340032u);
  // 7 and -1 lie just outside the valid kinds, 0 to 6.
  EXPECT_EQ(info.GetMemory(7), 0u);
  EXPECT_EQ(info.GetMemory(-1), 0u);
  EXPECT_EQ(info.HasEnoughMemory(7340032), 0u) << "exactly the amount is not enough";
  EXPECT_EQ(info.HasEnoughMemory(7340031), 7340032u);
  host.memoryOk = false;
  EXPECT_EQ(info.GetMemory(CSysInfo::kTotalPhysical), 0u);
}

TEST_F(SysInfoTest, DiskSpaceIsCountedIn64Bits) {
  // 2000000 clusters of 8 sectors of 512 bytes make 8192000000, more than 32 bits can hold.
  host.disk = {2000000, 3000000, 8, 512};  // 8.2 GB free on a 12 GB disk
  CSysInfo info;
  uint64_t freeBytes = 0, totalBytes = 0;
  ASSERT_TRUE(info.GetDiskSpace(0, freeBytes, totalBytes));
  EXPECT_EQ(freeBytes, 8192000000ull);
  EXPECT_EQ(totalBytes, 12288000000ull);
  EXPECT_GT(freeBytes, 524288u);
  EXPECT_FALSE(info.GetDiskSpace('Q', freeBytes, totalBytes));
  // Half the maximum times 4 already overflows in the first multiplication, so the result is
  // clamped there.
  host.disk = {UINT64_MAX / 2, UINT64_MAX, 4, 4096};
  ASSERT_TRUE(info.GetDiskSpace('C', freeBytes, totalBytes));
  EXPECT_EQ(freeBytes, UINT64_MAX) << "saturates rather than wraps";
}

TEST_F(SysInfoTest, DriveLettersByTypeAndMatch) {
  host.drives = {{'A', platform::kDriveRemovable},
                 {'C', platform::kDriveFixed},
                 {'D', platform::kDriveCdrom},
                 {'E', platform::kDriveRemote}};
  CSysInfo info;
  XString letters;
  // Type 0 lists every drive, and the false match flag has no say.
  EXPECT_TRUE(info.GetDriveLetters(letters, 0, false));
  EXPECT_EQ(letters, "ACDE");
  EXPECT_TRUE(info.GetDriveLetters(letters, platform::kDriveCdrom, true));
  EXPECT_EQ(letters, "D");
  EXPECT_TRUE(info.GetDriveLetters(letters, platform::kDriveRemovable, false));
  EXPECT_EQ(letters, "CDE");
  EXPECT_FALSE(info.GetDriveLetters(letters, platform::kDriveRamdisk, true));
  EXPECT_EQ(letters, "");
  host.throwOnDrives = true;
  // The old text proves that a failed query empties the string and does not leave it as it was.
  letters = "old";
  EXPECT_FALSE(info.GetDriveLetters(letters, 0, false));
  EXPECT_EQ(letters, "");
}

TEST_F(SysInfoTest, WaveDevicesAndMovies) {
  CSysInfo info;
  EXPECT_TRUE(info.HasWaveDevice(-1)) << "the mapper is asked even with no device";
  EXPECT_FALSE(info.HasWaveDevice(0));
  EXPECT_FALSE(info.HasWaveDevice(-2));
  // Ids 0 and -2 were turned down before the host was asked for capabilities.
  EXPECT_EQ(host.capsAsked, (std::vector<int32_t>{-1}));
  host.waveDevices = 2;
  EXPECT_TRUE(info.HasWaveDevice(1));
  // Two devices have the ids 0 and 1, so 2 is the first one out of range.
  EXPECT_FALSE(info.HasWaveDevice(2));
  EXPECT_FALSE(info.CanPlayAVI());
  host.avi = true;
  EXPECT_TRUE(info.CanPlayAVI());
}

TEST_F(SysInfoTest, Win32sMemoryNeedsTheUtilityLibrary) {
  host.version = 0x80000A03;
  CSysInfo::ReloadVersionData();
  CSysInfo info;
  // The version selects the Win32s path, where the library is loaded at once; its exception passes
  // through HasEnoughMemory to the caller.
  EXPECT_THROW(info.HasEnoughMemory(100), CNotSupportedException);
}

TEST(DllWrapper, LoadsOnDemandAndThrowsOnlyWhenAskedToLoadNow) {
  EXPECT_THROW(CDllWrapper("TQTUT32", true), CNotSupportedException);
  CDllWrapper absent("TQTUT32");
  EXPECT_FALSE(absent.IsAvailable());
  EXPECT_FALSE(absent.Load());
  EXPECT_EQ(absent.GetProc("GetWindowMem"), nullptr);

  CDllWrapper math("libm.so.6");
  EXPECT_TRUE(math.IsAvailable());
  EXPECT_FALSE(math.IsLoaded()) << "the availability test unloads again";
  ASSERT_TRUE(math.Load());
  EXPECT_NE(math.GetProc("cos"), nullptr);
  // Asked while the library is loaded, the availability test still says yes; after Unload the same
  // lookup of cos gives null.
  EXPECT_TRUE(math.IsAvailable());
  math.Unload();
  EXPECT_EQ(math.GetProc("cos"), nullptr);

  CDllWrapper longName(std::string(300, 'x').c_str());
  // A name of 300 characters is cut to the limit and not refused.
  EXPECT_EQ(longName.GetName().size(), CDllWrapper::kMaxName);
  EXPECT_FALSE(CTavolinUTDLL().IsUsable());
}

TEST(VideoLibrary, IsAbsentHere) {
  EXPECT_FALSE(XLoadVfwLibrary());
  EXPECT_EQ(XMCIWndCreate(nullptr, nullptr, 0x9080D71A, "Logo.avi"), nullptr);
}

}  // namespace
