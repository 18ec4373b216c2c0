#include "framework/app/XInstallSettings.h"

#include <string>

#include "framework/core/XStringUtils.h"
#include "platform/CommandLine.h"
#include "platform/Registry.h"

namespace {

// A text value of the key; false when it is missing or does not fit the
// buffer.
bool QueryText(const platform::RegistryKey& key, const char* name, XString& value) {
  std::string text;
  if (key.QueryValue(name, text, XInstallSettings::kValueBufferSize) != platform::kErrorSuccess) return false;
  value = XString(text.c_str(), static_cast<uint32_t>(text.size()));
  return true;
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
  if (!QueryText(product, "Resource Path", text)) return;
  m_resourcePath = text;
  m_networkInstallation = true;
}

XInstallSettingsRef::XInstallSettingsRef() {
  if (!s_instance) s_instance = new XInstallSettings;
  ++s_holders;
}

XInstallSettingsRef::~XInstallSettingsRef() {
  if (--s_holders > 0) return;
  delete s_instance;
  s_instance = nullptr;
}
