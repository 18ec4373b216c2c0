#pragma once
// The windows of a session and their geometry (internal to the layer).

#include <map>
#include <memory>
#include <vector>

#include "platform/PixelBuffer.h"
#include "platform/Window.h"

namespace platform {

struct WindowRecord {
  WindowHandle handle = kNoWindow;
  WindowHandle parent = kNoWindow;
  std::vector<WindowHandle> children;  // bottom to top
  uint32_t style = 0;
  uint32_t id = 0;
  std::string title;
  Rect rect;  // the parent's client coordinates, or the screen's for the main window
  bool visible = false;
  WindowProc proc;
  void* data = nullptr;
  Rect update;
  bool erase = false;
  bool destroying = false;
};

class WindowTable {
 public:
  WindowHandle Add(WindowRecord record);
  void Remove(WindowHandle window);
  WindowRecord* Find(WindowHandle window);
  const WindowRecord* Find(WindowHandle window) const;
  std::vector<WindowHandle> All() const;

  // The top-level window and its client pixels.
  WindowHandle Main() const { return m_main; }
  const std::shared_ptr<PixelBuffer>& Buffer() const { return m_buffer; }
  // Gives the main window a buffer of its client size, keeping what fits.
  void ResizeBuffer();

  bool IsShown(WindowHandle window) const;  // it and every parent visible
  bool IsSelfOrDescendant(WindowHandle window, WindowHandle ancestor) const;
  Point ClientOriginOnScreen(WindowHandle window) const;
  Point ClientOriginInBuffer(WindowHandle window) const;
  WindowHandle HitTest(Point screen) const;
  // Where the window may draw, in buffer coordinates.
  std::vector<Rect> ClipFor(WindowHandle window) const;
  // A shown window with something to paint, among those the filter accepts.
  WindowHandle FirstToPaint(const std::function<bool(WindowHandle)>& filter) const;

 private:
  WindowHandle HitTestIn(WindowHandle window, Point screen) const;

  std::map<WindowHandle, WindowRecord> m_windows;
  WindowHandle m_next = 1;
  WindowHandle m_main = kNoWindow;
  std::shared_ptr<PixelBuffer> m_buffer;
};

}  // namespace platform
