#pragma once
// The activity screen (modules 700003 and 700004): "Interface.vrk", palette
// 800000, the background drawn at the scene's corner (114, 0) and two
// animation layers, the scene's items in the lower one and the frame, the
// tool bar and the dialogs in the top one. The adult-area chord is told to
// everyone (410099), so that the pane can offer to save first.

#include <cstdint>

#include "activity/FModule.h"

class FBackgroundLayer;
class FKestoPane;
class XAnimationLayer;

class FKestoModule : public FModule {
 public:
  static constexpr int32_t kPalette = 800000;
  static constexpr int32_t kBackgroundX = 114;
  static constexpr int32_t kBackgroundY = 0;
  static constexpr uint32_t kAdultChordMessage = 410099;

  FKestoModule(XWindow* window, uint32_t id);
  // Lets go of the can-close switch when it is this module's.
  ~FKestoModule() override;

  bool HandleKeyDown(XEvent* event) override;
  bool CanClose() override { return m_canClose; }
  void OnPreAppearance() override;
  XLayerPane* CreateRootPane(XTopPane* topPane) override;
  XColorTable* CreateColorTable() override;
  void CreateLayers() override;
  XString GetResourceFileName() override { return "Interface.vrk"; }
  XString GetModuleName() override { return "Interface"; }

  void SetCanClose(bool canClose) { m_canClose = canClose; }
  XAnimationLayer* GetLowerAnimationLayer() const { return m_lowerAnimationLayer; }
  FKestoPane* GetKestoPane() const;

  struct Layers {
    FBackgroundLayer* background;
    XAnimationLayer* lower;
    XAnimationLayer* top;
  };
  // The screen's stack under the root pane, which owns it: the top layer
  // is the pane's content.
  static Layers BuildLayers(XLayerPane* root);

  // The maker the program registers for 700003 and 700004.
  static XModule* Make(XWindow* window, uint32_t id);
  // The activity screen that is the current module, or none.
  static FKestoModule* GetCurrent();

 protected:
  void OnAdultChord() override;

 private:
  // Owned by the layer stack under the root pane.
  XAnimationLayer* m_lowerAnimationLayer = nullptr;
  bool m_canClose = true;
};
