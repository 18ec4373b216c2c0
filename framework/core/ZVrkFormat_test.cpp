/*
 * Builds small VRK containers in memory and checks how they decode. The sample from the writer kit
 * is decoded as it stands or after some of its bytes are overwritten at fixed offsets. Decoding
 * runs in the order header, directory bounds, entries, and refusals are told apart by the cause in
 * the exception. The offsets written as 92 + n rely on the directory starting right after the
 * header.
 */
#include "framework/core/ZVrkFormat.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "content/kit/VrkWriter.h"
#include "platform/Exceptions.h"

namespace {

constexpr XResType kPCX = XMakeResType("PCX ");
constexpr XResType kBGI = XMakeResType("BGI ");

// The entries are added out of order, so a sorted directory shows the writer's work. The ids
// include both 32-bit extremes, which an unsigned comparison would put in the wrong place.
kit::Bytes SampleContainer(kit::ByteOrder order) {
  kit::VrkWriter w(order);
  w.SetVersion(2, 7);
  w.Add(kPCX, 128, {1, 2, 3});
  w.Add(kBGI, -4, {9});
  w.Add(kPCX, INT32_MIN, {});
  w.Add(kPCX, INT32_MAX, {7, 7});
  return w.Build();
}

// Gives the cause of the file exception thrown by f, or -1 when f returns normally. Exceptions of
// other types pass through and fail the test.
int CauseOf(const std::function<void()>& f) {
  try {
    f();
  } catch (const CFileException& e) {
    return e.m_cause;
  }
  return -1;
}

// The bounds check has to come before the pointer is formed: the directory parser gets no length
// for its input and relies on count x 20 bytes being there.
std::vector<ZVrkEntry> Directory(const kit::Bytes& file) {
  const ZVrkHeader h = ZParseVrkHeader(file.data());
  ZCheckVrkDirectoryBounds(h, file.size());
  return ZParseVrkDirectory(file.data() + h.directoryOffset, h.entryCount, h.bigEndian, file.size());
}

TEST(VrkFormat, BothByteOrdersDecodeToTheSameSortedDirectory) {
  for (auto order : {kit::ByteOrder::little, kit::ByteOrder::big}) {
    const kit::Bytes file = SampleContainer(order);
    const ZVrkHeader h = ZParseVrkHeader(file.data());
    EXPECT_EQ(h.bigEndian, order == kit::ByteOrder::big);
    EXPECT_EQ(h.versionMajor, 2);
    EXPECT_EQ(h.versionMinor, 7);
    ASSERT_EQ(h.entryCount, 4u);
    const auto dir = Directory(file);
    // 'BGI ' sorts before 'PCX ', and ids are signed within a type.
    EXPECT_EQ(dir[0].type, kBGI);
    EXPECT_EQ(dir[1].id, INT32_MIN);
    EXPECT_EQ(dir[2].id, 128);
    EXPECT_EQ(dir[3].id, INT32_MAX);
    for (const auto& e : dir) {
      const ZVrkEntry* found = ZFindVrkEntry(dir, e.type, e.id);
      // Compares addresses, not contents: the search must return a pointer into the vector it was
      // given, so the result lives no longer than that vector.
      ASSERT_EQ(found, &e);
    }
    const ZVrkEntry* pcx = ZFindVrkEntry(dir, kPCX, 128);
    EXPECT_EQ(pcx->size, 3u);
    // Entry offsets count from the start of the file, so offset + 2 is the last of the bytes {1,
    // 2, 3}.
    EXPECT_EQ(file[pcx->offset + 2], 3);
    EXPECT_EQ(ZFindVrkEntry(dir, kPCX, 127), nullptr);
    EXPECT_EQ(ZFindVrkEntry(dir, kBGI, 128), nullptr);
  }
}

TEST(VrkFormat, OrderMarkDecidesTheByteOrderWhateverTheMagic) {
  kit::Bytes file = SampleContainer(kit::ByteOrder::little);
  ASSERT_EQ(std::string(file.begin(), file.begin() + 4), " KRV");
  EXPECT_FALSE(ZParseVrkHeader(file.data()).bigEndian);
  // "VRK " in reading order with mark 0 is little-endian too.
  std::copy_n("VRK ", 4, file.begin());
  EXPECT_FALSE(ZParseVrkHeader(file.data()).bigEndian);
  EXPECT_EQ(Directory(file)[2].id, 128);

  kit::Bytes big = SampleContainer(kit::ByteOrder::big);
  std::copy_n(" KRV", 4, big.begin());
  // The mark is two bytes wide. Here only the second is non-zero, and further down only the first,
  // so a decoder that looked at one byte would fail.
  big[4] = 0;
  big[5] = 1;
  EXPECT_TRUE(ZParseVrkHeader(big.data()).bigEndian);
  EXPECT_EQ(Directory(big)[2].id, 128);
  big[4] = 0x80;  // any non-zero mark
  big[5] = 0;
  EXPECT_TRUE(ZParseVrkHeader(big.data()).bigEndian);
}

TEST(VrkFormat, BadMagicIsRefusedWithTheGenericCause) {
  for (const char* magic : {"VRKX", "KRV ", "vrk ", "\0\0\0\0"}) {
    kit::Bytes file = SampleContainer(kit::ByteOrder::little);
    std::copy_n(magic, 4, file.begin());
    EXPECT_EQ(CauseOf([&] { ZParseVrkHeader(file.data()); }), CFileException::genericException) << magic;
  }
}

TEST(VrkFormat, CorruptCountsAndDirectoryOffsetsAreRefusedBeforeUse) {
  struct Case {
    const char* name;
    size_t at;
    uint32_t value;
  } cases[] = {
      {"count past the end", 16, 5},
      {"huge count", 16, 0xFFFFFFFF},
      {"directory past the end", 24, 0xFFFFFFF0},
  };
  for (auto order : {kit::ByteOrder::little, kit::ByteOrder::big}) {
    for (const auto& c : cases) {
      kit::Bytes file = SampleContainer(order);
      // The value is stored in the container's own byte order, so both rounds decode the same
      // damaged number.
      ZStore32(file.data() + c.at, c.value, order == kit::ByteOrder::big);
      EXPECT_EQ(CauseOf([&] { Directory(file); }), CFileException::endOfFile) << c.name;
    }
  }
}

TEST(VrkFormat, AnEntryPastTheEndIsMarkedAndTheOthersStandTrue) {
  struct Case {
    const char* name;
    size_t at;
    uint32_t size, offset;
  } cases[] = {
      {"offset past the end", 92 + 16, 1, 0x7FFFFFFF},
      {"offset that wraps", 92 + 16, 1, 0xFFFFFFFF},
      {"size past the end", 92 + 12, 0x00100000, 0},
      {"size that wraps", 92 + 12, 0xFFFFFFFF, 0},
  };
  for (auto order : {kit::ByteOrder::little, kit::ByteOrder::big}) {
    for (const auto& c : cases) {
      kit::Bytes file = SampleContainer(order);
      const bool big = order == kit::ByteOrder::big;
      // An offset of 0 in a case means that the written offset is kept and only the size is
      // damaged. For the wrapping cases, 0xFFFFFFFF + 1 is 0 in 32 bits, which would seem to lie
      // inside the file.
      const uint32_t offset = c.offset ? c.offset : ZLoad32(file.data() + 92 + 16, big);
      ZStore32(file.data() + 92 + 12, c.size, big);
      ZStore32(file.data() + 92 + 16, offset, big);
      const auto dir = Directory(file);
      ASSERT_EQ(dir.size(), 4u) << c.name;
      EXPECT_FALSE(dir[0].inFile) << c.name;
      EXPECT_EQ(CauseOf([&] { ZCheckVrkEntry(dir[0]); }), CFileException::endOfFile) << c.name;
      for (size_t i = 1; i < dir.size(); ++i) {
        EXPECT_TRUE(dir[i].inFile) << c.name;
        EXPECT_EQ(CauseOf([&] { ZCheckVrkEntry(dir[i]); }), -1) << c.name;
      }
    }
  }
}

TEST(VrkFormat, EmptyDirectoryFindsNothing) {
  const kit::Bytes file = kit::VrkWriter().Build();
  ASSERT_EQ(file.size(), kVrkHeaderSize);
  const auto dir = Directory(file);
  EXPECT_TRUE(dir.empty());
  EXPECT_EQ(ZFindVrkEntry(dir, kPCX, 128), nullptr);
}

TEST(VrkFormat, UnsortedDirectoryMissesEntriesThatArePresent) {
  // Sorted ('BGI ' -4, 'PCX ' MIN, 128, MAX); swap the first and last entries.
  kit::Bytes file = SampleContainer(kit::ByteOrder::little);
  // Entries are 20 bytes, so the fourth starts at 92 + 3 x 20 = 152. 'BGI ' -4 now stands last,
  // while the search looks for it at the front.
  std::swap_ranges(file.begin() + 92, file.begin() + 112, file.begin() + 152);
  const auto dir = Directory(file);
  EXPECT_EQ(ZFindVrkEntry(dir, kBGI, -4), nullptr);
  EXPECT_NE(ZFindVrkEntry(dir, kPCX, 128), nullptr);
}

}  // namespace
