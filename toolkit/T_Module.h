#pragma once
// The module base of every product screen. It remembers the screen's main
// pane; each open refreshes the palette copy and hands the default font
// and the module's layers to that pane, which then takes the focus.

#include <cstdint>

#include "framework/app/XModule.h"
#include "framework/core/XSafePtr.h"

class T_LayerPane;

class T_Module : public XModule {
 public:
  // Image colour matching is switched off; the default font of the
  // screens is made as a bitmap font from then on.
  T_Module(XWindow* window, uint32_t id);
  // The shared mark-up reader goes with the screen.
  ~T_Module() override;

  // The main pane, also the program's current pane.
  void SetPane(T_LayerPane* pane);
  T_LayerPane* GetPane() const { return m_pane.Get(); }

  bool OnOpen() override;

 private:
  XSafePtr<T_LayerPane> m_pane;
};
