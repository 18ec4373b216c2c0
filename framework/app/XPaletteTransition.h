#pragma once
// Brackets a palette change on a window: on a palette display the
// construction prepares a fade over the application palette and blacks the
// window out; the destruction draws the window again and fades to the
// colours the caller gave the fader meanwhile. Neither lets an exception
// out: a failure just means no fade.

#include <cstdint>
#include <memory>

class CPalFader;
class XWindow;

namespace platform {
class DeviceContext;
}

class XPaletteTransition {
 public:
  XPaletteTransition(XWindow* window, uint32_t milliseconds);
  ~XPaletteTransition();
  XPaletteTransition(const XPaletteTransition&) = delete;
  XPaletteTransition& operator=(const XPaletteTransition&) = delete;

  // None when no fade is possible.
  CPalFader* GetFader() const { return m_fader.get(); }

 private:
  XWindow* m_window;
  platform::DeviceContext* m_dc = nullptr;  // the window's, for the fade
  std::unique_ptr<CPalFader> m_fader;
};
