#pragma once
// The About box: a modal box with the program's name and version and OK,
// centred on its parent.

#include "framework/core/XString.h"
#include "framework/windows/CDialog.h"

class CDlgAbout : public CDialog {
 public:
  static constexpr uint32_t kTemplateId = 1002;
  static constexpr uint32_t kIconId = 1000;

  explicit CDlgAbout(platform::WindowHandle parent = platform::kNoWindow);

  // Shows the box; answers IDOK.
  intptr_t DoModal() override;

  static XString GetCaption();
  // The lines of the box, the version first.
  static XString GetVersionLine();
  static XString GetSecondLine();
};
