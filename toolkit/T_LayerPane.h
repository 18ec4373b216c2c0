#pragma once
// The root pane of every product screen. It holds the screen's three
// layers for its subclasses and the text engine's shared default font,
// one object for the whole program: made by the first request, dropped
// when any root pane goes (closing a screen), made again by the next.

#include <cstdint>

#include "framework/core/XSafePtr.h"
#include "framework/graphics/XColor.h"
#include "framework/layerpane/XLayerPane.h"

class T_Font;
class XAnimationLayer;
class XBackgroundLayer;
class XStaticLayer;

// Makes the default bitmap font of an id in a colour with a character
// spacing; none when it cannot.
using T_DefaultFontMaker = T_Font* (*)(int32_t fontID, const XColor& color, int16_t spacing);
// Work a screen's close drops with its root pane (live text boxes, the
// fraction fonts).
using T_PaneTeardown = void (*)();

class T_LayerPane : public XLayerPane {
 public:
  // Covers the parent's local rectangle.
  T_LayerPane(XPane* parent, int32_t defaultFontID);
  // Runs the teardown work, drops the default font and leaves the current
  // pane none when it was this one.
  ~T_LayerPane() override;

  bool CanTakeFocus() override { return true; }
  bool HandleKeyDown(XEvent* event) override { return false; }

  virtual void SetModuleLayers(XBackgroundLayer* background, XStaticLayer* staticLayer,
                               XAnimationLayer* animation);
  // The shared default font: black, spacing 1, made on first use; none when
  // it could not be made (tried again on the next call).
  virtual T_Font* GetDefaultFont();

  XBackgroundLayer* GetBackgroundLayer() const { return m_backgroundLayer; }
  XStaticLayer* GetStaticLayer() const { return m_staticLayer; }
  XAnimationLayer* GetAnimationLayer() const { return m_animationLayer; }
  int32_t GetDefaultFontID() const { return m_defaultFontID; }

  // The bitmap font kind installs its maker; without one there is no font.
  static void SetDefaultFontMaker(T_DefaultFontMaker maker);
  // Registers teardown work once; a null or repeated one is ignored.
  static void AddTeardown(T_PaneTeardown teardown);

 private:
  XBackgroundLayer* m_backgroundLayer = nullptr;
  XStaticLayer* m_staticLayer = nullptr;
  XAnimationLayer* m_animationLayer = nullptr;
  int32_t m_defaultFontID;
};

// The main pane of the screen given its pane last; none once that pane is
// destroyed.
extern XSafePtr<T_LayerPane> gCurrentPane;
// The shared default font (none until requested).
extern T_Font* gDefaultFont;
