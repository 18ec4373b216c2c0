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
#include "framework/graphics/XDrawer.h"
#include "framework/graphics/XGamma.h"
#include "framework/graphics/XImageResource.h"
#include "framework/graphics/XPixelMap.h"
#include "platform/Backend.h"

// The headless back-end for one test, whatever the environment says (the
// printer spools into memory there); the choice before comes back after.
class ScopedHeadlessBackend {
 public:
  ScopedHeadlessBackend()
      : m_wasHeadless(platform::CurrentBackend() == platform::BackendKind::headless) {
    Select(true);
  }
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

// A drawer that draws nothing; test drawers override what they log.
class NullDrawer : public XDrawer {
 public:
  XSize GetSize() override { return XSize(100, 100); }
  XPoint GetOrigin() override { return {}; }
  void SetOrigin(XPoint) override {}
  void OffsetOrigin(XPoint) override {}
  void ResetClip() override {}
  void GetClipRegion(CRegion&) override {}
  void SetClipRegion(const CRegion&) override {}
  void SetClipRect(const XRect&) override {}
  void ExcludeClipRect(const XRect&) override {}
  void IntersectClipRect(const XRect&) override {}
  XRect GetClipBox() override { return XRect(0, 0, 100, 100); }
  bool RectVisible(const XRect&) override { return true; }
  bool PtVisible(XPoint) override { return true; }
  void DrawLine(XPoint, XPoint, const XColor&, int32_t) override {}
  void FrameRect(const XRect&, const XColor&, XPoint, int32_t) override {}
  void FillRect(const XRect&, const XColor&, int32_t) override {}
  void FrameRoundRect(const XRect&, int16_t, int16_t, const XColor&, XPoint, int32_t) override {}
  void FillRoundRect(const XRect&, int16_t, int16_t, const XColor&, int32_t) override {}
  void FrameOval(const XRect&, const XColor&, XPoint, int32_t) override {}
  void FillOval(const XRect&, const XColor&, int32_t) override {}
  void DrawText(const char*, const XRect&, const XTextStyle&) override {}
  void DrawPixelMap(XPixelMap&, const XRect&, const XRect&, const XRect*, int) override {}
};
