#pragma once
// Test tooling for the graphics layer: palette resources in an in-memory
// fetcher, and a fixture that leaves the process-wide state of the layer
// (chain, registries, gamma, static palette, surface orientation) as a
// fresh run has it.

#include <gtest/gtest.h>

#include <vector>

#include "content/kit/MemoryFetcher.h"
#include "content/kit/PaletteWriter.h"
#include "framework/core/XResourceMgr.h"
#include "framework/graphics/CDibG.h"
#include "framework/graphics/XColorsInitter.h"
#include "framework/graphics/XGamma.h"
#include "framework/graphics/XImageResource.h"
#include "framework/graphics/XPixelMap.h"
#include "platform/Backend.h"

// The headless back-end for one test, whatever the environment says (the
// printer spools into memory there); the choice before comes back after.
class ScopedHeadlessBackend {
 public:
  ScopedHeadlessBackend() : m_wasHeadless(platform::IsHeadless()) { Select(true); }
  ~ScopedHeadlessBackend() { Select(m_wasHeadless); }
  ScopedHeadlessBackend(const ScopedHeadlessBackend&) = delete;
  ScopedHeadlessBackend& operator=(const ScopedHeadlessBackend&) = delete;

 private:
  static void Select(bool headless) {
    const char* argv[] = {"test", headless ? "--headless" : "--"};
    platform::SelectBackend(2, argv);
  }
  bool m_wasHeadless;
};

class GraphicsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetGamma(1.0);
    CDibG::SetOrientation(CDibG::kTopDown);
  }
  void TearDown() override {
    RemoveAllResourceFetchers();
    ClearColorsInitters();
    ClearImageCreators();
    SetGamma(0.0);
    XPixelMap::ResetStaticPaletteState();
    CDibG::SetOrientation(CDibG::kTopDown);
    CDibG::SetDibColorUse(kDibRgbColors);
  }

  // A fetcher at the head of the chain.
  kit::MemoryFetcher* AddFetcher() {
    auto* f = new kit::MemoryFetcher;
    AddResourceFetcher(f);
    return f;
  }
};

// n colours (i, 255 - i, i / 2).
inline std::vector<kit::Rgb> Ramp(int n) {
  std::vector<kit::Rgb> colors;
  for (int i = 0; i < n; ++i)
    colors.push_back({static_cast<uint8_t>(i), static_cast<uint8_t>(255 - i), static_cast<uint8_t>(i / 2)});
  return colors;
}
