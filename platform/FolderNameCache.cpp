#include "platform/FolderNameCache.h"

#include <dirent.h>
#include <pthread.h>
#include <strings.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdint>
#include <list>
#include <mutex>
#include <set>
#include <string>
#include <unordered_map>

namespace platform {
namespace {

constexpr size_t kMaxFolders = 16;
// A larger folder is listed at every look-up rather than kept.
constexpr size_t kMaxNames = 10000;
constexpr uint32_t kWatched = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_DELETE_SELF |
                              IN_MOVE_SELF | IN_ATTRIB | IN_ONLYDIR;

// File systems whose every change, whoever makes it, is announced here.
bool AnnouncesAllChanges(int64_t type) {
  switch (static_cast<uint32_t>(type)) {
    case 0xEF53u:      // ext2, ext3, ext4
    case 0x58465342u:  // xfs
    case 0x9123683Eu:  // btrfs
    case 0x01021994u:  // tmpfs
    case 0x858458F6u:  // ramfs
    case 0xF2F52010u:  // f2fs
      return true;
    default:
      return false;
  }
}

// The key two names share when strcasecmp takes them as equal.
std::string Folded(const std::string& name) {
  std::string key = name;
  for (char& c : key) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return key;
}

using Names = std::unordered_map<std::string, std::set<std::string>>;

void Drop(Names& names, const std::string& key, const std::string& name) {
  auto entry = names.find(key);
  if (entry == names.end()) return;
  entry->second.erase(name);
  if (entry->second.empty()) names.erase(entry);
}

bool Answer(const Names& names, const std::string& name, std::string& match) {
  auto it = names.find(Folded(name));
  if (it == names.end() || it->second.size() != 1) return false;
  match = *it->second.begin();
  return true;
}

// The plain way: one pass over the folder.
bool ListAndFind(const std::string& folder, const std::string& name, std::string& match) {
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) return false;
  int found = 0;
  while (const dirent* entry = ::readdir(dir)) {
    if (::strcasecmp(entry->d_name, name.c_str()) != 0) continue;
    match = entry->d_name;
    if (++found > 1) break;
  }
  ::closedir(dir);
  return found == 1;
}

struct Folder {
  std::string path;
  dev_t dev = 0;
  ino_t ino = 0;
  int watch = -1;
  Names names;
  // Names last heard of moving away: a swap of two names reads the same as
  // two moves, so another entry may have taken the name.
  Names movedAway;
};

class Cache {
 public:
  Cache() {
    ::pthread_atfork(nullptr, nullptr, [] { s_forked = true; });
  }

  bool Find(const std::string& folder, const std::string& name, std::string& match, const struct stat& st) {
    const std::string path = folder.empty() ? "." : folder;
    if (!S_ISDIR(st.st_mode)) return false;
    std::lock_guard<std::mutex> lock(m_mutex);
    Settle();
    Drain();
    auto it = Lookup(path);
    if (it != m_folders.end() &&
        (it->dev != st.st_dev || it->ino != st.st_ino || it->movedAway.count(Folded(name)))) {
      Forget(it);
      it = m_folders.end();
    }
    if (it == m_folders.end() && !Load(path)) return ListAndFind(path, name, match);
    if (it != m_folders.end()) m_folders.splice(m_folders.begin(), m_folders, it);
    return Answer(m_folders.front().names, name, match);
  }

  void Clear() {
    std::lock_guard<std::mutex> lock(m_mutex);
    ForgetAll();
  }

 private:
  using Iterator = std::list<Folder>::iterator;

  Iterator Lookup(const std::string& path) {
    for (auto it = m_folders.begin(); it != m_folders.end(); ++it)
      if (it->path == path) return it;
    return m_folders.end();
  }
  Iterator Watching(int watch) {
    for (auto it = m_folders.begin(); it != m_folders.end(); ++it)
      if (it->watch == watch) return it;
    return m_folders.end();
  }

  // A child made by fork holds the parent's queue: reading it would take
  // the parent's notices, so the child starts one of its own.
  void Settle() {
    if (m_started && !s_forked) return;
    if (m_queue >= 0) ::close(m_queue);
    m_folders.clear();
    m_started = true;
    s_forked = false;
    m_queue = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  }

  void Drain() {
    if (m_queue < 0) return;
    alignas(inotify_event) char buffer[16384];
    for (;;) {
      const ssize_t got = ::read(m_queue, buffer, sizeof buffer);
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0) return;
      for (ssize_t at = 0; at < got;) {
        const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
        Apply(*event);
        at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
      }
    }
  }

  void Apply(const inotify_event& event) {
    if (event.mask & IN_Q_OVERFLOW) {
      ForgetAll();
      return;
    }
    auto it = Watching(event.wd);
    if (it == m_folders.end()) return;
    // A notice about the folder itself: it went, moved, was unmounted or
    // changed its rights.
    if (event.len == 0) {
      if (event.mask & (IN_IGNORED | IN_DELETE_SELF | IN_MOVE_SELF | IN_UNMOUNT | IN_ATTRIB)) Forget(it);
      return;
    }
    const std::string name(event.name);
    const std::string key = Folded(name);
    if (event.mask & (IN_CREATE | IN_MOVED_TO)) {
      it->names[key].insert(name);
      Drop(it->movedAway, key, name);
    } else if (event.mask & (IN_DELETE | IN_MOVED_FROM)) {
      Drop(it->names, key, name);
      if (event.mask & IN_MOVED_FROM)
        it->movedAway[key].insert(name);
      else
        Drop(it->movedAway, key, name);
    }
  }

  // Lists the folder under a watch set on the very folder opened, so that
  // every change after the listing began is announced; true when kept (at
  // the front).
  bool Load(const std::string& path) {
    if (m_queue < 0) return false;
    DIR* dir = ::opendir(path.c_str());
    if (!dir) return false;
    Folder folder;
    folder.path = path;
    struct statfs fs;
    struct stat st;
    const int fd = ::dirfd(dir);
    if (::fstatfs(fd, &fs) == 0 && AnnouncesAllChanges(fs.f_type) && ::fstat(fd, &st) == 0) {
      folder.dev = st.st_dev;
      folder.ino = st.st_ino;
      folder.watch = ::inotify_add_watch(m_queue, ("/proc/self/fd/" + std::to_string(fd)).c_str(), kWatched);
    }
    // Another path to a folder already kept shares its watch: list this one each time.
    if (folder.watch >= 0 && Watching(folder.watch) != m_folders.end()) folder.watch = -1;
    size_t count = 0;
    if (folder.watch >= 0) {
      while (const dirent* entry = ::readdir(dir)) {
        folder.names[Folded(entry->d_name)].insert(entry->d_name);
        if (++count > kMaxNames) break;
      }
    }
    ::closedir(dir);
    if (folder.watch < 0) return false;
    if (count > kMaxNames) {
      ::inotify_rm_watch(m_queue, folder.watch);
      return false;
    }
    m_folders.push_front(std::move(folder));
    while (m_folders.size() > kMaxFolders) Forget(std::prev(m_folders.end()));
    return true;
  }

  void Forget(Iterator it) {
    ::inotify_rm_watch(m_queue, it->watch);
    m_folders.erase(it);
  }
  void ForgetAll() {
    while (!m_folders.empty()) Forget(m_folders.begin());
  }

  // Set in the child of a fork.
  static inline bool s_forked = false;
  std::mutex m_mutex;
  bool m_started = false;
  int m_queue = -1;
  std::list<Folder> m_folders;  // the most recently used first
};

// Never destroyed: files are still named while the program's statics go.
Cache& TheCache() {
  static Cache* cache = new Cache;
  return *cache;
}

}  // namespace

bool FolderNameCache::Find(const std::string& folder, const std::string& name, std::string& match) {
  struct stat st;
  if (::stat(folder.empty() ? "." : folder.c_str(), &st) != 0) return false;
  return Find(folder, name, match, st);
}

bool FolderNameCache::Find(const std::string& folder, const std::string& name, std::string& match,
                           const struct stat& folderStatus) {
  return TheCache().Find(folder, name, match, folderStatus);
}

void FolderNameCache::Clear() {
  TheCache().Clear();
}

}  // namespace platform
