#pragma once
// The framework's application object on the window layer: it carries the
// framework application (XApplication) through the message loop. It
// finishes the start-up once the shell has made the main window and the
// sound device, runs the framework's idle work and the queue of posted
// callbacks from the loop's idle and pump hooks, services the sound device
// at most once every 50 ms from them, owns the application palette that
// every window draws with, and tears the framework down at exit. There is
// one; the shell's application derives from it.

#include <cstdint>

#include "framework/app/XAppBackEnd.h"
#include "framework/graphics/CPalId.h"
#include "platform/Printer.h"
#include "platform/WinApp.h"

class CDibG;
class CException;
class CSoundDevice;
class CWXMainFrame;
class XApplication;
class XColor;

class CWXApp : public platform::WinApp, public XAppBackEnd {
 public:
  static constexpr size_t kMemoryReserve = 0x40000;
  static constexpr uint32_t kSoundServiceMs = 50;
  static constexpr int32_t kSoundChannels = 8;
  static constexpr uint32_t kHeartbeatTimer = 0;
  // The text the display set-up shows while it measures the display.
  static constexpr const char* kSurfaceMessage = "Tavolin is optimizing your display";
  static constexpr uint32_t kSpecialSection = 30013;
  static constexpr uint32_t kMemoryCapKey = 31015;
  static constexpr uint32_t kMemoryFloorKey = 31016;

  // Becomes the back-end of the framework; the palette becomes the pixel
  // maps' static palette.
  explicit CWXApp(XApplication* application);
  ~CWXApp() override;
  CWXApp(const CWXApp&) = delete;
  CWXApp& operator=(const CWXApp&) = delete;

  // The one in service, or null.
  static CWXApp* GetCurrent();

  // Memory manager, heartbeat timer, memory preferences, display surfaces,
  // sound channels, arrow cursor, then the framework application's open.
  // False (no message of its own) when any of it fails.
  bool InitInstance() override;
  int ExitInstance() override;
  bool PreTranslateMessage(platform::Message& message) override;
  bool PumpMessage() override;
  bool OnIdle(long count) override;
  platform::LResult ProcessWndProcException(CException& e, const platform::Message& message) override;

  // XAppBackEnd. SetPalette takes the program's entries 10..245 from a
  // 256-entry colour table; answers the entries realising changed, 0 when it
  // did not realise.
  int32_t SetPalette(const XColor* colors, int32_t count, bool realise) override;
  platform::LogicalPalette* SelectPalette(platform::DeviceContext* dc) override;
  bool HasPalette() override { return m_palette.IsValid(); }
  CPalId* GetPalette() override { return &m_palette; }
  bool IsPaletteDevice() override { return m_paletteDevice; }
  void PostExit() override;
  void ExitNow() override;
  XWindow* GetActiveWindow() override;
  bool SetViewSize(platform::WindowHandle window, const XSize& size) override;
  // The hook of exceptions out of posted callbacks and window procedures:
  // the base ignores them.
  void OnCallbackException(CException& e, int32_t flag) override;

  // Realises the palette on the main window; when that changed entries and
  // repaint is set, the active view is invalidated without erasing.
  int RealizePalette(bool repaint);

  // The print dialogs take the application's printer as their own.
  void GetPrinterSettings(platform::PrinterSettings& record) const;

  // The application's own commands (from the main frame's routing).
  virtual bool OnCommand(uint32_t id);

  XApplication* GetApplication() const { return m_application; }
  CSoundDevice* GetSoundDevice() const { return m_soundDevice; }
  CWXMainFrame* GetMainFrame() const { return m_mainFrame; }
  void SetMainFrame(CWXMainFrame* frame) { m_mainFrame = frame; }
  bool IsIdleBegun() const { return m_idleBegun; }

  // The sound device's turn when more than 50 ms have passed since its last.
  void ServiceSound();

  // The process-wide memory settings kept from the preferences.
  static int32_t GetMemoryCap();
  static int32_t GetMemoryFloor();

  // The screen buffer's drawing surface, or null while there is none.
  static CDibG* GetScreenSurface();

 protected:
  // The shell sets the device it created; the application owns it.
  CSoundDevice*& SoundDeviceSlot() { return m_soundDevice; }

 private:
  XApplication* m_application;
  CSoundDevice* m_soundDevice = nullptr;
  bool m_idleBegun = false;
  CPalId m_palette;
  bool m_paletteDevice = false;
  CWXMainFrame* m_mainFrame = nullptr;
  CWXApp* m_previous = nullptr;
};
