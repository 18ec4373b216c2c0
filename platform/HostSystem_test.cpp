/*
 * Checks the memory parser on written-out texts, the real host on the machine that runs the tests,
 * and the opening of shared libraries. Parser results are compared exactly, while the live memory
 * and disk figures are only held to bounds. The media settings are process-wide, so their test
 * expects them unset at its start and unsets them again at its end.
 */
#include <gtest/gtest.h>

#include "platform/HostSystem.h"
#include "platform/Library.h"

namespace {

TEST(HostSystem, MemInfoTextGivesTheFiveFigures) {
  platform::HostMemoryStatus s;
  ASSERT_TRUE(
      platform::ParseMemInfo("MemTotal:       8000000 kB\nMemFree:  100 kB\nMemAvailable:   2000000 kB\n"
                             "SwapTotal:      1000 kB\nSwapFree:        400 kB\n",
                             s));
  EXPECT_EQ(s.totalPhys, 8000000ull * 1024);
  // MemAvailable takes precedence; the 100 kB of MemFree play no part.
  EXPECT_EQ(s.availPhys, 2000000ull * 1024);
  EXPECT_EQ(s.totalPageFile, 1000ull * 1024);
  EXPECT_EQ(s.availPageFile, 400ull * 1024);
  // 6000000 of 8000000 kB are in use.
  EXPECT_EQ(s.memoryLoad, 75u);
}

TEST(HostSystem, MemInfoWithoutAvailableOrTotal) {
  platform::HostMemoryStatus s;
  // Older kernels: free plus buffers plus cache; no swap lines means none.
  ASSERT_TRUE(platform::ParseMemInfo("MemTotal: 100 kB\nMemFree: 10 kB\nBuffers: 5 kB\nCached: 20 kB\n", s));
  // 10 + 5 + 20 kB.
  EXPECT_EQ(s.availPhys, 35u * 1024);
  EXPECT_EQ(s.totalPageFile, 0u);
  // Three refusals: no total, a total without digits, and no text at all.
  EXPECT_FALSE(platform::ParseMemInfo("MemFree: 10 kB\n", s));
  EXPECT_FALSE(platform::ParseMemInfo("MemTotal: lots\n", s));
  EXPECT_FALSE(platform::ParseMemInfo(nullptr, s));
  // A figure too large for bytes saturates instead of wrapping.
  ASSERT_TRUE(platform::ParseMemInfo("MemTotal: 99999999999999999999999 kB\nMemAvailable: 1 kB\n", s));
  // The figure has 23 digits and does not even fit 64 bits as kilobytes.
  EXPECT_EQ(s.totalPhys, UINT64_MAX);
}

TEST(HostSystem, RealHostFollowsTheProfile) {
  platform::RealHostSystem host;
  EXPECT_EQ(host.GetVersion(), platform::kProfileVersion);
  EXPECT_EQ(host.GetPlatformId(), platform::kPlatformWindows);
  EXPECT_EQ(host.GetLogicalDrives(), 1u << 2);
  EXPECT_EQ(host.GetDriveType('C'), platform::kDriveFixed);
  EXPECT_EQ(host.GetDriveType('D'), platform::kDriveNoRootDir);

  platform::DiskSpace space;
  ASSERT_TRUE(host.GetDiskFreeSpace('C', space));
  EXPECT_GT(space.totalClusters, 0u);
  EXPECT_GT(space.bytesPerSector, 0u);
  // Drive 0 stands for the current folder's drive, so it succeeds without a letter.
  EXPECT_TRUE(host.GetDiskFreeSpace(0, space));
  EXPECT_FALSE(host.GetDiskFreeSpace('Q', space));

  platform::HostMemoryStatus memory;
  ASSERT_TRUE(host.GetMemoryStatus(memory));
  EXPECT_GT(memory.totalPhys, 0u);
  EXPECT_LE(memory.availPhys, memory.totalPhys);
}

TEST(HostSystem, MediaCapabilitiesComeFromTheBackEnds) {
  platform::RealHostSystem host;
  // Holds only while nothing else in this process has registered a device.
  EXPECT_EQ(host.WaveOutGetNumDevs(), 0u);
  EXPECT_FALSE(host.WaveOutGetDevCaps(platform::kWaveMapper));
  EXPECT_FALSE(host.CanPlayAviVideo());
  platform::SetWaveOutDeviceCount(1);
  platform::SetAviPlayback(true);
  EXPECT_TRUE(host.WaveOutGetDevCaps(platform::kWaveMapper));
  EXPECT_TRUE(host.WaveOutGetDevCaps(0));
  // With one device, 0 is the only valid number besides the mapper.
  EXPECT_FALSE(host.WaveOutGetDevCaps(1));
  EXPECT_TRUE(host.CanPlayAviVideo());
  // The settings live outside the host object and would outlast it.
  platform::SetWaveOutDeviceCount(0);
  platform::SetAviPlayback(false);
}

TEST(Library, AbsentLibrariesAnswerNullAndPresentOnesResolve) {
  EXPECT_EQ(platform::OpenLibrary("TQTUT32"), nullptr);
  EXPECT_EQ(platform::OpenLibrary(""), nullptr);
  // A null handle is accepted, so the result of a failed open can go straight into a lookup.
  EXPECT_EQ(platform::FindSymbol(nullptr, "cos"), nullptr);
  // This is the name of glibc's maths library, so the test needs a glibc system.
  platform::LibraryHandle m = platform::OpenLibrary("libm.so.6");
  ASSERT_NE(m, nullptr);
  EXPECT_NE(platform::FindSymbol(m, "cos"), nullptr);
  EXPECT_EQ(platform::FindSymbol(m, "no_such_export"), nullptr);
  platform::CloseLibrary(m);
}

}  // namespace
