/*
 * Takes the program from its first checks to a running main window and handles the shell's own
 * commands. InitApplication settles the application folder, takes the single-instance lock and
 * checks system and display. InitInstance then loads the preferences, which the later steps read,
 * finds the data folder, opens the shared bitmaps, makes the window and the sound device and plays
 * the start-up video. A step that must succeed reports its failure and ends the start with false,
 * while missing sound or a missing video does not stop it.
 */
#include "framework/windows/CWApp.h"

#include "framework/app/CSysInfo.h"
#include "framework/app/XApplication.h"
#include "framework/core/XDirPath.h"
#include "framework/core/XFilePath.h"
#include "framework/core/XFileSystem.h"
#include "framework/core/XPrefs.h"
#include "framework/core/XStringTable.h"
#include "framework/media/CSoundDevice.h"
#include "framework/media/XCDAudio.h"
#include "framework/windows/CDlgAbout.h"
#include "framework/windows/CDlgSplashAVI.h"
#include "framework/windows/CWDoc.h"
#include "framework/windows/CWKeyTable.h"
#include "framework/windows/CWMainFrame.h"
#include "framework/windows/CWPrefs.h"
#include "framework/windows/CWView.h"
#include "platform/DeviceContext.h"
#include "platform/Exceptions.h"
#include "platform/HostFileSystem.h"
#include "platform/HostPaths.h"
#include "platform/HostSystem.h"
#include "platform/MessageBox.h"
#include "platform/SingleInstanceLock.h"
#include "platform/StartSteps.h"
#include "platform/StaleFiles.h"
#include "platform/Trace.h"
#include "platform/Window.h"

namespace {

// The splash dialog plays the video once; the About box is the shell's.
void PlayInSplashDialog(platform::WindowHandle parent, const XString& path) {
  CDlgSplashAVI splash(parent);
  splash.SetPlayOnce(true);
  splash.SetVideoPath(path);
  // The result is dropped: the start goes on the same way whether the video ended, was aborted or
  // could not play.
  splash.DoModal();
}

void ShowAboutDialog(platform::WindowHandle parent) {
  CDlgAbout(parent).DoModal();
}

// Both are process-wide, so a replacement set through SetSplashPlayer or SetAboutBox stays in
// force beyond any one CWApp object.
CWApp::SplashPlayer g_splashPlayer = PlayInSplashDialog;
CWApp::AboutBox g_aboutBox = ShowAboutDialog;

constexpr const char* kNoSoundMessage = "A sound device was not detected; the application will run silently.";

bool FileExists(const XString& path) {
  try {
    return XFileSystem::FileExists(XFilePath(path));
  } catch (const CException&) {
    return false;  // a path the system cannot take holds nothing
  }
}

bool HasDrive(const XString& path) {
  // Only the colon in second place is tested, not that the first character is a letter.
  return path.length() >= 2 && path[1] == ':';
}

// The text after the drive letter and colon.
XString WithoutDrive(const XString& path) {
  if (!HasDrive(path)) return path;
  // Turns "D:\Data\" into "\Data\". The preferences take drive and directory through separate
  // setters, so the two are split before they are stored.
  return XString(path.c_str() + 2);
}

// A start that cannot go on and that the user should see: a message box
// and a line on standard error.
void ShowStartFailure(const std::string& text) {
  XReportFailure("%s", text.c_str());
  platform::MessageBox(platform::kNoWindow, text.c_str(), CWApp::GetTitle().c_str(),
                       platform::MB_OK | platform::MB_ICONERROR);
}

// A preference file moved aside takes the user's settings with it.
void ShowPrefsNotice(const XString& text) {
  platform::MessageBox(platform::GetMainWindow(), text.c_str(), CWApp::GetTitle().c_str(),
                       platform::MB_OK | platform::MB_ICONEXCLAMATION);
}

// A file exception's cause in words, for a message.
std::string CauseText(int cause) {
  switch (cause) {
    case CFileException::fileNotFound:
    case CFileException::badPath:
      return "its folder is missing";
    case CFileException::accessDenied:
      return "access is denied";
    case CFileException::diskFull:
      return "the disk is full";
    default:
      return "file error " + std::to_string(cause);
  }
}

// The application folder as a host path, without a trailing slash.
std::string HostApplicationFolder() {
  std::string host;
  // An empty result means that the folder has no host path.
  if (platform::ToHostPath(platform::ApplicationFolder(), host) != 0) return {};
  while (host.size() > 1 && host.back() == '/') host.pop_back();
  return host;
}

// The first line of a document string: the main window's title.
XString FirstPart(const XString& text) {
  const std::string s = text.c_str();
  // Without a line break find answers npos and substr keeps the whole text.
  return XString(s.substr(0, s.find('\n')).c_str());
}

}  // namespace

CWApp::CWApp(XApplication* application) : CWXApp(application) {
  XPrefs::SetNotice(ShowPrefsNotice);
}

CWApp::~CWApp() {
  XPrefs::SetNotice(nullptr);
  m_frame.reset();
  // Puts the earlier resources back only if ours are still the current ones, so a set installed
  // later by others is kept. Without this the global pointer would go on pointing into a destroyed
  // object.
  if (XGetBitmapResources() == &m_resources) XSetBitmapResources(m_previousResources);
}

void CWApp::SetSplashPlayer(SplashPlayer player) {
  g_splashPlayer = std::move(player);
}
void CWApp::SetAboutBox(AboutBox box) {
  g_aboutBox = std::move(box);
}
XString CWApp::GetTitle() {
  return XLoadString(kTitleString);
}

// The order matters: the folder is settled before anything uses it, and the lock is held before
// temporary files are removed, since another running copy could still be using them.
bool CWApp::InitApplication() {
  // There are no system error boxes to turn off here.
  const std::string folderProblem = platform::SettleApplicationFolder();
  if (!folderProblem.empty()) {
    ShowStartFailure(folderProblem);
    return false;
  }
  if (!TakeInstanceLock()) return false;
  // With the lock held no other copy runs, so what interrupted saves and
  // prints left behind is nobody's.
  if (const int removed = platform::RemoveStaleTemporaryFiles(HostApplicationFolder()))
    XTrace("XFlow", "CWApp: %d temporary files of interrupted work were removed.\n", removed);
  try {
    if (!CheckVersion()) {
      XReportFailure("this version of the system is not supported.");
      return false;
    }
    if (!platform::WinApp::InitApplication()) return false;
    platform::ScopedDC screen(platform::kNoWindow);
    // Eight bits for each pixel give 2^8 = 256 colours, the least the program accepts. A screen
    // that yields no device context is refused as well.
    if (!screen.get() || screen->GetDeviceCaps(platform::BITSPIXEL) < 8) {
      XReportFailure("the display needs at least 256 colours.");
      return false;
    }
    return true;
  } catch (const CException& e) {
    XReportFailure("the program could not start (%s).", e.what());
    return false;
  }
}

bool CWApp::TakeInstanceLock() {
  try {
    // Kept in a member so that the lock lasts beyond this call.
    m_instanceLock = std::make_unique<platform::SingleInstanceLock>(kInstanceName);
  } catch (const CFileException& e) {
    ShowStartFailure("The program cannot start: its lock file \"" + e.m_strFileName + "\" cannot be used (" +
                     CauseText(e.m_cause) + ").");
    return false;
  }
  if (m_instanceLock->Acquired()) return true;
  // The copy that runs keeps its window; this one gives way, and that is no
  // failure.
  XTrace("XFlow", "CWApp: another copy is running (%s); this one ends.\n", m_instanceLock->Path().c_str());
  m_instanceLock.reset();
  SetStartFailureCode(0);
  return false;
}

std::unique_ptr<platform::SingleInstanceLock> CWApp::HandOverInstanceLock() {
  // Leaves this object without a lock; how long it is held from here on is up to the caller.
  return std::move(m_instanceLock);
}

bool CWApp::CheckVersion() const {
  const uint32_t version = platform::CurrentHostSystem().GetVersion();
  // The system gives the major version in the low byte and the minor in the next one. Swapping
  // them makes versions compare in order: 3.51 arrives as 0x3303 and becomes 3 * 256 + 51 =
  // 0x0333, which passes the 0x0305 limit.
  const uint32_t value = (version & 0xFF) * 256 + ((version >> 8) & 0xFF);
  CSysInfo info;
  if (info.IsWindowsNT()) return value >= 0x0305;
  if (info.IsWin32s()) return value >= 0x0301;
  return true;
}

bool CWApp::CheckMemory() const {
  CSysInfo info;
  // On Win32s the system information class judges the amount itself; elsewhere the available
  // memory is compared here.
  if (info.IsWin32s()) return info.HasEnoughMemory(kRequiredMemory) != 0;
  return info.GetMemory(CSysInfo::kAvailableMemory) >= kRequiredMemory;
}

bool CWApp::CheckDiskSpace() const {
  // The folder the program writes, wherever its own file lies.
  platform::HostVolumeInfo volume;
  // A volume that cannot be queried counts as having room, so a failed query does not stop the
  // start.
  if (platform::GetVolumeInfo(platform::ApplicationFolder(), volume) != 0) return true;
  return volume.freeBytes >= kRequiredDiskSpace;
}

bool CWApp::InitInstance() {
  try {
    m_prefs = std::make_unique<CWPrefs>();
    // Three-dimensional dialog controls and the registry key of the class
    // library's profile have no counterpart here.
    m_prefs->SetDefaults();
    m_prefs->Load();
    if (!m_prefs->IgnoreMemoryRequirements() && !CheckMemory()) {
      XReportFailure("there is not enough memory to start.");
      return false;
    }
    if (!CheckDiskSpace()) {
      XReportFailure("there is not enough free disk space in %s to start.",
                     platform::ApplicationFolder().c_str());
      return false;
    }
    // Needs the loaded preferences and may change their drive and directory. Everything below that
    // asks for the data folder relies on this having succeeded.
    if (!FindDataFolder()) {
      XReportFailure("the program's data (%s) was not found; the program ends.",
                     XLoadString(kMainMenuFileString).c_str());
      m_prefs->Save();
      return false;
    }
    platform::MarkStartStep("prefs");
    m_resources.Open(XFilePath((m_prefs->GetDataFolder() + kSharedContainer).c_str()));
    platform::MarkStartStep("content");
    // The former resources are remembered for the destructor to put back. This comes before the
    // main window is made, so our bitmaps are already current for it.
    m_previousResources = XSetBitmapResources(&m_resources);
    XCDAudio::SetDiscFolder(XDirPath(XDirPath(m_prefs->GetDataFolder()), XCDAudio::kDiscFolderName));
    // A failure here is only traced; the start goes on with the old current directory.
    if (int err = platform::SetCurrentDirectory(m_prefs->GetProgramFolder().c_str()))
      XTrace("XWarning", "CWApp: the program folder cannot be made current (error %d).\n", err);
    if (!CreateMainWindow()) {
      XReportFailure("the main window could not be made.");
      return false;
    }
    // Paints the window now instead of waiting for the message loop, which starts only after the
    // sound device and the video have had their turn.
    platform::UpdateWindow(platform::GetMainWindow());
    platform::MarkStartStep("window");
    CSoundDevice::SetHeaderSwitch(true);
    CreateSoundDevice();
    platform::MarkStartStep("sound");
  } catch (const CException& e) {
    XReportFailure("the program could not start (%s).", e.what());
    // The exception may have come from making the preferences themselves, in which case there is
    // nothing to save.
    if (m_prefs) m_prefs->Save();
    return false;
  }
  // Comes after the sound device is made, because the video borrows the sound hardware from it,
  // and after the main window, which is the parent of the splash.
  PlayStartupVideo();
  try {
    if (CWXApp::InitInstance()) return true;
    XReportFailure("the program could not start.");
    return false;
  } catch (const CException& e) {
    XReportFailure("the program could not start (%s).", e.what());
    m_prefs->Save();
    return false;
  }
}

bool CWApp::CreateMainWindow() {
  m_document = std::make_unique<CWDoc>();
  // The document is ready before the frame and its view are built; if it fails, no window is made.
  if (!m_document->OnNewDocument()) return false;
  m_frame = std::make_unique<CWMainFrame>(*m_prefs);
  SetMainFrame(m_frame.get());
  const XString title = FirstPart(XLoadString(kDocumentString));
  const bool made = m_frame->LoadFrame(title, [] { return std::make_unique<CWView>(); });
  // A frame that claims success but leaves no main window counts as a failure too.
  if (!made || platform::GetMainWindow() == platform::kNoWindow) return false;
  if (auto* view = dynamic_cast<CWView*>(m_frame->GetActiveView())) view->OnInitialUpdate();
  return true;
}

void CWApp::CreateSoundDevice() {
  const CSoundDeviceClass wanted = m_prefs->GetSoundDeviceClass();
  // One message for one failure: ours below, not the device's as well.
  CSoundDevice::SetOpenerTellsFailure(true);
  // On failure Create leaves the slot empty, so the silent device can go into the same slot below.
  // If no maker is registered for the wanted class, this answers 7 and the program tells the user
  // that it runs silent. A user who chose the silent device gets 0 and no message.
  const int32_t result = CSoundDevice::Create(wanted, SoundDeviceSlot());
  CSoundDevice::SetOpenerTellsFailure(false);
  if (result == 0) return;
  // A device that cannot be had leaves the program silent, never without
  // a device.
  XTrace("XFlow", "CWApp: the sound device could not be opened; running silent.\n");
  platform::MessageBox(platform::GetMainWindow(), kNoSoundMessage, GetTitle().c_str(),
                       platform::MB_OK | platform::MB_ICONINFORMATION);
  CSoundDevice::Create(CSoundDeviceClass::kNoSound, SoundDeviceSlot());
}

void CWApp::PlayStartupVideo() {
  if (m_prefs->SkipSplash()) return;
  const XString path = m_prefs->GetDataFolder() + kStartupVideo;
  // A missing video is no error; the start goes on without it.
  if (!FileExists(path)) return;
  CSoundDevice* device = GetSoundDevice();
  try {
    // The hardware goes back to the system first, so the movie player can use it for the video's
    // sound.
    if (device) device->ReleaseToOS();
    g_splashPlayer(platform::GetMainWindow(), path);
  } catch (const CException& e) {
    XTrace("XFlow", "CWApp: the start-up video failed (%s).\n", e.what());
  }
  // Stands outside the try block so that the device takes the hardware back even when the player
  // has thrown.
  if (device) device->ReaquireFromOS();
}

int CWApp::ExitInstance() {
  // Not saved here. From this point m_prefs is null, so the checks for it in OnCommand count.
  m_prefs.reset();
  return CWXApp::ExitInstance();
}

bool CWApp::FindBundledDataFolder(const XString& fileName) {
  // A backslash in a host name cannot be spelt in a program path, so the
  // folder's program path names another place.
  const std::string host = platform::ExecutableHostPath();
  // Cuts the program's own name off: "/opt/brisko/bin/brisko" becomes "/opt/brisko/bin".
  const std::string hostFolder = host.substr(0, host.rfind('/'));
  if (hostFolder.find('\\') != std::string::npos) {
    // FindDataFolder comes back here on each retry, so the flag keeps the message to one.
    if (!m_toldProgramFolder)
      XReportFailure("the program's folder \"%s\" cannot hold its data: its name holds a backslash.",
                     hostFolder.c_str());
    m_toldProgramFolder = true;
    return false;
  }
  const XString program = m_prefs->GetProgramFolder();
  if (program.length() == 0) return false;
  // Beside the program (the build tree), then the installed share folder.
  XDirPath folder(program);
  // Trailing backslashes are stripped first, so that GetParent starts from the folder's own name
  // and not from an empty last part.
  while (folder.length() > 0 && folder[folder.length() - 1] == '\\')
    folder = XDirPath(XString(folder.c_str(), folder.length() - 1));
  // The first candidate relies on the program folder ending in a backslash: "C:\Brisko\" gives
  // "C:\Brisko\Data\".
  const XString candidates[] = {program + "Data\\", folder.GetParent() + "\\share\\brisko\\Data\\"};
  for (const XString& candidate : candidates) {
    if (!FileExists(candidate + fileName)) continue;
    // A candidate without a drive leaves the drive in the preferences as it was.
    if (HasDrive(candidate)) m_prefs->SetResourceDrive(candidate[0]);
    m_prefs->SetResourceDirectory(WithoutDrive(candidate));
    return true;
  }
  return false;
}

// Looks for the data on the removable drives by changing only the drive letter; the directory
// stays as the preferences have it. On success the drive found is stored in the preferences.
bool CWApp::ScanDrives(XString& probe) {
  XString letters;
  CSysInfo().GetDriveLetters(letters, platform::kDriveRemovable, false);
  if (letters.length() == 0) return false;
  const XString fileName = XLoadString(kMainMenuFileString);
  // The loop below overwrites the first character of the probe, which has to be a drive letter. A
  // path without a drive is therefore rebuilt with the first removable drive, and that drive stays
  // in the preferences even if nothing is found.
  if (!HasDrive(probe)) {
    m_prefs->SetResourceDrive(letters[0]);
    probe = m_prefs->GetDataFolder() + fileName;
  }
  for (uint32_t i = 0; i < letters.length(); ++i) {
    // With the letters "DE" and a probe of "C:\Data\x" this tries "D:\Data\x" and then
    // "E:\Data\x".
    probe[0] = letters[i];
    if (!FileExists(probe)) continue;
    m_prefs->SetResourceDrive(letters[i]);
    return true;
  }
  return false;
}

// Tries the folder in the preferences, then the places around the program, then the removable
// drives, and only then asks the user. A retry repeats the whole search, so a disc inserted in the
// meantime is found.
bool CWApp::FindDataFolder() {
  const XString fileName = XLoadString(kMainMenuFileString);
  for (;;) {
    // Built afresh on each round, because ScanDrives alters both the probe and the drive in the
    // preferences.
    XString probe = m_prefs->GetDataFolder() + fileName;
    if (FileExists(probe)) return true;
    if (FindBundledDataFolder(fileName)) return true;
    if (ScanDrives(probe)) return true;
    const XString text = XLoadString(kInsertCdString);
    // Without a text for the question the search ends at once instead of showing an empty box.
    if (text.length() == 0) return false;
    const int answer = platform::MessageBox(platform::GetMainWindow(), text.c_str(), GetTitle().c_str(),
                                            platform::MB_RETRYCANCEL | platform::MB_ICONEXCLAMATION);
    if (answer != platform::IDRETRY) return false;
  }
}

// Answers true for a command dealt with here, even one that does nothing; the rest go to the base
// class.
bool CWApp::OnCommand(uint32_t id) {
  using namespace cw_commands;
  switch (id) {
    case ID_APP_ABOUT:
      g_aboutBox(platform::GetMainWindow());
      return true;
    case kDefaultPrefs:
      // There are no preferences before InitInstance has made them or after ExitInstance has
      // dropped them.
      if (m_prefs) m_prefs->SetDefaults();
      return true;
    case kLoadPrefs:
      if (m_prefs) m_prefs->Load();
      return true;
    case kSavePrefs:
      if (m_prefs) m_prefs->Save();
      return true;
    case ID_FILE_NEW:
      // A new empty document in the same frame and view.
      m_document = std::make_unique<CWDoc>();
      // The old document was deleted by the assignment above, so a pointer to it kept elsewhere is
      // no longer valid.
      m_document->OnNewDocument();
      return true;
    case ID_HELP_USING:
    case ID_HELP_INDEX:
    case ID_HELP:
    case ID_FILE_OPEN:
    case ID_FILE_PRINT_SETUP:
      // No help files, file dialogs or printer set-up behind these here.
      return true;
    default:
      return CWXApp::OnCommand(id);
  }
}
