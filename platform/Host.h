#pragma once
// What a back-end gives the window layer: one native window that shows the
// main window's 8-bit buffer through the system palette, raw input, the
// cursor and message boxes. The layer above turns the input into window
// messages, so every back-end delivers the same messages.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/Cursor.h"
#include "platform/Geometry.h"
#include "platform/Palette.h"
#include "platform/PixelBuffer.h"

namespace platform {

struct FileDialogRequest;

enum class MouseButton { left, right, middle };

struct KeyModifiers {
  bool shift = false;
  bool control = false;
  bool alt = false;
  bool capsLock = false;
};

// One piece of raw input, in logical screen coordinates.
struct InputEvent {
  enum class Kind {
    mouseMove,
    mouseDown,
    mouseUp,
    keyDown,
    keyUp,
    text,          // typed text (UTF-8)
    activate,      // the program became the active one
    deactivate,    // another program did
    closeRequest,  // the user asked to close the window
    windowMoved,   // the native window now shows the client at `point`
    exposed,       // the native window needs showing again
  };
  InputEvent() = default;
  InputEvent(Kind k, Point p = {}) : kind(k), point(p) {}

  Kind kind = Kind::mouseMove;
  Point point;
  MouseButton button = MouseButton::left;
  uint32_t vk = 0;      // virtual-key code (the generic code of a modifier key)
  uint32_t sideVk = 0;  // the left or right code of a modifier key, else 0
  uint32_t scanCode = 0;
  bool extended = false;
  bool repeat = false;  // a key's automatic repetition
  std::string text;
  std::optional<KeyModifiers> modifiers;  // the back-end's own view of them, when it has one
};

// What the display shows: the main window's client area at its place on the
// logical screen, through the system palette.
struct Frame {
  const PixelBuffer* pixels = nullptr;
  Rect clientOnScreen;
  const PaletteEntries* palette = nullptr;
};

struct NativeWindowState {
  std::string title;  // in the program's 8-bit character set
  Rect clientOnScreen;
  bool visible = false;
  // The window covers the display, which then shows the logical screen
  // (0, 0, screen) scaled to fit.
  bool fullScreen = false;
  Size screen;
};

class Host {
 public:
  virtual ~Host() = default;
  virtual const char* Name() const = 0;

  // The size of the real display.
  virtual Size DesktopSize() = 0;
  // Creates the native window or brings it to the new state.
  virtual void UpdateWindow(const NativeWindowState& state) = 0;
  virtual void CloseWindow() = 0;
  // Shows rectangles of the client area (none: all of it).
  virtual void Present(const Frame& frame, const std::vector<Rect>& clientRects) = 0;
  // The system palette changed: show everything again at once.
  virtual void PaletteChanged(const Frame& frame) = 0;

  // Input that is there now, without waiting.
  virtual void PollEvents(std::vector<InputEvent>& out) = 0;
  // Waits for input, at most timeoutMs (-1: without limit), then collects it.
  virtual void WaitEvents(std::vector<InputEvent>& out, int timeoutMs) = 0;
  // Ends a wait early; may be called from any thread.
  virtual void Wake() = 0;

  virtual void CaptureMouse(bool on) = 0;
  // Puts the system pointer at a point of the logical screen.
  virtual void WarpMouse(Point screen) {}
  // The cursor over the window (null: none) and whether it shows.
  virtual void SetCursor(CursorHandle cursor, bool visible) = 0;
  // A cursor is going away; drop what was made for it.
  virtual void ForgetCursor(CursorHandle cursor) {}
  // A modal box; answers the button's id (IDOK ...).
  virtual int ShowMessageBox(const std::string& text, const std::string& caption, uint32_t type) = 0;
  // The system's open or save dialog (FileDialog.h): the chosen host path,
  // which the request's flags accept, or nothing when cancelled.
  virtual std::optional<std::string> ShowFileDialog(const FileDialogRequest& request) { return std::nullopt; }
};

}  // namespace platform
