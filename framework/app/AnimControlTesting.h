#pragma once
// Test tooling for the animated controls and dialogs: a 640 x 480 layer
// pane on a recording window with one animation layer, control strips and
// dialog faces in the in-memory fetcher, the mouse driven through the pane
// tree, and controls that count their activations.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/kit/ControlArt.h"
#include "framework/app/XAnimControl.h"
#include "framework/appbase/XPostedCallback.h"
#include "framework/graphics/XAnimationLayer.h"
#include "framework/layerpane/XLayerPane.h"
#include "framework/media/MediaTesting.h"
#include "framework/panes/PaneTesting.h"

namespace anim_testing {

class AnimControlTest : public media_testing::MediaTest {
 protected:
  void SetUp() override {
    MediaTest::SetUp();
    pane = new XLayerPane(&root, XRect(0, 0, 640, 480));
    layer = new XAnimationLayer(pane->GetSize(), true, nullptr, nullptr);
    pane->SetContentLayer(layer);
  }
  void TearDown() override {
    delete XBaseTracker::GetCurrentBase();
    root.DeleteChildren(false);
    while (DrainPostedCallbacks()) {
    }
    XAnimControl::SetScanningProbe(nullptr);
    MediaTest::TearDown();
  }

  // count ringed cells of cellWidth x height, cell i of value 1 + i.
  void AddStrip(XResId id, int32_t cellWidth, int32_t height, int32_t count) {
    AddPicture(id, kit::ControlStrip(cellWidth, height, count));
  }

  void Down(int32_t x, int32_t y) { pane->DoMouseDown(panes_testing::MouseAt(x, y)); }
  void Move(int32_t x, int32_t y) { pane->DoMouseMove(panes_testing::MouseAt(x, y)); }
  void Up(int32_t x, int32_t y) { pane->DoMouseUp(panes_testing::MouseAt(x, y)); }
  void Click(int32_t x, int32_t y) {
    Down(x, y);
    Up(x, y);
  }

  panes_testing::FakeHost host;
  panes_testing::HostedRoot root{&host, XRect(0, 0, 640, 480)};
  XLayerPane* pane = nullptr;
  XAnimationLayer* layer = nullptr;
};

// A control that counts the activations it is told of.
template <class Control>
class Counted : public Control {
 public:
  using Control::Control;
  void OnEvent(int32_t code) override {
    Control::OnEvent(code);
    if (code == XAnimation::kControlActivated) ++activations;
  }
  int activations = 0;
};

}  // namespace anim_testing
