#pragma once
// The framework's application: the top of every command chain, the owner
// of the current module (one screen at a time) and the keeper of what
// outlives modules: the data folders and the local cache of a network
// installation, the shared resource container, the image decoders, the
// sound channels and the scanning manager. The product derives from it and
// supplies the modules by id (OnCreateModule). Module switches are never
// done in place: PostModuleSwitch posts a switch that runs from the queue of
// posted callbacks.

#include <cstdint>
#include <memory>

#include "framework/appbase/XCmdTarget.h"
#include "framework/appbase/XPostedCallback.h"
#include "framework/core/XDirPath.h"
#include "framework/core/XString.h"

class XInstallSettingsRef;
class XModule;
class XWindow;

class XApplication : public XCmdTarget {
 public:
  static constexpr uint32_t kUndoCommand = 57643;
  static constexpr uint32_t kRedoCommand = 57644;
  static constexpr uint32_t kExitCommand = 57665;
  // The string of the application's title.
  static constexpr uint32_t kTitleString = 57344;
  static constexpr int32_t kStaticChannels = 8;
  static constexpr int32_t kPoolChannels = 4;

  XApplication();
  ~XApplication() override;

  // The application in service (from the start of HandleOpen to the end of
  // HandleClose), and its current module.
  static XApplication* GetApplication();
  static XModule* GetCurrentModule();

  XDirPath GetAppFolder() const { return m_appFolder; }
  XDirPath GetSourceFolder() const { return m_sourceFolder; }
  XDirPath GetCacheFolder() const { return m_cacheFolder; }

  // Undo (57643), redo (57644) and exit (57665) are handled here.
  bool HandleCommand(uint32_t id, XCmdTarget* source) override;
  void OnBroadcast() override {}
  bool CanTakeFocus() override { return true; }

  // Opens the services in order and calls OnOpen; a failure closes what was
  // opened and goes on to the caller.
  virtual void HandleOpen();
  // Closes the current module and the services; never throws.
  virtual void HandleClose();
  // Posts a switch to the module; false (nothing posted) when the current
  // module refuses to close or a quit is under way.
  virtual bool PostModuleSwitch(uint32_t id);
  // Opens a module that OnCreateModule made; called only by the switch.
  virtual void DoSwitchModule(XModule* module, uint32_t previousId);
  // One pass of every timer manager that is not suspended.
  virtual void RunTimers();
  virtual void BeginIdle();
  virtual void Idle();
  virtual void EndIdle();
  // Quit when CanQuit agrees; answers CanQuit.
  virtual bool RequestQuit();
  // The exit command is posted to the main window (Quit) or sent at once
  // (QuitNow).
  virtual void Quit();
  virtual void QuitNow();
  // True without a current module, else the module's CanClose.
  virtual bool CanQuit();
  // The main window's question as it is about to close: CanQuit's answer.
  // A refusal ends the quit under way, so the application goes on as it was.
  bool ConfirmQuit();
  // A modal box with the text, an OK button and the application's title.
  virtual void ShowMessage(const XString& text);
  // The product's hooks.
  virtual bool OnOpen();
  virtual void OnClose();
  // A new module built on the window for the id (the caller owns it), or
  // none for an id the product does not know.
  virtual XModule* OnCreateModule(XWindow* window, uint32_t id) = 0;
  virtual void InitSoundChannels();
  virtual void SetApplicationFolder();
  virtual void SetUpDataCache();
  virtual void OpenSharedResourceFile();
  // The base has none.
  virtual XString GetSharedResourceFileName();
  virtual void RegisterImageDecoders();

  // From QuitNow or Quit until the main window refuses the close: switches
  // are refused, and those still waiting are dropped.
  bool IsQuitting() const { return m_quitting; }
  // The posted switch's work.
  void RunModuleSwitch(uint32_t id);

  // "Could not open the module because " and the reason for the cause.
  static XString CopyFailureMessage(int32_t cause);
  // Tells the user why a screen could not open (box and standard error),
  // then goes back to the previous screen, or ends the program on failure.
  void ReportOpenFailure(const XString& failure, uint32_t previousId, uint32_t id);

 protected:
  void SetSourceFolder(const XDirPath& folder) { m_sourceFolder = folder; }
  void SetCacheFolder(const XDirPath& folder) { m_cacheFolder = folder; }
  void SetAppFolder(const XDirPath& folder) { m_appFolder = folder; }
  // Deletes every file of the cache folder (not its sub-folders), unless
  // the folder holds the program's own data.
  void PurgeCacheFolder();
  // The cache may be emptied: it is neither the source folder nor the
  // application folder.
  bool IsCacheDisposable() const;

 private:
  void InstallHooks();
  void RemoveHooks();

  std::unique_ptr<XInstallSettingsRef> m_settings;
  XDirPath m_appFolder;
  XDirPath m_sourceFolder;
  XDirPath m_cacheFolder;
  bool m_quitting = false;
  bool m_hooksInstalled = false;
};

// The switch that PostModuleSwitch posts; deleted after its call.
class ZModuleSwitcher : public XPostedCallback {
 public:
  explicit ZModuleSwitcher(uint32_t id) : m_id(id) {}
  void OnCallback() override;
  uint32_t GetId() const { return m_id; }

 private:
  uint32_t m_id;
};

// Two program paths name the same folder (links followed when both exist,
// else compared as text without regard to case or trailing backslashes).
bool XIsSameFolder(const XDirPath& a, const XDirPath& b);
