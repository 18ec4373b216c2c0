#pragma once
// What the framework application, its modules and its window ask of the
// windowing back-end's application object: the application palette, the
// quit requests, the view that modules are built on, and the hook for
// exceptions out of posted callbacks. The back-end application installs
// itself here when it starts; until one is installed (and in tests that
// install none) these services are simply not there.

#include <cstdint>

#include "framework/core/XGeometry.h"
#include "platform/Messages.h"

class CException;
class CPalId;
class XColor;
class XWindow;

namespace platform {
class DeviceContext;
class LogicalPalette;
}  // namespace platform

class XAppBackEnd {
 public:
  virtual ~XAppBackEnd() = default;

  // Makes the application palette from the colours (entries 10 to 245 are
  // taken; null colours: black) and realises it when asked; answers how
  // many entries of the display changed.
  virtual int32_t SetPalette(const XColor* colors, int32_t count, bool realise) = 0;
  // Selects the application palette into the context as a foreground
  // palette; answers the previous one, or null (nothing done) while there is
  // no palette yet.
  virtual platform::LogicalPalette* SelectPalette(platform::DeviceContext* dc) = 0;
  virtual bool HasPalette() = 0;
  // The application palette object (the static palette of pixel maps).
  virtual CPalId* GetPalette() = 0;
  // The display shows palette indices through a hardware palette.
  virtual bool IsPaletteDevice() = 0;

  // Post (PostExit) or send at once (ExitNow) the exit command to the main
  // window; nothing when there is none.
  virtual void PostExit() = 0;
  virtual void ExitNow() = 0;

  // The framework window of the main frame's active view, or none once the
  // view is gone.
  virtual XWindow* GetActiveWindow() = 0;
  // When the system window is the framework view, makes its client area that
  // size and answers true; false for any other window.
  virtual bool SetViewSize(platform::WindowHandle window, const XSize& size) = 0;

  // An exception out of a posted callback (flag 1).
  virtual void OnCallbackException(CException& e, int32_t flag) = 0;

  // The installed back-end (none: null). The caller keeps it alive.
  static void Install(XAppBackEnd* backEnd);
  static XAppBackEnd* Get();
};

// The command that ends the program.
constexpr uint32_t ID_APP_EXIT = 57665;
