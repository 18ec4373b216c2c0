#pragma once
// The program's application object: its start-up checks (one copy at a
// time, the system's version, the display's depth, memory and disk space),
// the search for the data folder (asking for the CD-ROM when it is not
// found), the main window with its view, the sound device, the start-up
// video, and the shell's commands. Everything after start-up is the
// back-end's (CWXApp) and the framework application's.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "framework/core/XString.h"
#include "framework/windows/CWProgramResources.h"
#include "framework/windows/CWXApp.h"

class CWDoc;
class CWMainFrame;
class CWPrefs;

namespace platform {
class SingleInstanceLock;
}

class CWApp : public CWXApp {
 public:
  static constexpr uint32_t kDocumentString = 1000;
  static constexpr uint32_t kTitleString = 57344;
  static constexpr uint32_t kMainMenuFileString = 61447;
  static constexpr uint32_t kInsertCdString = 1045;
  static constexpr const char* kInstanceName = "Brsk";
  static constexpr uint64_t kRequiredMemory = 7340032;
  static constexpr uint64_t kRequiredDiskSpace = 524288;
  static constexpr const char* kSharedContainer = "Shared.vrk";
  static constexpr const char* kStartupVideo = "Logo.avi";

  // Plays the start-up video modally over the window (the splash dialog).
  using SplashPlayer = std::function<void(platform::WindowHandle parent, const XString& path)>;
  // Shows the About box modally over the window.
  using AboutBox = std::function<void(platform::WindowHandle parent)>;

  explicit CWApp(XApplication* application);
  ~CWApp() override;

  // One copy at a time, a supported system, a display of 8 bits or more.
  bool InitApplication() override;
  bool InitInstance() override;
  int ExitInstance() override;
  // The data folder is where the main menu's container is: the configured
  // one, else the program's own "Data" folder (beside the program, or in
  // the installed share folder), else on a drive; when none has it the user
  // is asked to insert the CD-ROM, with Retry (search again) and Cancel.
  // False for Cancel. The preferences follow the folder found.
  bool FindDataFolder();
  // About, preference load, save and defaults, help, a new document, and
  // the file commands that have no dialog here.
  bool OnCommand(uint32_t id) override;

  CWPrefs* GetPrefs() const { return m_prefs.get(); }
  // The single-instance lock, for the caller to hold until its last write
  // (the preferences are saved after the shell is gone); null when none.
  std::unique_ptr<platform::SingleInstanceLock> HandOverInstanceLock();
  CWMainFrame* GetShellFrame() const { return m_frame.get(); }

  // By default the splash dialog and the About dialog; null puts them back.
  static void SetSplashPlayer(SplashPlayer player);
  static void SetAboutBox(AboutBox box);
  // The caption of the shell's message boxes.
  static XString GetTitle();

 private:
  // Takes the single-instance lock; false (after a message when it cannot
  // be had) when this copy must end.
  bool TakeInstanceLock();
  bool CheckVersion() const;
  bool CheckMemory() const;
  bool CheckDiskSpace() const;
  bool FindBundledDataFolder(const XString& fileName);
  bool ScanDrives(XString& probe);
  bool CreateMainWindow();
  void CreateSoundDevice();
  void PlayStartupVideo();

  std::unique_ptr<platform::SingleInstanceLock> m_instanceLock;
  std::unique_ptr<CWPrefs> m_prefs;
  std::unique_ptr<CWDoc> m_document;
  std::unique_ptr<CWMainFrame> m_frame;
  CWProgramResources m_resources;
  XBitmapResources* m_previousResources = nullptr;
  bool m_toldProgramFolder = false;
};
