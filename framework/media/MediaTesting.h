#pragma once
// Test tooling for the sprites and animations: pictures in an in-memory
// fetcher, the image creators registered, the program clock on a manual
// clock (it reads 1000 at the start), and the sprite map emptied again at
// the end.

#include <gtest/gtest.h>

#include <vector>

#include "content/kit/ImageWriter.h"
#include "content/kit/MemoryFetcher.h"
#include "framework/core/XClock.h"
#include "framework/core/XMemoryManager.h"
#include "framework/core/XResourceMgr.h"
#include "framework/graphics/XImageResource.h"
#include "framework/graphics/XPixelMap.h"
#include "framework/media/XSprite.h"
#include "framework/media/XSpriteRef.h"
#include "platform/Clock.h"

namespace media_testing {

constexpr XResType kPCX = XPcxResource::kType;
constexpr XResType kIMG = XGcdImageResource::kType;

// Rows of pixel values; 0 is transparent.
inline kit::Picture PictureOf(std::vector<std::vector<uint8_t>> rows) {
  kit::Picture p;
  p.height = int32_t(rows.size());
  p.width = rows.empty() ? 0 : int32_t(rows[0].size());
  for (const auto& row : rows) p.pixels.insert(p.pixels.end(), row.begin(), row.end());
  return p;
}

// A solid picture of one value.
inline kit::Picture Solid(int32_t width, int32_t height, uint8_t value = 7) {
  return kit::Picture{width, height, kit::Bytes(size_t(width) * size_t(height), value)};
}

inline uint8_t PixelAt(XPixelMap& map, int32_t x, int32_t y) {
  XLockGuard lock(map);
  return *map.GetPixelAddress(x, y);
}

class MediaTest : public ::testing::Test {
 protected:
  void SetUp() override {
    XResetMilliseconds();
    XGetMilliseconds();
    clock.Set(1000);
    XRegisterImageCreator(kPCX, &XPcxResource::Create);
    XRegisterImageCreator(kIMG, &XGcdImageResource::Create);
    fetcher = AddFetcher();
  }
  void TearDown() override {
    XSprite::DumpAllSprites();
    RemoveAllResourceFetchers();
    ClearImageCreators();
    if (XMemoryManagerInstalled()) XRemoveMemoryManager();
    XResetMilliseconds();
  }

  // A fetcher at the head of the chain.
  kit::MemoryFetcher* AddFetcher() {
    auto* f = new kit::MemoryFetcher;
    AddResourceFetcher(f);
    return f;
  }
  // A 'PCX ' picture with its origin offset.
  void AddPicture(XResId id, const kit::Picture& picture, XPoint origin = {},
                  kit::MemoryFetcher* to = nullptr) {
    kit::PcxOptions options;
    options.originX = origin.x;
    options.originY = origin.y;
    (to ? to : fetcher)->Add(kPCX, id, kit::WritePcx(picture, options));
  }

  platform::ManualClock clock{0};
  platform::ScopedClock scopedClock{clock};
  kit::MemoryFetcher* fetcher = nullptr;
};

}  // namespace media_testing
