#pragma once
// The real back-end: one SDL window showing the main window's 8-bit buffer
// through the system palette on the window surface (no GPU renderer). Full
// screen, the window covers the display and shows the logical screen scaled
// to fit, with black bands where the shapes differ; the mouse is mapped
// back to logical screen coordinates.

#include <memory>

#include "platform/Host.h"

namespace platform {

class SdlHost final : public Host {
 public:
  // Starts SDL's video; throws CNotSupportedException when it cannot.
  SdlHost();
  ~SdlHost() override;

  const char* Name() const override { return "sdl"; }
  Size DesktopSize() override;
  void UpdateWindow(const NativeWindowState& state) override;
  void CloseWindow() override;
  void Present(const Frame& frame, const std::vector<Rect>& clientRects) override;
  void PaletteChanged(const Frame& frame) override;
  void PollEvents(std::vector<InputEvent>& out) override;
  void WaitEvents(std::vector<InputEvent>& out, int timeoutMs) override;
  void Wake() override;
  void CaptureMouse(bool on) override;
  void WarpMouse(Point screen) override;
  void SetCursor(CursorHandle cursor, bool visible) override;
  void ForgetCursor(CursorHandle cursor) override;
  int ShowMessageBox(const std::string& text, const std::string& caption, uint32_t type) override;
  std::optional<std::string> ShowFileDialog(const FileDialogRequest& request) override;

  // The native window's surface pixels as RGB (for tests of the presentation).
  struct SurfaceColor {
    bool valid = false;
    uint8_t red = 0, green = 0, blue = 0;
  };
  SurfaceColor ReadSurfacePixel(int x, int y);
  // The surface's size, 0 x 0 without a window.
  Size SurfaceSize();

 private:
  struct Impl;
  std::unique_ptr<Impl> m_impl;
};

}  // namespace platform
