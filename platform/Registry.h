#pragma once
// The stand-in for the system registry: one INI file per hive in the
// application folder ("HKEY_LOCAL_MACHINE.ini", "HKEY_CURRENT_USER.ini"),
// where a key is a section ("[Software\Maker\Product\1.0]") and a value an
// entry ("Resource Path=C:\data"). Machine-wide values may also come from the
// same file name in a read-only folder of the machine ("/etc/brisko"); a
// value missing from the application folder's file is looked up there.
//
// Keys, values and sections match without regard to case. The program only
// reads the registry: asking for write access is refused.

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/Exceptions.h"

namespace platform {

enum class RegistryHive { localMachine, currentUser };

// The registry calls answer system error codes (Exceptions.h): success,
// file not found, access denied, and this one for a value too long for the
// caller's buffer.
constexpr int32_t kErrorMoreData = 234;

// Access rights.
constexpr uint32_t KEY_QUERY_VALUE = 0x0001;
constexpr uint32_t KEY_SET_VALUE = 0x0002;
constexpr uint32_t KEY_CREATE_SUB_KEY = 0x0004;
constexpr uint32_t KEY_ENUMERATE_SUB_KEYS = 0x0008;
constexpr uint32_t KEY_NOTIFY = 0x0010;
constexpr uint32_t KEY_CREATE_LINK = 0x0020;
constexpr uint32_t KEY_READ = 0x20019;
constexpr uint32_t KEY_WRITE = 0x20006;
constexpr uint32_t KEY_ALL_ACCESS = 0xF003F;

// The file of a hive: "HKEY_LOCAL_MACHINE.ini" or "HKEY_CURRENT_USER.ini".
const char* RegistryFileName(RegistryHive hive);

// The host folder of the machine-wide files, "/etc/brisko" unless set.
std::string MachineRegistryFolder();
// Sets it (tests point it at a folder of their own); empty restores the default.
void SetMachineRegistryFolder(const std::string& hostFolder);

// An open key: the values it held when it was opened.
class RegistryKey {
 public:
  // Opens the key for reading. Answers kErrorSuccess, kErrorFileNotFound
  // when no file has the key, or kErrorAccessDenied for an access with any
  // right to change the registry.
  int32_t Open(RegistryHive hive, const std::string& subKey, uint32_t access);
  bool IsOpen() const { return m_open; }
  void Close();

  // A text value as it would fill a buffer of `bufferSize` bytes with its
  // terminating NUL. Answers kErrorSuccess, kErrorFileNotFound for a value
  // that is not there (or a closed key), or kErrorMoreData when the text
  // does not fit; `value` is set only on success.
  int32_t QueryValue(const std::string& name, std::string& value, size_t bufferSize) const;

 private:
  bool m_open = false;
  std::vector<std::pair<std::string, std::string>> m_values;  // in lookup order
};

// The entries of INI text under one section (names without regard to case),
// in file order: blanks around names and values removed, a value in double
// quotes taken without them. Lines starting with ';' or '#' are comments.
// Answers whether the section is there.
bool ReadRegistrySection(const std::string& text, const std::string& section,
                         std::vector<std::pair<std::string, std::string>>& values);

}  // namespace platform
