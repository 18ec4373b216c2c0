/*
 * Shows a palette-indexed frame in one SDL window and turns SDL's events into InputEvents.
 * UpdateWindow stores the wanted state and makes or adjusts the window. From that state and the
 * surface size comes a View, which maps the logical screen to surface pixels for drawing and mouse
 * positions back again, so the two agree. PollEvents and WaitEvents hand SDL's events to
 * Translate, and Wake posts an event that ends a wait. The constructor starts SDL's video; the
 * destructor frees cursors and window before it gives video back.
 */
#include "platform/sdl/SdlHost.h"

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <map>

#include "platform/Exceptions.h"
#include "platform/MessageBox.h"
#include "platform/TextCodec.h"
#include "platform/Trace.h"
#include "platform/gtk/GtkFileChooser.h"
#include "platform/sdl/SdlKeyMap.h"

namespace platform {

namespace {

// Rounds down for negative values too, where C++ division rounds toward zero: -1 over 2 gives -1
// and not 0. Positions left of or above the picture thus stay outside it.
int64_t FloorDiv(int64_t a, int64_t b) {
  return a / b - ((a % b != 0) && ((a < 0) != (b < 0)));
}
// Rounds up by negating twice: for 3 over 2, FloorDiv(-3, 2) is -2, so the result is 2.
int64_t CeilDiv(int64_t a, int64_t b) {
  return -FloorDiv(-a, b);
}

// Which part of the logical screen the surface shows, and where.
struct View {
  Rect shown;   // screen coordinates
  Rect target;  // surface coordinates
  // With equal sizes the mapping is a plain shift, which also avoids dividing by the width of an
  // empty client area.
  bool Identity() const { return shown.GetSize() == target.GetSize(); }
  int32_t ScreenX(int32_t dx) const {
    if (Identity()) return dx - target.left + shown.left;
    // The product is taken in 64 bits so it cannot overflow. With 640 columns shown on 1280
    // pixels, pixels 4 and 5 both give column 2.
    return shown.left +
           static_cast<int32_t>(FloorDiv(int64_t(dx - target.left) * shown.Width(), target.Width()));
  }
  int32_t ScreenY(int32_t dy) const {
    if (Identity()) return dy - target.top + shown.top;
    return shown.top +
           static_cast<int32_t>(FloorDiv(int64_t(dy - target.top) * shown.Height(), target.Height()));
  }
  // The surface pixels that show a part of the screen.
  Rect ToSurface(const Rect& s) const {
    auto x = [&](int32_t v, bool up) {
      int64_t n = int64_t(v - shown.left) * target.Width();
      return target.left + static_cast<int32_t>(up ? CeilDiv(n, shown.Width()) : FloorDiv(n, shown.Width()));
    };
    auto y = [&](int32_t v, bool up) {
      int64_t n = int64_t(v - shown.top) * target.Height();
      return target.top + static_cast<int32_t>(up ? CeilDiv(n, shown.Height()) : FloorDiv(n, shown.Height()));
    };
    // Starts round down and ends round up, so partly covered pixels are included. With 640 columns
    // on 960 pixels, column 1 runs from 1.5 to 3 and gives pixels 1 and 2.
    return {x(s.left, false), y(s.top, false), x(s.right, true), y(s.bottom, true)};
  }
};

// In a window the client area maps one to one. In full screen the whole logical screen is fitted
// into the surface with its proportions kept and centred; sizes of at least 1 keep the divisions
// valid.
View ComputeView(const NativeWindowState& state, Size surface) {
  if (!state.fullScreen) {
    Size client = state.clientOnScreen.GetSize();
    return {state.clientOnScreen, {0, 0, client.width, client.height}};
  }
  Rect shown{0, 0, std::max(state.screen.width, 1), std::max(state.screen.height, 1)};
  int64_t sw = shown.Width(), sh = shown.Height();
  int64_t dw = surface.width, dh = surface.height;
  int64_t w = dw, h = dh;
  // Compares the proportions by cross-multiplying, without fractions. For 640x480 on 1920x1080,
  // 921600 is more than 691200, so the height is filled, the width becomes 640 * 1080 / 480 = 1440
  // and the picture starts at 240.
  if (dw * sh <= dh * sw)
    h = std::max<int64_t>(1, sh * dw / sw);
  else
    w = std::max<int64_t>(1, sw * dh / sh);
  int32_t left = static_cast<int32_t>((dw - w) / 2), top = static_cast<int32_t>((dh - h) / 2);
  return {shown, {left, top, left + static_cast<int32_t>(w), top + static_cast<int32_t>(h)}};
}

// An id not listed here gets the arrow.
SDL_SystemCursor SystemCursorOf(uint32_t id) {
  switch (id) {
    case IDC_IBEAM:
      return SDL_SYSTEM_CURSOR_IBEAM;
    case IDC_WAIT:
      return SDL_SYSTEM_CURSOR_WAIT;
    case IDC_CROSS:
      return SDL_SYSTEM_CURSOR_CROSSHAIR;
    case IDC_SIZENWSE:
      return SDL_SYSTEM_CURSOR_SIZENWSE;
    case IDC_SIZENESW:
      return SDL_SYSTEM_CURSOR_SIZENESW;
    case IDC_SIZEWE:
      return SDL_SYSTEM_CURSOR_SIZEWE;
    case IDC_SIZENS:
      return SDL_SYSTEM_CURSOR_SIZENS;
    case IDC_SIZEALL:
      return SDL_SYSTEM_CURSOR_SIZEALL;
    case IDC_NO:
      return SDL_SYSTEM_CURSOR_NO;
    case IDC_HAND:
      return SDL_SYSTEM_CURSOR_HAND;
    case IDC_APPSTARTING:
      return SDL_SYSTEM_CURSOR_WAITARROW;
    default:
      return SDL_SYSTEM_CURSOR_ARROW;
  }
}

KeyModifiers ModifiersOf(uint16_t mod) {
  return {(mod & KMOD_SHIFT) != 0, (mod & KMOD_CTRL) != 0, (mod & KMOD_ALT) != 0, (mod & KMOD_CAPS) != 0};
}

// Writes pixels of the surface's format.
void PutPixel(uint8_t* p, int bytes, uint32_t value) {
  switch (bytes) {
    case 4:
      *reinterpret_cast<uint32_t*>(p) = value;
      break;
    case 3:
      // Lowest byte first, the way a little-endian machine stores the value; there is no
      // three-byte integer to write at once.
      p[0] = static_cast<uint8_t>(value);
      p[1] = static_cast<uint8_t>(value >> 8);
      p[2] = static_cast<uint8_t>(value >> 16);
      break;
    case 2:
      *reinterpret_cast<uint16_t*>(p) = static_cast<uint16_t>(value);
      break;
    default:
      *p = static_cast<uint8_t>(value);
      break;
  }
}

}  // namespace

struct SdlHost::Impl {
  SDL_Window* window = nullptr;
  // What UpdateWindow last asked for, with the position kept current by the window's move events.
  NativeWindowState state;
  uint32_t wakeEvent = 0;
  // Set while a wake event is in SDL's queue, so repeated wakes do not pile up. Atomic, so Wake
  // may run on another thread than Translate.
  std::atomic<bool> wakePending{false};
  // Native cursors, made by SetCursor on first use and owned here until ForgetCursor or the
  // destructor frees them.
  std::map<CursorHandle, SDL_Cursor*> cursors;
  // What the program last asked for; it stays set while a dialog borrows the mouse.
  bool captured = false;

  // Asked for anew each time, because SDL's window surface becomes invalid when the window is
  // resized.
  SDL_Surface* Surface() { return window ? SDL_GetWindowSurface(window) : nullptr; }
  View CurrentView(SDL_Surface* s) const { return ComputeView(state, {s->w, s->h}); }

  // Turns a window position into logical screen coordinates. Without a surface it takes the client
  // area as shown one to one.
  Point ToScreen(int x, int y) const {
    SDL_Surface* s = window ? SDL_GetWindowSurface(window) : nullptr;
    if (!s) return state.clientOnScreen.TopLeft() + Point{x, y};
    View v = CurrentView(s);
    return {v.ScreenX(x), v.ScreenY(y)};
  }

  // Redraws one area of the surface from the frame, black where the frame has no pixel. The area
  // must already be clipped to the surface, since the writes are not checked.
  void Blit(SDL_Surface* s, const View& v, const Frame& frame, const Rect& area) {
    uint32_t colors[kPaletteSize];
    // The palette is converted to the surface's format once, so a pixel costs just a table lookup.
    for (int i = 0; i < kPaletteSize; ++i) {
      const PaletteEntry& e = (*frame.palette)[i];
      colors[i] = SDL_MapRGB(s->format, e.red, e.green, e.blue);
    }
    uint32_t black = SDL_MapRGB(s->format, 0, 0, 0);
    const Rect& client = frame.clientOnScreen;
    const PixelBuffer& pixels = *frame.pixels;
    int bytes = s->format->BytesPerPixel;
    // The source column is worked out once for each surface column and reused in each row; -1
    // marks a black one.
    std::vector<int32_t> columns(area.Width());
    for (int32_t dx = area.left; dx < area.right; ++dx) {
      int32_t sx = v.ScreenX(dx);
      // Outside the target are the full-screen bars. The pixel buffer is tested as well as the
      // client area, as it may be the smaller of the two.
      bool inside = dx >= v.target.left && dx < v.target.right && sx >= client.left && sx < client.right &&
                    sx - client.left < pixels.Width();
      columns[dx - area.left] = inside ? sx - client.left : -1;
    }
    for (int32_t dy = area.top; dy < area.bottom; ++dy) {
      int32_t sy = v.ScreenY(dy);
      bool rowInside = dy >= v.target.top && dy < v.target.bottom && sy >= client.top && sy < client.bottom &&
                       sy - client.top < pixels.Height();
      const uint8_t* src = rowInside ? pixels.Row(sy - client.top) : nullptr;
      // Rows are stepped by the pitch, which may be larger than the width in bytes.
      uint8_t* out = static_cast<uint8_t*>(s->pixels) + static_cast<size_t>(dy) * s->pitch;
      for (int32_t dx = area.left; dx < area.right; ++dx) {
        int32_t bx = columns[dx - area.left];
        uint32_t value = (src && bx >= 0) ? colors[src[bx]] : black;
        PutPixel(out + static_cast<size_t>(dx) * bytes, bytes, value);
      }
    }
  }

  // Draws the given client rectangles, or the whole surface with its bars when the list is empty,
  // then has SDL show just what was drawn.
  void PresentRects(const Frame& frame, const std::vector<Rect>& clientRects) {
    SDL_Surface* s = Surface();
    if (!s || !frame.pixels || !frame.palette) return;
    View v = CurrentView(s);
    Rect bounds{0, 0, s->w, s->h};
    std::vector<SDL_Rect> updated;
    if (SDL_MUSTLOCK(s) && SDL_LockSurface(s) != 0) return;
    if (clientRects.empty()) {
      Blit(s, v, frame, bounds);
    } else {
      for (const Rect& r : clientRects) {
        // Moves the rectangle from client to screen coordinates and cuts it to the part that is
        // shown; an empty rest is skipped before ToSurface divides.
        Rect onScreen = Intersect(r.Offset(frame.clientOnScreen.TopLeft()), v.shown);
        if (onScreen.IsEmpty()) continue;
        Rect d = Intersect(v.ToSurface(onScreen), bounds);
        if (d.IsEmpty()) continue;
        Blit(s, v, frame, d);
        updated.push_back({d.left, d.top, d.Width(), d.Height()});
      }
    }
    // SDL wants the surface unlocked before the window is updated from it.
    if (SDL_MUSTLOCK(s)) SDL_UnlockSurface(s);
    // Tests the list passed in and not the updated one: when clipping removed each rectangle,
    // nothing is shown anew instead of the whole window.
    if (clientRects.empty())
      SDL_UpdateWindowSurface(window);
    else if (!updated.empty())
      SDL_UpdateWindowSurfaceRects(window, updated.data(), static_cast<int>(updated.size()));
  }

  // Appends at most one InputEvent for an SDL event; what has no counterpart is dropped.
  void Translate(const SDL_Event& e, std::vector<InputEvent>& out) {
    using Kind = InputEvent::Kind;
    // The number is handed out at run time, so it cannot be a case label. Clearing the flag lets
    // the next Wake post again; the event carries no input, as ending the wait was its whole
    // purpose.
    if (e.type == wakeEvent) {
      wakePending = false;
      return;
    }
    switch (e.type) {
      case SDL_QUIT:
        out.push_back({Kind::closeRequest});
        break;
      case SDL_WINDOWEVENT:
        Window(e.window, out);
        break;
      case SDL_MOUSEMOTION: {
        InputEvent m{Kind::mouseMove, ToScreen(e.motion.x, e.motion.y)};
        // SDL's mouse events carry no modifier keys, so the current keyboard state is used; key
        // events below bring their own.
        m.modifiers = ModifiersOf(SDL_GetModState());
        out.push_back(m);
        break;
      }
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP: {
        InputEvent m{e.type == SDL_MOUSEBUTTONDOWN ? Kind::mouseDown : Kind::mouseUp,
                     ToScreen(e.button.x, e.button.y)};
        // The break in the last branch leaves the switch, so other buttons add no event.
        if (e.button.button == SDL_BUTTON_LEFT)
          m.button = MouseButton::left;
        else if (e.button.button == SDL_BUTTON_RIGHT)
          m.button = MouseButton::right;
        else if (e.button.button == SDL_BUTTON_MIDDLE)
          m.button = MouseButton::middle;
        else
          break;
        m.modifiers = ModifiersOf(SDL_GetModState());
        out.push_back(m);
        break;
      }
      case SDL_KEYDOWN:
      case SDL_KEYUP: {
        VirtualKey key = VirtualKeyFromSdl(e.key.keysym.sym, e.key.keysym.scancode, e.key.keysym.mod);
        // Keys without a virtual key code are dropped; characters do not depend on this, since
        // they arrive as SDL_TEXTINPUT in UTF-8.
        if (!key.vk) break;
        InputEvent k{e.type == SDL_KEYDOWN ? Kind::keyDown : Kind::keyUp};
        k.vk = key.vk;
        k.sideVk = key.sideVk;
        k.extended = key.extended;
        k.repeat = e.key.repeat != 0;
        k.modifiers = ModifiersOf(e.key.keysym.mod);
        out.push_back(k);
        break;
      }
      case SDL_TEXTINPUT: {
        InputEvent t{Kind::text};
        t.text = e.text.text;
        out.push_back(t);
        break;
      }
      default:
        break;
    }
  }

  void Window(const SDL_WindowEvent& w, std::vector<InputEvent>& out) {
    using Kind = InputEvent::Kind;
    switch (w.event) {
      case SDL_WINDOWEVENT_CLOSE:
        out.push_back({Kind::closeRequest});
        break;
      case SDL_WINDOWEVENT_FOCUS_GAINED:
        out.push_back({Kind::activate});
        break;
      case SDL_WINDOWEVENT_FOCUS_LOST:
        out.push_back({Kind::deactivate});
        break;
      // After each of these the surface's content may be gone or of another size, so the program
      // is told to paint again.
      case SDL_WINDOWEVENT_EXPOSED:
      case SDL_WINDOWEVENT_SIZE_CHANGED:
      case SDL_WINDOWEVENT_RESTORED:
        out.push_back({Kind::exposed});
        break;
      case SDL_WINDOWEVENT_MOVED:
        // In full screen the reported position is ignored, which keeps the window's own place for
        // the return from it.
        if (!state.fullScreen) {
          Point p{w.data1, w.data2};
          state.clientOnScreen = Rect::FromSize(p, state.clientOnScreen.GetSize());
          out.push_back({Kind::windowMoved, p});
        }
        break;
      default:
        break;
    }
  }
};

SdlHost::SdlHost() : m_impl(std::make_unique<Impl>()) {
  // Only the program's own capture holds the mouse.
  SDL_SetHint(SDL_HINT_MOUSE_AUTO_CAPTURE, "0");
  // SIGTERM and SIGINT are the program's own (QuitSignals.h).
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  // The window surface stays the driver's own pixels: without this SDL probes
  // OpenGL and may back the surface with a renderer, which costs memory and
  // threads for nothing at this size. Over the environment's word too.
  SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_OVERRIDE);
  // The hints above come first, as SDL looks at them while video starts or the window is made. On
  // failure there is no video reference to give back, and the destructor does not run.
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    XTrace("XWarning", "SDL video could not start: %s\n", SDL_GetError());
    throw CNotSupportedException();
  }
  // Yields the highest value when SDL has no event number left; Wake tests for that and then does
  // nothing.
  m_impl->wakeEvent = SDL_RegisterEvents(1);
  // Makes SDL send the text events that Translate passes on.
  SDL_StartTextInput();
}

SdlHost::~SdlHost() {
  for (auto& [handle, cursor] : m_impl->cursors) SDL_FreeCursor(cursor);
  CloseWindow();
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

Size SdlHost::DesktopSize() {
  SDL_DisplayMode mode;
  // Uses the display the window is on, or the first one when there is no window or SDL answers
  // with -1.
  int display = m_impl->window ? std::max(0, SDL_GetWindowDisplayIndex(m_impl->window)) : 0;
  if (SDL_GetDesktopDisplayMode(display, &mode) != 0) return {640, 480};
  return {mode.w, mode.h};
}

// Makes the window on the first call and afterwards changes only what differs, so repeated calls
// with the same state leave the window alone.
void SdlHost::UpdateWindow(const NativeWindowState& state) {
  Impl& m = *m_impl;
  // Copied before it is overwritten, for the comparisons further down.
  NativeWindowState old = m.state;
  m.state = state;
  Size client = state.clientOnScreen.GetSize();
  // SDL windows cannot be empty, so an empty client area still gets one pixel.
  int w = std::max(client.width, 1), h = std::max(client.height, 1);
  std::string title = Cp1252ToUtf8(state.title);
  if (!m.window) {
    uint32_t flags = state.visible ? SDL_WINDOW_SHOWN : SDL_WINDOW_HIDDEN;
    if (state.fullScreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    m.window =
        SDL_CreateWindow(title.c_str(), state.clientOnScreen.left, state.clientOnScreen.top, w, h, flags);
    if (!m.window) {
      XTrace("XWarning", "The SDL window could not be made: %s\n", SDL_GetError());
      throw CNotSupportedException();
    }
    return;
  }
  if (title != Cp1252ToUtf8(old.title)) SDL_SetWindowTitle(m.window, title.c_str());
  // Comes before size and position, which are set only once the window is out of full screen.
  if (state.fullScreen != old.fullScreen)
    SDL_SetWindowFullscreen(m.window, state.fullScreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
  if (!state.fullScreen) {
    int cw = 0, ch = 0, cx = 0, cy = 0;
    // Asks SDL for the real size and place instead of trusting the old state, since the user or
    // the window manager may have changed them.
    SDL_GetWindowSize(m.window, &cw, &ch);
    SDL_GetWindowPosition(m.window, &cx, &cy);
    if (cw != w || ch != h) SDL_SetWindowSize(m.window, w, h);
    if (cx != state.clientOnScreen.left || cy != state.clientOnScreen.top)
      SDL_SetWindowPosition(m.window, state.clientOnScreen.left, state.clientOnScreen.top);
  }
  if (state.visible != old.visible) {
    if (state.visible) {
      SDL_ShowWindow(m.window);
      SDL_RaiseWindow(m.window);
    } else {
      SDL_HideWindow(m.window);
    }
  }
}

// Clears the state with the window, so the next UpdateWindow starts afresh; a second call does
// nothing.
void SdlHost::CloseWindow() {
  if (!m_impl->window) return;
  SDL_DestroyWindow(m_impl->window);
  m_impl->window = nullptr;
  m_impl->state = {};
}

void SdlHost::Present(const Frame& frame, const std::vector<Rect>& clientRects) {
  m_impl->PresentRects(frame, clientRects);
}

// The frame holds palette indexes, so new colours can touch any pixel and the whole surface is
// redrawn.
void SdlHost::PaletteChanged(const Frame& frame) {
  m_impl->PresentRects(frame, {});
}

void SdlHost::PollEvents(std::vector<InputEvent>& out) {
  SDL_Event e;
  while (SDL_PollEvent(&e)) m_impl->Translate(e, out);
}

// A negative timeout waits without limit. The event that ended the wait is already off SDL's
// queue, so it is translated first to keep the order, and the rest follow without waiting.
void SdlHost::WaitEvents(std::vector<InputEvent>& out, int timeoutMs) {
  SDL_Event e;
  int got = timeoutMs < 0 ? SDL_WaitEvent(&e) : SDL_WaitEventTimeout(&e, timeoutMs);
  if (got) m_impl->Translate(e, out);
  PollEvents(out);
}

void SdlHost::Wake() {
  // The exchange sets the flag and tells whether it was set, so of several callers at once just
  // one posts the event.
  if (m_impl->wakeEvent == static_cast<uint32_t>(-1) || m_impl->wakePending.exchange(true)) return;
  SDL_Event e{};
  e.type = m_impl->wakeEvent;
  // With no event queued nothing would clear the flag, and later wakes would be lost.
  if (SDL_PushEvent(&e) <= 0) m_impl->wakePending = false;
}

void SdlHost::CaptureMouse(bool on) {
  m_impl->captured = on;
  SDL_CaptureMouse(on ? SDL_TRUE : SDL_FALSE);
}

// Goes the opposite way to ToScreen, from the logical screen to a position in the window.
void SdlHost::WarpMouse(Point screen) {
  if (!m_impl->window) return;
  SDL_Surface* s = SDL_GetWindowSurface(m_impl->window);
  Point at{screen.x - m_impl->state.clientOnScreen.left, screen.y - m_impl->state.clientOnScreen.top};
  if (s) {
    // Takes the corner of the pixels that show this screen pixel. With 640x480 on 1920x1080, x 100
    // goes to 240 + 100 * 1440 / 640 = 465.
    Rect pixel = m_impl->CurrentView(s).ToSurface({screen.x, screen.y, screen.x + 1, screen.y + 1});
    at = {pixel.left, pixel.top};
  }
  SDL_WarpMouseInWindow(m_impl->window, at.x, at.y);
}

void SdlHost::SetCursor(CursorHandle cursor, bool visible) {
  if (!cursor || !visible) {
    SDL_ShowCursor(SDL_DISABLE);
    return;
  }
  // A reference into the map, so the cursor made below is cached by the assignment. If making it
  // fails the entry stays null and the next call tries again.
  SDL_Cursor*& native = m_impl->cursors[cursor];
  if (!native) {
    if (cursor->IsSystem()) {
      native = SDL_CreateSystemCursor(SystemCursorOf(cursor->Id()));
    } else {
      const CursorImage& image = cursor->Image();
      // The surface borrows the image's pixels, four bytes each, and SDL does not write to them
      // here. The cursor gets its own copy, so the surface can be freed at once.
      SDL_Surface* surface =
          SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint32_t*>(image.pixels.data()), image.width,
                                             image.height, 32, image.width * 4, SDL_PIXELFORMAT_ARGB8888);
      if (surface) {
        native = SDL_CreateColorCursor(surface, image.hotSpot.x, image.hotSpot.y);
        SDL_FreeSurface(surface);
      }
    }
  }
  if (native) SDL_SetCursor(native);
  SDL_ShowCursor(SDL_ENABLE);
}

// The cache is keyed by handle, so an entry left behind would lend its old shape to a later cursor
// with the same handle value.
void SdlHost::ForgetCursor(CursorHandle cursor) {
  auto it = m_impl->cursors.find(cursor);
  if (it == m_impl->cursors.end()) return;
  if (it->second) SDL_FreeCursor(it->second);
  m_impl->cursors.erase(it);
}

// Returns the id of the chosen button, or the back-out answer when the box fails or is closed
// without a choice.
int SdlHost::ShowMessageBox(const std::string& text, const std::string& caption, uint32_t type) {
  std::vector<int> ids = MessageBoxButtons(type);
  int backOut = MessageBoxBackOutAnswer(type);
  std::vector<SDL_MessageBoxButtonData> buttons;
  for (size_t i = 0; i < ids.size(); ++i) {
    uint32_t flags = 0;
    // Return picks the first button and Escape the back-out answer; one button may have both
    // roles.
    if (i == 0) flags |= SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT;
    if (ids[i] == backOut) flags |= SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT;
    buttons.push_back({flags, ids[i], MessageBoxButtonText(ids[i])});
  }
  uint32_t icon = type & MB_ICONMASK;
  uint32_t flags = icon == MB_ICONERROR         ? SDL_MESSAGEBOX_ERROR
                   : icon == MB_ICONEXCLAMATION ? SDL_MESSAGEBOX_WARNING
                                                : SDL_MESSAGEBOX_INFORMATION;
  // Named strings, because the data below keeps pointers into them until the box has closed.
  std::string utf8Text = Cp1252ToUtf8(text), utf8Caption = Cp1252ToUtf8(caption);
  SDL_MessageBoxData data{flags | SDL_MESSAGEBOX_BUTTONS_LEFT_TO_RIGHT,
                          m_impl->window,
                          utf8Caption.c_str(),
                          utf8Text.c_str(),
                          static_cast<int>(buttons.size()),
                          buttons.data(),
                          nullptr};
  int answer = -1;
  // The box needs the mouse while it shows.
  if (m_impl->captured) SDL_CaptureMouse(SDL_FALSE);
  int failed = SDL_ShowMessageBox(&data, &answer);
  if (m_impl->captured) SDL_CaptureMouse(SDL_TRUE);
  if (failed != 0) {
    XTrace("XWarning", "A message box could not be shown (%s): \"%s\"\n", SDL_GetError(), text.c_str());
    return backOut;
  }
  return answer < 0 ? backOut : answer;
}

std::optional<std::string> SdlHost::ShowFileDialog(const FileDialogRequest& request) {
  // The dialog needs the mouse while it shows.
  if (m_impl->captured) SDL_CaptureMouse(SDL_FALSE);
  std::optional<std::string> chosen = RunGtkFileChooser(request);
  // The flag was not changed for the dialog, so it still tells whether the program wants the mouse
  // back.
  if (m_impl->captured) SDL_CaptureMouse(SDL_TRUE);
  return chosen;
}

// Reads back a pixel as drawn, in surface and not logical screen coordinates. A default
// SurfaceColor means there was nothing to read; a successful read sets its first field to true.
SdlHost::SurfaceColor SdlHost::ReadSurfacePixel(int x, int y) {
  SDL_Surface* s = m_impl->Surface();
  if (!s || x < 0 || y < 0 || x >= s->w || y >= s->h) return {};
  if (SDL_MUSTLOCK(s) && SDL_LockSurface(s) != 0) return {};
  const uint8_t* p = static_cast<const uint8_t*>(s->pixels) + static_cast<size_t>(y) * s->pitch +
                     static_cast<size_t>(x) * s->format->BytesPerPixel;
  uint32_t value = 0;
  // Copies just the pixel's own bytes; the rest of the value stays 0, which on a little-endian
  // machine matches what PutPixel writes.
  std::memcpy(&value, p, s->format->BytesPerPixel);
  if (SDL_MUSTLOCK(s)) SDL_UnlockSurface(s);
  SurfaceColor c{true};
  SDL_GetRGB(value, s->format, &c.red, &c.green, &c.blue);
  return c;
}

Size SdlHost::SurfaceSize() {
  SDL_Surface* s = m_impl->Surface();
  return s ? Size{s->w, s->h} : Size{};
}

}  // namespace platform
