/*
 * Holds the shell's settings as plain members between a preference store and the running program.
 * Construction fills in defaults and then loads over them, so a missing key keeps its default;
 * destruction writes back a smaller set than was loaded. The derived folders are rebuilt whenever
 * one of the resource path parts changes. Loading also pushes the forced wave device and the
 * volume mode into the process-wide state of CSoundDevice.
 */
#include "framework/windows/CWPrefs.h"

#include <algorithm>
#include <limits>

#include "framework/app/CSysInfo.h"
#include "framework/core/XPrefs.h"
#include "framework/core/XStringTable.h"
#include "platform/HostPaths.h"
#include "platform/HostSystem.h"

namespace {

XString g_programPath;

// Bounds that shut out no stored number; Load does the narrowing itself with std::clamp.
constexpr int32_t kMinInt = std::numeric_limits<int32_t>::min();
constexpr int32_t kMaxInt = std::numeric_limits<int32_t>::max();

// The text up to and including the last backslash; empty without one.
XString FolderOf(const XString& path) {
  // Only backslashes count: "C:\opt\brisko\bin\brisko" gives "C:\opt\brisko\bin\", and a path with
  // forward slashes alone gives an empty folder.
  const std::string text = path.c_str();
  const size_t slash = text.find_last_of('\\');
  return slash == std::string::npos ? XString() : XString(text.substr(0, slash + 1).c_str());
}

}  // namespace

XString CWPrefs::GetProgramPath() {
  return g_programPath.length() != 0 ? g_programPath : XString(platform::ExecutablePath().c_str());
}

// Objects already built keep their program folder until their next RebuildFolders, so the path has
// to be set before constructing one.
void CWPrefs::SetProgramPath(const XString& path) {
  g_programPath = path;
}

CWPrefs::CWPrefs() : CWPrefs(XPrefs::GetAppPrefs()) {}

// SetDefaults must come first because Load passes the current members as fallbacks. Both calls are
// virtual, but during construction they run this class's versions even in a derived object.
CWPrefs::CWPrefs(XPrefs& store) : m_store(store) {
  SetDefaults();
  Load();
}

CWPrefs::~CWPrefs() {
  Save();
}

void CWPrefs::SetDefaults() {
  m_fullAccess = false;
  m_fullScreen = true;
  m_displaySwitching = true;
  m_skipSplash = false;
  m_ignoreMemory = false;
  m_resourcePath = "C:";
  m_resourceDirectory = "\\Data\\";
  m_forcedWaveDevice = CSysInfo().IsWin32s() ? 0 : -1;
  m_soundSelection = -1;
  m_canAddUsers = true;
  m_currentUser = XLoadString(kGuest);
  m_currentUserChanged = true;  // a reset is this object's own change
  m_useSystemVolume = true;
  m_customVolume = -1;
  RebuildFolders();
}

void CWPrefs::Load() {
  m_fullAccess = m_store.GetBool(kSpecial, kFullAccess, m_fullAccess);
  m_fullScreen = m_store.GetBool(kSpecial, kFullScreen, m_fullScreen);
  m_displaySwitching = m_store.GetBool(kSpecial, kDisplaySwitching, m_displaySwitching);
  m_skipSplash = m_store.GetBool(kSpecial, kSkipSplash, m_skipSplash);
  m_ignoreMemory = m_store.GetBool(kSpecial, kIgnoreMemory, m_ignoreMemory);

  const uint32_t waveOut = platform::CurrentHostSystem().WaveOutGetNumDevs();
  // Capped before the cast, so a huge unsigned count cannot turn negative.
  const int32_t devices = static_cast<int32_t>(std::min<uint32_t>(waveOut, kMaxInt));
  // The highest usable id is one below the device count: with 2 devices a stored 5 becomes 1, and
  // with none the range shrinks to -1 alone.
  m_forcedWaveDevice =
      std::clamp(m_store.GetInt(kSpecial, kForcedWaveDevice, m_forcedWaveDevice, kMinInt, kMaxInt), -1,
                 std::max(devices - 1, -1));
  CSoundDevice::SetForcedWaveDevice(m_forcedWaveDevice);
  m_soundSelection =
      std::clamp(m_store.GetInt(kSpecial, kSoundSal, m_soundSelection, kMinInt, kMaxInt), -1, 7);

  m_resourcePath = m_store.GetString(kVersion, kResourcePath, m_resourcePath);
  m_resourceDirectory = m_store.GetString(kVersion, kResourceDirectory, m_resourceDirectory);
  RebuildFolders();

  m_currentUser = m_store.GetString(kGeneral, kCurrentUser, m_currentUser);
  // The member now equals the store's value, so the mark left by SetDefaults is dropped; otherwise
  // the next Save would write the name back.
  m_currentUserChanged = false;
  m_useSystemVolume = m_store.GetBool(kGeneral, kUseSystemVolume, m_useSystemVolume);
  m_customVolume =
      std::clamp(m_store.GetInt(kGeneral, kCustomVolume, m_customVolume, kMinInt, kMaxInt), -1, 100);

  if (!CSoundDevice::HasVolumeControl()) m_useSystemVolume = true;
  // The flag is already in the member; the call is for its effect on the sound side, and it needs
  // m_customVolume loaded first.
  SetUseSystemVolume(m_useSystemVolume);
}

void CWPrefs::Save() {
  m_store.SetString(kVersion, kResourcePath, m_resourcePath);
  m_store.SetString(kVersion, kResourceDirectory, m_resourceDirectory);
  XIniDocument* document = m_store.GetDocument();
  if (document && !document->HasKey(XLoadString(kGeneral), XLoadString(kCanAddUsers)))
    m_store.SetBool(kGeneral, kCanAddUsers, m_canAddUsers);
  if (m_currentUserChanged) {
    m_store.SetString(kGeneral, kCurrentUser, m_currentUser);
    m_currentUserChanged = false;
  }
  m_store.SetBool(kGeneral, kUseSystemVolume, m_useSystemVolume);
  m_store.SetInt(kGeneral, kCustomVolume, m_customVolume);
}

void CWPrefs::RebuildFolders() {
  m_programFolder = FolderOf(GetProgramPath());
  m_dataFolder = m_resourcePath + m_resourceDirectory;
  m_resourceWindowFolder = m_dataFolder + XString("WinRes\\");
}

void CWPrefs::SetResourceDrive(char letter) {
  // The length test guards the index: a lone "E" has no second character and is replaced whole.
  if (m_resourcePath.length() > 1 && m_resourcePath[1] == ':') {
    m_resourcePath[0] = letter;
  } else {
    const char drive[3] = {letter, ':', 0};
    m_resourcePath = drive;
  }
  RebuildFolders();
}

void CWPrefs::SetResourceDirectory(const XString& directory) {
  m_resourceDirectory = directory;
  RebuildFolders();
}

void CWPrefs::SetUseSystemVolume(bool useSystemVolume) {
  m_useSystemVolume = useSystemVolume;
  XPoint volume{m_customVolume, m_customVolume};
  if (m_customVolume == -1) {
    // The x channel alone becomes the custom volume, and only when the call reports success;
    // otherwise it stays -1 and a later call tries again.
    if (CSoundDevice::ManageSysVolume(!useSystemVolume, true, volume)) m_customVolume = volume.x;
    return;
  }
  CSoundDevice::ManageSysVolume(!useSystemVolume, false, volume);
}

void CWPrefs::SetCustomVolume(int32_t percent) {
  m_customVolume = percent;
  CSoundDevice::SetAppVolume({percent, percent});
}

CSoundDeviceClass CWPrefs::GetSoundDeviceClass() const {
  if (m_soundSelection == 0) return CSoundDeviceClass::kNoSound;
  if (m_soundSelection == 7) return CSoundDeviceClass::kMilesSound;
  return CSoundDevice::SuggestDeviceClass();
}
