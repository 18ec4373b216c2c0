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
