#pragma once
// The display layers of a module's screen: a background layer, a static
// layer over it and an animation layer on top, which draws into the screen
// buffer. The layer code installs the maker; until it does, modules are
// built without layers.

class XAnimationLayer;
class XBackgroundLayer;
class XBasicPane;
class XStaticLayer;

struct XModuleLayerSet {
  XBackgroundLayer* background = nullptr;
  XStaticLayer* staticLayer = nullptr;
  XAnimationLayer* animation = nullptr;
};

class XModuleLayerMaker {
 public:
  virtual ~XModuleLayerMaker() = default;
  // Makes the three layers on the root pane (a layer pane) and gives it the
  // animation layer as its content; the root pane owns them from then on.
  virtual XModuleLayerSet MakeLayers(XBasicPane& rootPane) = 0;
  // The animation layer's pane draws its damaged areas at once (nothing
  // when the layer has no pane).
  virtual void UpdateNow(XAnimationLayer& layer) = 0;

  // The installed maker (none: null). The caller keeps it alive.
  static void Install(XModuleLayerMaker* maker);
  static XModuleLayerMaker* Get();
};
