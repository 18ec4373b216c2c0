#pragma once
// How the program was installed. A school may install it once on a server
// and start it on each pupil's machine through its network tool; such a start
// is recognised by the product key's "Network Installation" value together
// with "/NETLAUNCH" on the command line, and the network tool's key then
// names the signed-in pupil, a preferences folder and the resource path.
//
// The settings are read once, when the first XInstallSettingsRef makes the
// shared instance, which lives while any holder does. Main thread only.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "framework/app/SUser.h"
#include "framework/core/XDirPath.h"
#include "framework/core/XString.h"

class XInstallSettings {
 public:
  // The registry keys, under the machine's hive.
  static constexpr const char* kProductKey = "Software\\Tavolin\\Kesto\\1.0";
  static constexpr const char* kNetworkToolKey = "Software\\Tavolin\\Lanstart";
  // Registry values are read as into a buffer of this size.
  static constexpr size_t kValueBufferSize = 260;

  bool IsNetworkInstallation() const { return m_networkInstallation; }
  XDirPath GetPrefsFolder() const { return m_prefsFolder; }
  XDirPath GetResourcePath() const { return m_resourcePath; }
  XString GetNetworkUserName() const { return m_userName; }

 private:
  friend class XInstallSettingsRef;
  XInstallSettings();
  XInstallSettings(const XInstallSettings&) = delete;
  XInstallSettings& operator=(const XInstallSettings&) = delete;
  // Every step must succeed for the flag; values found before a failing step
  // stay.
  void Detect();

  bool m_networkInstallation = false;
  XDirPath m_prefsFolder;
  XDirPath m_resourcePath;
  XString m_userName;
};

// A scoped holder of the shared settings.
class XInstallSettingsRef {
 public:
  XInstallSettingsRef();
  ~XInstallSettingsRef();
  XInstallSettingsRef(const XInstallSettingsRef&) = delete;
  XInstallSettingsRef& operator=(const XInstallSettingsRef&) = delete;

  const XInstallSettings* operator->() const { return s_instance; }
  const XInstallSettings& operator*() const { return *s_instance; }

  bool IsNetworkInstallation() const { return s_instance->IsNetworkInstallation(); }
  XDirPath GetPrefsFolder() const { return s_instance->GetPrefsFolder(); }
  XDirPath GetResourcePath() const { return s_instance->GetResourcePath(); }
  XString GetNetworkUserName() const { return s_instance->GetNetworkUserName(); }

 private:
  static XInstallSettings* s_instance;
  static int32_t s_holders;
};

// The pupils of a network installation, in this order: the guest (folder
// "PUPIL000" beside the preferences folder), then the pupils of
// "Students.INI" there that have a name. Each pupil's folder is made when
// missing; a pupil whose folder cannot be made is left out. Empty for a
// stand-alone installation.
void LoadPupilList(std::vector<SUser>& pupils);

// The most pupils a pupil list is read for: a larger "Num" is cut to it.
constexpr int32_t kMaxPupils = 9999;
