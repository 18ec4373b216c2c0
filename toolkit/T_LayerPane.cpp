/*
 * Keeps the state the root panes share: the current pane, the default font with its maker, and the
 * list of teardown work. The font is made on demand by whichever pane asks first, and the
 * destruction of any root pane runs the teardowns and then drops it.
 */
#include "toolkit/T_LayerPane.h"

#include <algorithm>
#include <vector>

#include "toolkit/T_Font.h"

XSafePtr<T_LayerPane> gCurrentPane;
T_Font* gDefaultFont = nullptr;

namespace {
T_DefaultFontMaker g_fontMaker = nullptr;

std::vector<T_PaneTeardown>& Teardowns() {
  // Never freed, so a pane destroyed while the program exits can still walk the list.
  static auto* list = new std::vector<T_PaneTeardown>;
  return *list;
}
}  // namespace

T_LayerPane::T_LayerPane(XPane* parent, int32_t defaultFontID)
    : XLayerPane(parent, parent ? parent->GetLocalRect() : XRect()), m_defaultFontID(defaultFontID) {}

T_LayerPane::~T_LayerPane() {
  // The teardowns run while the default font still exists, since their work may concern objects
  // that use it.
  for (T_PaneTeardown teardown : Teardowns()) teardown();
  delete gDefaultFont;
  gDefaultFont = nullptr;
  // Nothing may reach this pane through the current pane while it goes.
  if (gCurrentPane.Get() == this) gCurrentPane = nullptr;
}

void T_LayerPane::SetModuleLayers(XBackgroundLayer* background, XStaticLayer* staticLayer,
                                  XAnimationLayer* animation) {
  m_backgroundLayer = background;
  m_staticLayer = staticLayer;
  m_animationLayer = animation;
}

T_Font* T_LayerPane::GetDefaultFont() {
  // The id of the asking pane counts only when no font exists; otherwise a pane with another id
  // gets the font already made.
  if (!gDefaultFont && g_fontMaker) gDefaultFont = g_fontMaker(m_defaultFontID, XColor::kBlack, 1);
  return gDefaultFont;
}

void T_LayerPane::SetDefaultFontMaker(T_DefaultFontMaker maker) {
  g_fontMaker = maker;
}

void T_LayerPane::AddTeardown(T_PaneTeardown teardown) {
  auto& list = Teardowns();
  if (teardown && std::find(list.begin(), list.end(), teardown) == list.end()) list.push_back(teardown);
}
