/*
 * Shows the About text in a platform message box instead of running the base class's window and
 * loop.
 */
#include "framework/windows/CDlgAbout.h"

#include <string>

#include "platform/MessageBox.h"
#include "platform/Window.h"

// The size can stay empty because the overridden DoModal makes no dialog window from it.
CDlgAbout::CDlgAbout(platform::WindowHandle parent) : CDialog(kTemplateId, platform::Size{}, parent) {}

XString CDlgAbout::GetCaption() {
  return "About Brisko";
}

XString CDlgAbout::GetVersionLine() {
  return "Brisko Version 1.0";
}

XString CDlgAbout::GetSecondLine() {
  return "Pictures, stickers, words and sounds for young children.";
}

intptr_t CDlgAbout::DoModal() {
  const std::string text = std::string(GetVersionLine().c_str()) + "\n" + GetSecondLine().c_str();
  // With no dialog window made, the main window becomes the owner.
  const platform::WindowHandle owner =
      GetSafeHwnd() != platform::kNoWindow ? GetSafeHwnd() : platform::GetMainWindow();
  platform::MessageBox(owner, text, GetCaption().c_str(), platform::MB_OK | platform::MB_ICONINFORMATION);
  return platform::IDOK;
}
