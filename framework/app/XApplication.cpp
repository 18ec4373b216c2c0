/*
 * Opens and closes the application's services, runs the posted module switches and passes quit
 * requests to the back-end. A switch travels from PostModuleSwitch through the callback queue to
 * RunModuleSwitch, which closes and deletes the old module before creating the next, and on to
 * DoSwitchModule, which opens it. When that fails, a switch back to the previous module is posted
 * or the program is asked to end. Two globals hold the application in service and the current
 * module, and m_quitting blocks switches from the quit request until a close is refused.
 * HandleOpen must run first, because it installs the hooks that posted callbacks and messages
 * need.
 */
#include "framework/app/XApplication.h"

#include <string>

#include "framework/app/XAppBackEnd.h"
#include "framework/app/XIdler.h"
#include "framework/app/XInstallSettings.h"
#include "framework/app/XMediaServices.h"
#include "framework/app/XMemorySoundObject.h"
#include "framework/app/XModule.h"
#include "framework/app/XScanMgr.h"
#include "framework/app/XSoundObject.h"
#include "framework/app/XWindow.h"
#include "framework/appbase/ZPostedCallbackPoster.h"
#include "framework/core/XCommandHistory.h"
#include "framework/core/XCursor.h"
#include "framework/core/XErrorBox.h"
#include "framework/core/XFileCache.h"
#include "framework/core/XFileIterator.h"
#include "framework/core/XFilePath.h"
#include "framework/core/XFileSystem.h"
#include "framework/core/XNoCase.h"
#include "framework/core/XResourceHooks.h"
#include "framework/core/XResourceMgr.h"
#include "framework/core/XStringTable.h"
#include "framework/core/XTimer.h"
#include "framework/core/XVrkFetcher.h"
#include "framework/graphics/XColorsInitter.h"
#include "framework/graphics/XImageResource.h"
#include "framework/media/TMediaCenter.h"
#include "framework/media/XSoundServices.h"
#include "framework/media/XSpriteServices.h"
#include "framework/panes/XReanimator.h"
#include "platform/Cursor.h"
#include "platform/Exceptions.h"
#include "platform/MessageBox.h"
#include "platform/PathContainment.h"
#include "platform/Trace.h"
#include "platform/Window.h"

namespace {

// Not owned. HandleOpen sets it and HandleClose clears it.
XApplication* g_application = nullptr;
// Owned here: whoever replaces or closes the module deletes it, and clears this pointer before the
// delete so that nobody can fetch a dying module.
XModule* g_currentModule = nullptr;

// The one cause that CopyFailureMessage words as a full disk; other values get the network text.
constexpr int32_t kDiskFull = 13;

void ShowResourceMessage(const XString& text) {
  // Goes through the virtual ShowMessage, so a derived application can take the text. With no
  // application in service the text is dropped.
  if (XApplication* app = XApplication::GetApplication()) app->ShowMessage(text);
}

void ShowErrorBox(const XString& text) {
  platform::MessageBox(platform::GetMainWindow(), text.c_str(),
                       XLoadString(XApplication::kTitleString).c_str(),
                       platform::MB_OK | platform::MB_ICONERROR);
}

void ReportCallbackException(CException& e, int flag) {
  if (XAppBackEnd* backEnd = XAppBackEnd::Get()) {
    backEnd->OnCallbackException(e, flag);
    return;
  }
  XTrace("XException", "%s in a posted callback.\n", e.what());
}

// The text without trailing backslashes.
std::string Trimmed(const XString& path) {
  // The size test keeps a lone backslash. "C:\Data\\" becomes "C:\Data".
  std::string s = path.c_str();
  while (s.size() > 1 && s.back() == '\\') s.pop_back();
  return s;
}

// Shows the cursor with a display count of exactly 0.
void ShowCursorOnce() {
  // ShowCursor answers the new count, and the first call is needed just to learn it. From -2 the
  // calls give -1 and 0; from 0 they give 1 and then 0 again.
  int count = platform::ShowCursor(true);
  while (count < 0) count = platform::ShowCursor(true);
  while (count > 0) count = platform::ShowCursor(false);
}

// Where media sequences started without a layer play.
XAnimationLayer* CurrentAnimationLayer() {
  // Looked up at each request, so the layer follows the module switches; null while no module is
  // current.
  XModule* module = XApplication::GetCurrentModule();
  return module ? module->GetAnimationLayer() : nullptr;
}

}  // namespace

bool XIsSameFolder(const XDirPath& a, const XDirPath& b) {
  if (platform::IsSameLocation(a.c_str(), b.c_str())) return true;
  // Reached whenever the location test says no, so "C:\Data" and "c:\DATA\" still match when
  // neither exists.
  return XEqualNoCase(Trimmed(a).c_str(), Trimmed(b).c_str());
}

XApplication::XApplication() : XCmdTarget(nullptr) {
  // Construction does not put the object in service: GetApplication answers null until HandleOpen.
  g_application = nullptr;
  XTrace("XFlow", "XApplication::XApplication()...\n");
}

XApplication::~XApplication() {
  m_settings.reset();
  // After a HandleClose the pointer is already null and the hooks are gone; this covers an
  // application destroyed while still in service.
  if (g_application == this) RemoveHooks();
  g_application = nullptr;
  XTrace("XFlow", "XApplication::~XApplication()...\n");
}

XApplication* XApplication::GetApplication() {
  return g_application;
}

XModule* XApplication::GetCurrentModule() {
  return g_currentModule;
}

// Commands

bool XApplication::HandleCommand(uint32_t id, XCmdTarget* source) {
  XCommandHistory& history = XCommandHistory::Get();
  switch (id) {
    case kUndoCommand:
      // With the default limit of one command, undo toggles between undoing
      // and redoing the last one. An empty list leaves the history alone.
      if (history.GetLimit() > 1 || history.CanUndo()) {
        history.Undo();
      } else {
        history.Redo();
      }
      return true;
    case kRedoCommand:
      history.Redo();
      return true;
    case kExitCommand:
      // The command counts as handled even when the module refuses and nothing quits.
      RequestQuit();
      return true;
    default:
      return false;
  }
}

// Opening and closing

void XApplication::InstallHooks() {
  // RemoveHooks takes these down in reverse order, except for the two RegisterClass calls, which
  // it does not undo.
  ZPostedCallbackPoster::Install();
  XSetResourceMessageHook(&ShowResourceMessage);
  XSetErrorBoxHandler(&ShowErrorBox);
  SetCallbackExceptionHandler(&ReportCallbackException);
  XInstallSpriteServices();
  XInstallSoundServices();
  XSoundObject::RegisterClass(XReanimator::GetInstance());
  XMemorySoundObject::RegisterClass(XReanimator::GetInstance());
  TMediaCenter::SetLayerSource(&CurrentAnimationLayer);
  m_hooksInstalled = true;
}

void XApplication::RemoveHooks() {
  // HandleClose and the destructor can both come here; the flag makes each installation be undone
  // once.
  if (!m_hooksInstalled) return;
  TMediaCenter::SetLayerSource(nullptr);
  XRemoveSoundServices();
  XRemoveSpriteServices();
  SetCallbackExceptionHandler(nullptr);
  XSetErrorBoxHandler(nullptr);
  XSetResourceMessageHook(nullptr);
  ZPostedCallbackPoster::Install(false);
  m_hooksInstalled = false;
}

void XApplication::HandleOpen() {
  XTrace("XFlow", "XApplication::HandleOpen()...\n");
  // Set before the services open, so that a resource message during the opening already finds an
  // application to show it.
  g_application = this;
  // Lets an application that was closed by a quit be opened again and switch modules.
  m_quitting = false;
  InstallHooks();
  try {
    XCmdTarget::SetFocus(this);
    InitSoundChannels();
    try {
      // The settings are optional: without them the pointer stays null, which SetUpDataCache tests
      // for.
      m_settings = std::make_unique<XInstallSettingsRef>();
    } catch (const CException&) {
      m_settings.reset();
    }
    // Must come before the next two steps: the default cache folder and the shared container's
    // path are both built from the application folder.
    SetApplicationFolder();
    SetUpDataCache();
    OpenSharedResourceFile();
    RegisterImageDecoders();
    // Set hands back the manager it replaces, which is deleted here; HandleClose passes null to
    // delete this one the same way.
    delete XScanMgr::Set(new XScanMgr);
    OnOpen();
  } catch (const CException&) {
    XTrace("XFlow", "XApplication::HandleOpen() threw an exception!\n");
    // Runs the full close on a half-finished opening, so OnClose can be called without OnOpen
    // having run. An override must cope with that.
    HandleClose();
    throw;
  }
}

void XApplication::HandleClose() {
  XTrace("XFlow", "XApplication::HandleClose()...\n");
  try {
    if (XModule* module = g_currentModule) {
      // Fetched while the module still exists, because the window is deleted after it.
      XWindow* window = module->GetWindow();
      module->HandleClose();
      g_currentModule = nullptr;
      delete module;
      delete window;
    }
  } catch (const CException&) {
    XTrace("XFlow", "XModule::OnClose() must not throw exceptions\n");
  }
  // A separate try block: an exception from the module's close must not skip the application's own
  // close.
  try {
    OnClose();
    PurgeCacheFolder();
    delete XScanMgr::Set(nullptr);
    XMediaServices::Get().DeletePool();
    RemoveAllResourceFetchers();
    // Focus is given up only if it lies in this application's chain. The constructor passes a null
    // supervisor.
    if (IsInFocusChain()) XCmdTarget::SetFocus(GetSupervisor());
  } catch (const CException&) {
    XTrace("XFlow", "XApplication::OnClose() must not throw exceptions\n");
  }
  // Outside both try blocks, so the hooks go and the application leaves service even after a
  // failure above.
  RemoveHooks();
  g_application = nullptr;
}

bool XApplication::OnOpen() {
  XTrace("XFlow", "XApplication::OnOpen()...\n");
  return true;
}

void XApplication::OnClose() {
  XTrace("XFlow", "XApplication::OnClose()...\n");
}

void XApplication::InitSoundChannels() {
  XMediaServices* media = &XMediaServices::Get();
  try {
    media->SetStaticNumChannels(kStaticChannels);
  } catch (const CUserException&) {
    // No sound device: the program runs silent rather than not at all.
    XTrace("XFlow", "XApplication::InitSoundChannels(): no sound device, running silent\n");
    // Removing the installed side makes Get answer the silent one, so the pointer must be fetched
    // again before the channels are set. Exceptions of other types are not caught and fail the
    // opening.
    XMediaServices::Install(nullptr);
    media = &XMediaServices::Get();
    media->SetStaticNumChannels(kStaticChannels);
  }
  media->SetPoolSize(kPoolChannels);
}

void XApplication::SetApplicationFolder() {
  m_appFolder = GetApplicationDirectory();
}

// The data cache

void XApplication::SetUpDataCache() {
  // A source folder set beforehand by the derived class wins over the settings.
  if (m_sourceFolder.length() == 0 && m_settings && m_settings->IsNetworkInstallation())
    m_sourceFolder = m_settings->GetResourcePath();
  // A folder that is not there counts as no source, and without a source no cache is set up.
  if (m_sourceFolder.length() != 0 && !XFileSystem::DirectoryExists(m_sourceFolder))
    m_sourceFolder = XDirPath();
  if (m_sourceFolder.length() == 0) return;

  if (m_cacheFolder.length() == 0) {
    const XDirPath programFolder = m_appFolder.length() != 0 ? m_appFolder : GetApplicationDirectory();
    // With the application in C:\App the default is C:\App\Cache.
    m_cacheFolder = XDirPath(programFolder, "Cache");
  }
  if (XFileSystem::DirectoryExists(m_cacheFolder)) {
    // Files left from an earlier run go first. This must precede the refresh below, or the fresh
    // module list would be deleted with them.
    PurgeCacheFolder();
  } else {
    try {
      XFileSystem::CreateDirectory(m_cacheFolder);
    } catch (const CException&) {
    }
    // A cache that cannot be made is dropped: the files are read from the source.
    if (!XFileSystem::DirectoryExists(m_cacheFolder)) m_cacheFolder = XDirPath();
  }
  // When both names mean one folder there is nothing to copy.
  if (m_cacheFolder.length() == 0 || XIsSameFolder(m_cacheFolder, m_sourceFolder)) return;
  try {
    XFileCache cache(m_sourceFolder, m_cacheFolder);
    cache.RefreshResourceList();
  } catch (const CException&) {
    // Not fatal: the opening goes on without a refreshed list.
    XTrace("XFlow", "XApplication::SetUpDataCache(): the module list could not be refreshed\n");
  }
}

bool XApplication::IsCacheDisposable() const {
  // An unset source or application folder is skipped in the tests below, since there is nothing to
  // compare with.
  if (m_cacheFolder.length() == 0) return false;
  if (m_sourceFolder.length() != 0 && XIsSameFolder(m_cacheFolder, m_sourceFolder)) return false;
  if (m_appFolder.length() != 0 && XIsSameFolder(m_cacheFolder, m_appFolder)) return false;
  return true;
}

void XApplication::PurgeCacheFolder() {
  if (m_cacheFolder.length() == 0 || !XFileSystem::DirectoryExists(m_cacheFolder)) return;
  if (!IsCacheDisposable()) {
    XTrace("XWarning", "XApplication: the cache folder %s holds the program's data; it is not emptied\n",
           m_cacheFolder.c_str());
    return;
  }
  // Each deletion ends the enumeration and starts a new one, so an iterator never walks on through
  // a folder that changed under it. The loop stops after a pass that deletes nothing: three
  // deletable files and one locked file take four passes.
  for (;;) {
    bool deleted = false;
    try {
      for (XFileIterator it(m_cacheFolder); it.IsValid() && !deleted; ++it) {
        try {
          XFileSystem::DeleteFile(it.GetPath());
          deleted = true;
        } catch (const CException&) {
          // Skipped; the enumeration steps on.
        }
      }
    } catch (const CException&) {
      return;  // the folder cannot be listed
    }
    if (!deleted) return;
  }
}

// The shared container and the decoders

XString XApplication::GetSharedResourceFileName() {
  // An empty name makes OpenSharedResourceFile do nothing.
  return XString();
}

void XApplication::OpenSharedResourceFile() {
  const XString name = GetSharedResourceFileName();
  if (name.length() == 0) return;
  // An exception here fails the whole opening. HandleClose removes the fetcher again.
  AddResourceFetcher(XVrkFetcher::Create(XFilePath(m_appFolder, name)));
}

void XApplication::RegisterImageDecoders() {
  // HandleClose does not unregister these types, so the tests keep a second opening from
  // registering them twice and leave an earlier registration in force.
  if (!XIsImageTypeRegistered(XPcxResource::kType))
    XRegisterImageCreator(XPcxResource::kType, &XPcxResource::Create);
  if (!XIsImageTypeRegistered(XGcdImageResource::kType))
    XRegisterImageCreator(XGcdImageResource::kType, &XGcdImageResource::Create);
  if (!IsColorsInitterRegistered(XVrkColorsInitter::kType))
    RegisterColorsInitter(XVrkColorsInitter::kType, &XVrkColorsInitter::Create);
}

// Module switching

bool XApplication::PostModuleSwitch(uint32_t id) {
  XTrace("XFlow", "XApplication::PostModuleSwitch(%u)...\n", id);
  if (m_quitting) {
    XTrace("XFlow", "XApplication: the switch to module %u is refused (quitting)\n", id);
    return false;
  }
  // The module is asked only here, when the switch is posted; RunModuleSwitch closes it without
  // asking again.
  if (g_currentModule && !g_currentModule->CanClose()) return false;
  (new ZModuleSwitcher(id))->Post();
  return true;
}

void ZModuleSwitcher::OnCallback() {
  // Looked up when the callback runs, because the application may have closed since the switch was
  // posted.
  if (XApplication* app = XApplication::GetApplication()) {
    app->RunModuleSwitch(m_id);
  } else {
    XTrace("XFlow", "ZModuleSwitcher: no application for module %u\n", m_id);
  }
}

void XApplication::RunModuleSwitch(uint32_t id) {
  // After a quit the view may be gone: nothing is built on it.
  XAppBackEnd* backEnd = XAppBackEnd::Get();
  XWindow* window = backEnd ? backEnd->GetActiveWindow() : nullptr;
  // Tested again although PostModuleSwitch did so, because a quit can begin while the switch waits
  // in the queue.
  if (m_quitting || !window) {
    XTrace("XFlow", "XApplication: the switch to module %u is dropped (%s)\n", id,
           m_quitting ? "quitting" : "no view");
    return;
  }
  // 0 stands for no previous module, and then no switch back is posted.
  uint32_t previousId = 0;
  XModule* module = nullptr;
  try {
    if (XModule* current = g_currentModule) {
      previousId = current->GetID();
      // The old module is gone before the new one is made, so going back after a failure means
      // building it anew. Its window is kept and reused.
      current->HandleClose();
      g_currentModule = nullptr;
      delete current;
    }
    module = OnCreateModule(window, id);
    if (!module) {
      XTrace("XFlow", "Application::OnCreateModule(%lu) returned nil\n", static_cast<unsigned long>(id));
      throw CNotSupportedException();
    }
  } catch (const CException&) {
    XTrace("XFlow", "XApplication::OnCreateModule(%lu) threw an exception!\n",
           static_cast<unsigned long>(id));
    // The id test stops a module that fails from being posted again and again. The exception still
    // goes on to the callback handler.
    if (previousId != 0 && previousId != id) PostModuleSwitch(previousId);
    throw;
  }
  // Takes over the module and deletes it if it does not open. Handled failures return here
  // normally, so the cursor is reset for them too.
  DoSwitchModule(module, previousId);
  ShowCursorOnce();
  XSetCursor(kDefaultCursorID);
}

void XApplication::ReportOpenFailure(const XString& failure, uint32_t previousId, uint32_t id) {
  XReportFailure("%s", failure.c_str());
  bool quit = true;
  if (previousId != 0 && previousId != id) {
    try {
      // Stays true when the post is refused or throws. From module 1 to a failing 2, a switch to 1
      // is queued and the program goes on; with no previous module it ends.
      quit = !PostModuleSwitch(previousId);
    } catch (const CException&) {
    }
  }
  ShowMessage(failure);
  if (!quit) return;
  // Noted before QuitNow, which sends the exit at once.
  platform::NoteFailedEnd();
  QuitNow();
}

XString XApplication::CopyFailureMessage(int32_t cause) {
  XString text("Could not open the module because ");
  text +=
      cause == kDiskFull ? "the disk is full." : " there was an error copying data files from the network.";
  return text;
}

void XApplication::DoSwitchModule(XModule* module, uint32_t previousId) {
  // Read first, because the failure paths still need the id after the module is deleted.
  const uint32_t id = module->GetID();
  XTrace("XFlow", "XApplication::DoSwitchModule(%lu)...\n", static_cast<unsigned long>(id));
  try {
    if (module->CanOpen()) {
      // Made current before it opens, so that code running during the opening finds it, for
      // instance when asking for the animation layer.
      g_currentModule = module;
      module->HandleOpen();
    } else {
      XTrace("XFlow", "XApplication::DoSwitchModule(): can't open module!\n");
      // A refusal is not an error: no module is current afterwards, and neither a switch back nor
      // a quit follows.
      delete module;
    }
  } catch (const XNetCacheException& e) {
    g_currentModule = nullptr;
    delete module;
    bool quit = true;
    if (previousId != 0 && previousId != id) {
      try {
        quit = !PostModuleSwitch(previousId);
      } catch (const CException&) {
      }
    }
    // Shown before any quit, so the user learns the reason. A failed copy ends here and is not
    // thrown on.
    ShowMessage(CopyFailureMessage(e.GetCause()));
    if (quit) QuitNow();
  } catch (const CException&) {
    XTrace("XFlow", "XApplication::DoSwitchModule(%lu) threw an exception!\n",
           static_cast<unsigned long>(id));
    g_currentModule = nullptr;
    // Copied out before the module that holds it is deleted.
    const XString failure = module->GetOpenFailure();
    delete module;
    // A container or resource that refused is told, as a failed copy is:
    // the child goes back to the previous screen, or the program ends.
    if (failure.length() > 0) {
      ReportOpenFailure(failure, previousId, id);
      return;
    }
    // Only decides whether the trace is written. The quit below follows either way and makes
    // RunModuleSwitch drop a switch posted here.
    bool posted = false;
    if (previousId != 0 && previousId != id) {
      try {
        posted = PostModuleSwitch(previousId);
      } catch (const CException&) {
      }
    }
    if (!posted) {
      XTrace("XFlow", "XApplication::DoSwitchModule(%lu) threw another exception. Must bail out o app!\n",
             static_cast<unsigned long>(id));
    }
    // No module is current now: the program ends.
    QuitNow();
    // Throws the module's exception on, not one from the failed post, whose handler has already
    // ended.
    throw;
  }
}

// Idling, timers and quitting

void XApplication::RunTimers() {
  XTimerMgr::IdleAll();
}

void XApplication::BeginIdle() {
  XIdler::BeginIdleAll();
}

void XApplication::Idle() {
  XIdler::IdleAll();
}

void XApplication::EndIdle() {
  XIdler::EndIdleAll();
}

bool XApplication::RequestQuit() {
  // Asked before m_quitting is set, so a refusal leaves switches allowed.
  const bool canQuit = CanQuit();
  if (canQuit) Quit();
  return canQuit;
}

void XApplication::Quit() {
  m_quitting = true;
  if (XAppBackEnd* backEnd = XAppBackEnd::Get()) backEnd->PostExit();
}

void XApplication::QuitNow() {
  // Set before the call: the exit is sent at once, and if ConfirmQuit clears the flag during it,
  // setting it afterwards would undo that refusal.
  m_quitting = true;
  if (XAppBackEnd* backEnd = XAppBackEnd::Get()) backEnd->ExitNow();
}

bool XApplication::CanQuit() {
  return !g_currentModule || g_currentModule->CanClose();
}

bool XApplication::ConfirmQuit() {
  // Quit and QuitNow do not ask the module themselves, so this is where it can still stop them.
  if (CanQuit()) return true;
  if (m_quitting) XTrace("XFlow", "XApplication: the exit is refused; the program goes on\n");
  m_quitting = false;
  return false;
}

void XApplication::ShowMessage(const XString& text) {
  platform::MessageBox(platform::GetMainWindow(), text.c_str(), XLoadString(kTitleString).c_str(),
                       platform::MB_OK);
}
