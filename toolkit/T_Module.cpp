#include "toolkit/T_Module.h"

#include "framework/graphics/XImageResource.h"
#include "toolkit/T_BitMapFont.h"
#include "toolkit/T_EmbedKinds.h"
#include "toolkit/T_EmbedRead.h"
#include "toolkit/T_LayerPane.h"
#include "toolkit/T_Palette.h"

T_Module::T_Module(XWindow* window, uint32_t id) : XModule(window, id) {
  XImageResource::SetColorMatching(false);
  // The screens' default font is a bitmap font.
  T_BitMapFont::InstallDefaultFontMaker();
  T_RegisterEmbedKinds();
}

T_Module::~T_Module() {
  T_EmbedRead::SetSharedReader(nullptr);
}

void T_Module::SetPane(T_LayerPane* pane) {
  m_pane = pane;
  gCurrentPane = pane;
}

bool T_Module::OnOpen() {
  XModule::OnOpen();
  // The screen being opened is current: its own table is the palette.
  RefreshPaletteTable(GetColorTable());
  T_LayerPane* pane = m_pane.Get();
  if (!pane) return true;
  pane->GetDefaultFont();
  pane->SetModuleLayers(GetBackgroundLayer(), GetStaticLayer(), GetAnimationLayer());
  XCmdTarget::SetFocus(pane);
  return true;
}
