#pragma once
// The shell's settings: the start-up switches, the resource folders, the
// sound device and the user and volume settings, loaded from and saved to
// the application's preference store. Sections and keys are string-table
// ids; the store owns the file and the encodings.

#include <cstdint>

#include "framework/core/XString.h"
#include "framework/media/CSoundDevice.h"

class XPrefs;

class CWPrefs {
 public:
  // Section and key ids.
  static constexpr uint32_t kSpecial = 30013;
  static constexpr uint32_t kVersion = 1040;  // "1.0"
  static constexpr uint32_t kGeneral = 30015;
  static constexpr uint32_t kFullAccess = 1035;
  static constexpr uint32_t kFullScreen = 1037;
  static constexpr uint32_t kDisplaySwitching = 1041;
  static constexpr uint32_t kSkipSplash = 1034;
  static constexpr uint32_t kIgnoreMemory = 1084;
  static constexpr uint32_t kResourcePath = 1036;
  static constexpr uint32_t kResourceDirectory = 1038;
  static constexpr uint32_t kForcedWaveDevice = 1033;
  static constexpr uint32_t kSoundSal = 1039;
  static constexpr uint32_t kCanAddUsers = 30018;
  static constexpr uint32_t kCurrentUser = 30016;
  static constexpr uint32_t kGuest = 30017;
  static constexpr uint32_t kUseSystemVolume = 5001;
  static constexpr uint32_t kCustomVolume = 1028;

  // Binds the store (by default the application's "Prefs.ini"), applies the
  // defaults and loads.
  CWPrefs();
  explicit CWPrefs(XPrefs& store);
  // Saves.
  virtual ~CWPrefs();
  CWPrefs(const CWPrefs&) = delete;
  CWPrefs& operator=(const CWPrefs&) = delete;

  virtual void SetDefaults();
  virtual void Load();
  // Writes the folders and the user and volume settings. "Current User" is
  // written only when this object changed it (the current-user tracker
  // writes the store directly, and a stale value must not undo it); "Can Add
  // Users" only when the store has no value yet, so a stored choice stays.
  virtual void Save();

  // Program folder from the program's path; data folder = resource path +
  // resource directory; resource-window folder = data folder + "WinRes\".
  void RebuildFolders();
  // "X:rest" keeps the rest with the new letter; anything else becomes "X:".
  void SetResourceDrive(char letter);
  void SetResourceDirectory(const XString& directory);
  // Stores the flag and hands the volume to the sound side: the program
  // manages it while the flag is clear. Without a custom volume the system's
  // becomes the custom volume.
  void SetUseSystemVolume(bool useSystemVolume);
  // Stores the percent and sets the wave-out volume of both channels to it.
  void SetCustomVolume(int32_t percent);
  // 0 the silent device, 7 the real one, anything else the suggested one.
  CSoundDeviceClass GetSoundDeviceClass() const;

  bool IsFullAccess() const { return m_fullAccess; }
  bool IsFullScreen() const { return m_fullScreen; }
  bool IsDisplaySwitching() const { return m_displaySwitching; }
  // Not saved: the adult area changes it for the run.
  void SetDisplaySwitching(bool on) { m_displaySwitching = on; }
  bool SkipSplash() const { return m_skipSplash; }
  bool IgnoreMemoryRequirements() const { return m_ignoreMemory; }
  const XString& GetResourcePath() const { return m_resourcePath; }
  const XString& GetResourceDirectory() const { return m_resourceDirectory; }
  const XString& GetDataFolder() const { return m_dataFolder; }
  const XString& GetResourceWindowFolder() const { return m_resourceWindowFolder; }
  const XString& GetProgramFolder() const { return m_programFolder; }
  int32_t GetForcedWaveDevice() const { return m_forcedWaveDevice; }
  int32_t GetSoundSelection() const { return m_soundSelection; }
  bool CanAddUsers() const { return m_canAddUsers; }
  const XString& GetCurrentUser() const { return m_currentUser; }
  bool UseSystemVolume() const { return m_useSystemVolume; }
  int32_t GetCustomVolume() const { return m_customVolume; }

  // The path of the program file (the running executable's unless set).
  static XString GetProgramPath();
  // Sets it (empty: the executable's again); for tests.
  static void SetProgramPath(const XString& path);

 private:
  XPrefs& m_store;
  bool m_fullAccess = false;
  bool m_fullScreen = true;
  bool m_displaySwitching = true;
  bool m_skipSplash = false;
  bool m_ignoreMemory = false;
  XString m_resourcePath;
  XString m_resourceDirectory;
  XString m_dataFolder;
  XString m_resourceWindowFolder;
  XString m_programFolder;
  int32_t m_forcedWaveDevice = -1;
  int32_t m_soundSelection = -1;
  bool m_canAddUsers = true;
  XString m_currentUser;
  bool m_currentUserChanged = false;
  bool m_useSystemVolume = true;
  int32_t m_customVolume = -1;
};
