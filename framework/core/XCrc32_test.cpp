#include "framework/core/XCrc32.h"

#include <gtest/gtest.h>

namespace {

TEST(XCrc32, ContinuesFromTheStartValueWithoutFinalInversion) {
  EXPECT_EQ(XCrc32("abc", 3, 0xFFFFFFFF), 0xCADBBE3Du);
  EXPECT_EQ(~XCrc32("123456789", 9, 0xFFFFFFFF), 0xCBF43926u);  // the usual check value
  EXPECT_EQ(XCrc32("abc", 0, 0x12345678), 0x12345678u);
  // Continuing over a split gives the same as one pass.
  EXPECT_EQ(XCrc32("c", 1, XCrc32("ab", 2, 0)), XCrc32("abc", 3, 0));
}

TEST(XCrc32, ShortKeysFromAllOnesHashToThemselves) {
  const unsigned char key[4] = {0x78, 0x56, 0x34, 0x12};
  EXPECT_EQ(XCrc32(key, 1, 0xFFFFFFFF), 0x78u);
  EXPECT_EQ(XCrc32(key, 2, 0xFFFFFFFF), 0x5678u);
  EXPECT_EQ(XCrc32(key, 4, 0xFFFFFFFF), 0x12345678u);
  EXPECT_NE(XCrc32(key, 3, 0xFFFFFFFF), 0x345678u);
  EXPECT_NE(XCrc32(key, 4, 0), 0x12345678u);
}

}  // namespace
