// Builds a tree of user folders from an input and lets the kid tracker scan
// it, rename, sign in and delete. Each line is a folder path ('/' between
// names), optionally a tab and the text of a user file for it ('|' for a
// line break), or two tabs around the name of another file to write there
// instead; a line "@path" makes a link there to a folder outside the
// application folder. Whatever the names: every user listed lies inside the
// application folder, no name is longer than the stored length, nothing
// outside is touched, and only the failures the tracker reports are raised.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "framework/app/XKidTracker.h"
#include "framework/core/XPrefs.h"
#include "fuzz/FuzzRefusal.h"
#include "platform/Exceptions.h"
#include "platform/HostPaths.h"
#include "platform/PathContainment.h"
#include "platform/Registry.h"
#include "platform/TempFolder.h"

namespace {

namespace fs = std::filesystem;

constexpr size_t kMaxLines = 48;
constexpr size_t kMaxDepth = 6;
constexpr size_t kMaxNameLength = 100;

struct Tree {
  platform::TempFolder root;
  std::string home = root.HostPath() + "/home";
  std::string outside = root.HostPath() + "/outside";

  Tree() {
    platform::SetMachineRegistryFolder(root.HostPath() + "/no-etc");
    fs::create_directories(outside);
    std::ofstream(outside + "/keep.txt") << "keep";
  }
};

Tree& TheTree() {
  static Tree tree;
  return tree;
}

// The host path of a line's folder below home; empty when nothing is left.
std::string FolderOf(const std::string& home, const std::string& path) {
  std::string made = home;
  size_t depth = 0, start = 0;
  while (start <= path.size() && depth < kMaxDepth) {
    size_t slash = path.find('/', start);
    if (slash == std::string::npos) slash = path.size();
    std::string name = path.substr(start, std::min(slash - start, kMaxNameLength));
    start = slash + 1;
    for (char& c : name)
      if (c == '\0') c = '_';
    if (name.empty() || name == "." || name == "..") continue;
    made += "/" + name;
    ++depth;
  }
  return made == home ? std::string() : made;
}

void Build(const Tree& tree, const std::string& text) {
  size_t start = 0;
  for (size_t lines = 0; start < text.size() && lines < kMaxLines; ++lines) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    start = end + 1;
    const bool link = !line.empty() && line[0] == '@';
    const size_t tab = line.find('\t');
    const std::string folder =
        FolderOf(tree.home, line.substr(link ? 1 : 0, tab == std::string::npos ? tab : tab - (link ? 1 : 0)));
    if (folder.empty()) continue;
    std::error_code ec;
    if (link) {
      fs::create_directories(fs::path(folder).parent_path(), ec);
      ::symlink(tree.outside.c_str(), folder.c_str());
      continue;
    }
    fs::create_directories(folder, ec);
    if (tab == std::string::npos) continue;
    std::string user = line.substr(tab + 1);
    std::string file = "TVLNKID.INI";
    if (const size_t second = user.find('\t'); second != std::string::npos) {
      file = user.substr(0, std::min(second, kMaxNameLength));
      user.erase(0, second + 1);
    }
    for (char& c : user)
      if (c == '|') c = '\n';
    if (file.empty() || file.find('/') != std::string::npos || file.find('\0') != std::string::npos ||
        file == "." || file == "..")
      continue;
    std::ofstream(folder + "/" + file, std::ios::binary) << user;
  }
}

void Check(bool condition) {
  if (!condition) std::abort();
}

void CheckUsers(XKidTracker& tracker, const std::string& home) {
  const std::string programHome = platform::FromHostPath(home);
  for (int32_t i = 0; i < tracker.GetUserCount(); ++i) {
    const XDirPath folder = tracker.GetUserFolder(i);
    Check(platform::IsStrictlyInside(std::string(folder.c_str(), folder.length()), programHome));
    Check(tracker.GetUserName(i).length() <= XKidTracker::kMaxStoredName);
  }
}

void Exercise(const std::string& home) {
  XKidTracker tracker;
  CheckUsers(tracker, home);
  const int32_t count = tracker.GetUserCount();
  if (count == 0) return;
  try {
    tracker.RenameUser(count - 1, "Renamed By The Fuzzer And Cut Short Here");
  } catch (const XDomainException&) {
    FuzzRefused();
  } catch (const CFileException&) {
    FuzzRefused();
  }
  tracker.SetCurrentUser(tracker.GetUserName(0));
  tracker.GetCurrentUserFolder();
  try {
    tracker.DeleteUser(0);
  } catch (const CFileException&) {
    FuzzRefused();
  }
  CheckUsers(tracker, home);
  tracker.LoadUsers();
  CheckUsers(tracker, home);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Tree& tree = TheTree();
  std::error_code ec;
  fs::remove_all(tree.home, ec);
  fs::create_directories(tree.home, ec);
  ::setenv("BRISKO_HOME", tree.home.c_str(), 1);
  Build(tree, std::string(reinterpret_cast<const char*>(data), size));

  XPrefs::DeleteSingletons();
  try {
    Exercise(tree.home);
  } catch (const CFileException&) {
    FuzzRefused();
    // A folder that cannot be made or deleted is reported so.
  }
  XPrefs::DeleteSingletons();

  size_t outsideEntries = 0;
  for (const auto& entry : fs::directory_iterator(tree.outside, ec))
    outsideEntries += entry.path().empty() ? 0 : 1;
  std::ifstream keep(tree.outside + "/keep.txt");
  std::string kept((std::istreambuf_iterator<char>(keep)), {});
  Check(outsideEntries == 1 && kept == "keep");
  return 0;
}
