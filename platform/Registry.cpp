/*
 * Answers registry reads from ini files, one per hive, and refuses access that asks for writing.
 * Open reads the hive's file in the application folder and then the one in the machine folder,
 * gathers the values of the wanted section from both, and keeps them in the key. QueryValue
 * searches that copy, so later changes to the files show only after another Open.
 */
#include "platform/Registry.h"

#include <fcntl.h>
#include <unistd.h>

#include <mutex>

#include "platform/HostFile.h"
#include "platform/HostPaths.h"

namespace platform {
namespace {

// Larger files are not read: the registry holds a few short settings.
constexpr size_t kMaxFileSize = 1 << 20;
// One of these bits in the requested access is enough for Open to refuse, before it looks at a
// file.
constexpr uint32_t kWriteRights = KEY_SET_VALUE | KEY_CREATE_SUB_KEY | KEY_CREATE_LINK |
                                  0x00010000 /* DELETE */ | 0x00040000 /* WRITE_DAC */ |
                                  0x00080000 /* WRITE_OWNER */;

// Guards g_machineFolder only.
std::mutex g_mutex;
std::string g_machineFolder;  // empty: the default

// Folds only the ASCII letters, whatever the locale; other bytes must match exactly.
bool SameName(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    unsigned char x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
    if (x >= 'A' && x <= 'Z') x = static_cast<unsigned char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<unsigned char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

std::string Trimmed(const std::string& s) {
  const char* blanks = " \t\r\n\v\f";
  const size_t first = s.find_first_not_of(blanks);
  if (first == std::string::npos) return {};
  return s.substr(first, s.find_last_not_of(blanks) - first + 1);
}

// Key paths compare without leading or trailing backslashes.
std::string KeyName(const std::string& s) {
  std::string name = Trimmed(s);
  const size_t first = name.find_first_not_of('\\');
  if (first == std::string::npos) return {};
  return name.substr(first, name.find_last_not_of('\\') - first + 1);
}

// The whole file, or false when it cannot be read or is too large.
bool ReadHostFile(const std::string& host, std::string& text) {
  const int fd = OpenRegularHostFile(host, O_RDONLY);
  if (fd < 0) return false;
  text.clear();
  char buffer[4096];
  bool ok = true;
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n == 0) break;
    // Checked before appending, so the text never outgrows the limit. On failure it may hold the
    // part read so far.
    if (n < 0 || text.size() + static_cast<size_t>(n) > kMaxFileSize) {
      ok = false;
      break;
    }
    text.append(buffer, static_cast<size_t>(n));
  }
  ::close(fd);
  return ok;
}

// The hive's files, the application folder's first.
std::vector<std::string> HiveFiles(RegistryHive hive) {
  // The order decides which value wins in QueryValue. An application folder without a host path is
  // skipped.
  std::vector<std::string> files;
  std::string host;
  if (ToHostPath(ApplicationFolder() + RegistryFileName(hive), host) == 0) files.push_back(host);
  files.push_back(MachineRegistryFolder() + "/" + RegistryFileName(hive));
  return files;
}

}  // namespace

const char* RegistryFileName(RegistryHive hive) {
  return hive == RegistryHive::localMachine ? "HKEY_LOCAL_MACHINE.ini" : "HKEY_CURRENT_USER.ini";
}

std::string MachineRegistryFolder() {
  // Returns a copy made under the lock, so a later change of folder cannot touch what the caller
  // holds.
  std::lock_guard<std::mutex> lock(g_mutex);
  return g_machineFolder.empty() ? std::string("/etc/brisko") : g_machineFolder;
}

void SetMachineRegistryFolder(const std::string& hostFolder) {
  std::lock_guard<std::mutex> lock(g_mutex);
  g_machineFolder = hostFolder;
}

// Appends to values without clearing them, and a section that occurs twice adds both its parts.
// True means the section's header was seen, even with no values under it.
bool ReadRegistrySection(const std::string& text, const std::string& section,
                         std::vector<std::pair<std::string, std::string>>& values) {
  const std::string wanted = KeyName(section);
  bool found = false, inside = false;
  size_t pos = 0;
  while (pos < text.size()) {
    size_t end = text.find('\n', pos);
    if (end == std::string::npos) end = text.size();
    const std::string line = Trimmed(text.substr(pos, end - pos));
    pos = end + 1;
    if (line.empty() || line[0] == ';' || line[0] == '#') continue;
    if (line[0] == '[') {
      const size_t close = line.find(']');
      // A header without its closing bracket ends the current section. Text after the bracket is
      // ignored.
      inside = close != std::string::npos && SameName(KeyName(line.substr(1, close - 1)), wanted);
      found = found || inside;
      continue;
    }
    const size_t equals = line.find('=');
    if (!inside || equals == std::string::npos) continue;
    // Splits at the first equals sign: a=b=c gives the name a and the value b=c.
    std::string name = Trimmed(line.substr(0, equals));
    std::string value = Trimmed(line.substr(equals + 1));
    // Quotes come off after trimming, so they preserve blanks inside them. A lone quote is kept.
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
      value = value.substr(1, value.size() - 2);
    if (!name.empty()) values.emplace_back(std::move(name), std::move(value));
  }
  return found;
}

int32_t RegistryKey::Open(RegistryHive hive, const std::string& subKey, uint32_t access) {
  // Closing first means that a failed Open leaves the key closed, without its former values.
  Close();
  if (access & kWriteRights) return kErrorAccessDenied;
  bool found = false;
  std::vector<std::pair<std::string, std::string>> values;
  for (const std::string& file : HiveFiles(hive)) {
    std::string text;
    // Either file is enough. With both, the machine's values follow the application's and fill in
    // only the names missing there.
    if (ReadHostFile(file, text) && ReadRegistrySection(text, subKey, values)) found = true;
  }
  if (!found) return kErrorFileNotFound;
  m_values = std::move(values);
  m_open = true;
  return kErrorSuccess;
}

void RegistryKey::Close() {
  m_open = false;
  m_values.clear();
}

int32_t RegistryKey::QueryValue(const std::string& name, std::string& value, size_t bufferSize) const {
  if (!m_open) return kErrorFileNotFound;
  for (const auto& [key, text] : m_values) {
    if (!SameName(key, name)) continue;
    // The size counts a terminating zero, so "abc" needs 4. The first match decides, and value
    // stays untouched on failure.
    if (text.size() + 1 > bufferSize) return kErrorMoreData;
    value = text;
    return kErrorSuccess;
  }
  return kErrorFileNotFound;
}

}  // namespace platform
