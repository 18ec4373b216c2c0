/*
 * Detects a network start from two registry keys and the command line, shares the result through a
 * counted instance, and builds the pupil list from it. Detection runs in the constructor, so the
 * first holder fixes the answer until the last one goes. LoadPupilList takes a holder of its own
 * and adds nothing unless the network flag is set, because it finds the pupils' folders through
 * the preferences folder.
 */
#include "framework/app/XInstallSettings.h"

#include <cstdio>
#include <string>

#include "framework/core/XFileSystem.h"
#include "framework/core/XIniDocument.h"
#include "framework/core/XStringMap.h"
#include "framework/core/XStringUtils.h"
#include "platform/CommandLine.h"
#include "platform/Exceptions.h"
#include "platform/Registry.h"
#include "platform/Trace.h"

namespace {

// A text value of the key; false when it is missing or does not fit the
// buffer.
bool QueryText(const platform::RegistryKey& key, const char* name, XString& value) {
  std::string text;
  if (key.QueryValue(name, text, XInstallSettings::kValueBufferSize) != platform::kErrorSuccess) return false;
  value = XString(text.c_str(), static_cast<uint32_t>(text.size()));
  return true;
}

// The pupil file's budget for opening, in milliseconds.
constexpr int32_t kPupilFileBudget = 5000;

// The folder, made when missing; false when it is still not there.
bool MakeFolder(const XDirPath& folder) {
  if (!XFileSystem::DirectoryExists(folder)) XFileSystem::CreateDirectory(folder);
  return XFileSystem::DirectoryExists(folder);
}

// Pads to three digits and widens beyond that: 7 gives PUPIL007 and 1000 gives PUPIL1000. The
// buffer holds every number up to kMaxPupils.
XString PupilKey(int32_t i) {
  char key[16];
  std::snprintf(key, sizeof key, "PUPIL%03d", static_cast<int>(i));
  return key;
}

// A value as the profile calls read it: without the double quotes around it.
XString Unquoted(XString value) {
  // The length test keeps a lone quote from counting as both the opening and the closing one.
  if (value.length() >= 2 && value[0] == '"' && value[value.length() - 1] == '"')
    value = value.Mid(1, value.length() - 2);
  return value;
}

}  // namespace

XInstallSettings* XInstallSettingsRef::s_instance = nullptr;
int32_t XInstallSettingsRef::s_holders = 0;

XInstallSettings::XInstallSettings() {
  Detect();
}

void XInstallSettings::Detect() {
  // Read access is all it takes: a user who may not change the key still
  // gets the network installation.
  platform::RegistryKey product;
  if (product.Open(platform::RegistryHive::localMachine, kProductKey, platform::KEY_READ) !=
      platform::kErrorSuccess)
    return;
  XString flag;
  // The flag is compared in lower case, so "TRUE" and "True" count as well, but "yes" does not.
  if (!QueryText(product, "Network Installation", flag) || XStringToLower(flag) != "true") return;
  if (platform::GetCommandLineArguments().find("/NETLAUNCH") == std::string::npos) return;

  platform::RegistryKey tool;
  if (tool.Open(platform::RegistryHive::localMachine, kNetworkToolKey, platform::KEY_READ) !=
      platform::kErrorSuccess)
    return;
  XString text;
  if (!QueryText(tool, "User Name", text) || text.length() == 0) return;
  m_userName = text;
  if (!QueryText(tool, "Prefs Directory", text) || text.length() == 0) return;
  m_prefsFolder = text;
  // Unlike the two values above, an empty resource path is accepted; only one that cannot be read
  // stops the detection.
  if (!QueryText(product, "Resource Path", text)) return;
  m_resourcePath = text;
  m_networkInstallation = true;
}

XInstallSettingsRef::XInstallSettingsRef() {
  if (!s_instance) s_instance = new XInstallSettings;
  ++s_holders;
}

XInstallSettingsRef::~XInstallSettingsRef() {
  // When the count reaches zero the pointer must be cleared too, since the next holder tests it to
  // decide whether to read the settings afresh.
  if (--s_holders > 0) return;
  delete s_instance;
  s_instance = nullptr;
}

void LoadPupilList(std::vector<SUser>& pupils) {
  XInstallSettingsRef settings;
  if (!settings.IsNetworkInstallation()) return;
  const XDirPath base = settings.GetPrefsFolder().GetParent();

  const XDirPath guestFolder(base, GetMappedString("PUPIL000"));
  MakeFolder(guestFolder);
  pupils.push_back(SUser{GetMappedString("Guest"), guestFolder});

  XIniDocument students(XFilePath(base, GetMappedString("Students.INI")), kPupilFileBudget);
  // A missing "Num" counts as 0, and with 0 or less the loop below does not run, so the guest
  // stays the only entry added.
  int32_t count = students.GetLong("Students", "Num", 0);
  if (count > kMaxPupils) {
    XTrace("XWarning", "The pupil list names %d pupils; only the first %d are read.\n",
           static_cast<int>(count), static_cast<int>(kMaxPupils));
    count = kMaxPupils;
  }
  // Starts at 1 because number 0 is the guest's folder.
  for (int32_t i = 1; i <= count; ++i) {
    const XString key = PupilKey(i);
    const XString name = Unquoted(students.GetString("Students", key, XString()));
    // A gap does not end the list: the number is passed over before a folder is made for it, and
    // later pupils are still read.
    if (name.length() == 0) continue;
    // The try stands inside the loop so that a failure costs one pupil and not the rest of the
    // list.
    try {
      const XDirPath folder(base, key);
      if (!MakeFolder(folder)) {
        XTrace("XWarning", "No folder could be made for the pupil %s.\n", key.c_str());
        continue;
      }
      pupils.push_back(SUser{name, folder});
    } catch (const CException&) {
      XTrace("XWarning", "The pupil %s was left out.\n", key.c_str());
    }
  }
}
