/*
 * Carries out folder and file operations on program paths: status, deleting, moving, replacing,
 * listing, temporary names and volume data. The public calls turn the path into a host path with
 * ToHostPath, make the system call and answer 0 or an errno value. Deleting, moving and replacing
 * first ask the registry of HostFile whether the file is open and answer EBUSY if so.
 * GetVolumeInfo can be given a made-up volume, which ScopedFakeVolume installs for its lifetime.
 */
#include "platform/HostFileSystem.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <strings.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <mutex>

#include "platform/HostFile.h"
#include "platform/HostPaths.h"

namespace platform {
namespace {

// Guards g_fakeVolume, which owns the object it points to; null means the real volume is asked.
std::mutex g_fakeMutex;
HostVolumeInfo* g_fakeVolume = nullptr;

std::string Folder(const std::string& host) {
  // The search starts before the last character, so a closing slash is not taken for the
  // separator: "/a/b/" gives "/a", "/a" gives "/" and "x" gives ".".
  const size_t slash = host.find_last_of('/', host.size() > 1 ? host.size() - 2 : 0);
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : host.substr(0, slash);
}

std::string Leaf(const std::string& path) {
  // Closing separators are skipped first, so a path ending in one still gives its last name. A
  // path of separators alone gives an empty string, which MoveFile checks for.
  size_t end = path.size();
  while (end > 0 && IsPathSeparator(path[end - 1])) --end;
  size_t start = end;
  while (start > 0 && !IsPathSeparator(path[start - 1])) --start;
  return path.substr(start, end - start);
}

// True when the program path names the top of a drive ("C:\", "\").
bool IsDriveTop(const std::string& path, const std::string& host) {
  // A path that starts with a separator belongs to drive C here; a relative one has no letter and
  // answers false. The letter alone does not decide: the host path must also equal the root of
  // that drive.
  char letter = 0;
  if (path.size() >= 2 && path[1] == ':' && std::isalpha(static_cast<unsigned char>(path[0])))
    letter = path[0];
  else if (!path.empty() && IsPathSeparator(path[0]))
    letter = 'C';
  if (!letter) return false;
  std::string probe = host;
  if (probe.empty() || probe.back() != '/') probe += '/';
  return probe == GetDriveRoot(letter);
}

int Renamed(const std::string& from, const std::string& to, bool replace) {
  if (replace) return ::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
  // Only these two errors mean that the no-replace form is not supported. Another one, such as
  // EEXIST for a taken name, is already the answer.
  if (errno != EINVAL && errno != ENOSYS) return errno;
  // A file system without the no-replace form.
  struct stat st;
  // Does not follow links, so even a dangling link counts as a taken name.
  if (::lstat(to.c_str(), &st) == 0) return EEXIST;
  return ::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

// Brings a rename to the disk, which takes a sync of the folder that holds the name. The rename is
// already done by then, so a failure here is not reported.
void SyncFolder(const std::string& host) {
  const int fd = ::open(Folder(host).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

bool EntryBefore(const HostDirEntry& a, const HostDirEntry& b) {
  const int c = ::strcasecmp(a.name.c_str(), b.name.c_str());
  // Names equal but for case are ordered by their bytes, so the order is the same at every
  // listing: "README" comes before "readme".
  return c != 0 ? c < 0 : a.name < b.name;
}

}  // namespace

int GetFileStatus(const std::string& path, HostFileStatus& status) {
  std::string host;
  if (int err = ToHostPath(path, host)) return err;
  struct stat st;
  if (::stat(host.c_str(), &st) != 0) return errno;
  status.isDirectory = S_ISDIR(st.st_mode);
  status.size = static_cast<uint64_t>(st.st_size);
  return 0;
}

int SetCurrentDirectory(const std::string& path) {
  std::string host;
  if (int err = ToHostPath(path, host)) return err;
  return ::chdir(host.c_str()) == 0 ? 0 : errno;
}

int MakeDirectory(const std::string& path) {
  std::string host;
  if (int err = ToHostPath(path, host)) return err;
  return ::mkdir(host.c_str(), 0777) == 0 ? 0 : errno;
}

int RemoveDirectory(const std::string& path) {
  std::string host;
  if (int err = ToHostPath(path, host)) return err;
  return ::rmdir(host.c_str()) == 0 ? 0 : errno;
}

int DeleteFile(const std::string& path) {
  std::string host;
  if (int err = ToHostPath(path, host)) return err;
  struct stat st;
  // Looks at the entry itself, so a link to a folder is deleted as a link and not refused as a
  // folder.
  if (::lstat(host.c_str(), &st) != 0) return errno;
  if (S_ISDIR(st.st_mode)) return EACCES;  // as deleting a folder as a file is
  // This check does follow links, so a link to an open file is refused too.
  if (IsHostFileOpen(host)) return EBUSY;
  return ::unlink(host.c_str()) == 0 ? 0 : errno;
}

namespace {

// Removes a host path and, for a real folder, what it holds; never leaves
// the tree, since every name below comes from the folder's own listing.
int RemoveHostTree(const std::string& host) {
  struct stat st;
  // A link to a folder is not a folder here: it is unlinked and what it leads to stays untouched.
  if (::lstat(host.c_str(), &st) != 0) return errno;
  if (!S_ISDIR(st.st_mode)) {
    if (IsHostFileOpen(host)) return EBUSY;
    return ::unlink(host.c_str()) == 0 ? 0 : errno;
  }
  DIR* dir = ::opendir(host.c_str());
  if (!dir) return errno;
  // The names are gathered and the folder closed before anything is deleted. Nothing is removed in
  // the middle of a reading, and a deep tree does not hold one open descriptor per level.
  std::vector<std::string> names;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string name = entry->d_name;
    if (name != "." && name != "..") names.push_back(name);
  }
  ::closedir(dir);
  // Stops at the first error; what was deleted until then stays deleted, and the folder itself
  // remains.
  for (const std::string& name : names)
    if (int err = RemoveHostTree(host + "/" + name)) return err;
  return ::rmdir(host.c_str()) == 0 ? 0 : errno;
}

}  // namespace

int DeleteHostEntry(const std::string& folder, const std::string& hostName) {
  // The name must be a single entry of the folder. With ".." or a slash in it, the deletion below
  // could reach outside that folder.
  if (hostName.empty() || hostName == "." || hostName == ".." || hostName.find('/') != std::string::npos)
    return EINVAL;
  std::string host;
  if (int err = ToHostPath(folder, host)) return err;
  if (host.empty() || host.back() != '/') host += '/';
  return RemoveHostTree(host + hostName);
}

int MoveFile(const std::string& from, const std::string& to) {
  std::string hostFrom, hostTo;
  if (int err = ToHostPath(from, hostFrom)) return err;
  if (int err = ToHostPath(to, hostTo)) return err;
  struct stat st;
  if (::lstat(hostFrom.c_str(), &st) != 0) return errno;
  // A folder cannot move while a file anywhere below it is open, since the registry keeps the host
  // paths the files were opened by.
  if (S_ISDIR(st.st_mode) ? IsHostFileOpenBelow(hostFrom) : IsHostFileOpen(hostFrom)) return EBUSY;
  if (hostFrom == hostTo) {
    // The same entry: at most a change of case of its name.
    const std::string leaf = Leaf(to);
    // If "a.txt" is to become "A.TXT" and both resolve to the host's "a.txt", the leaf asked for
    // differs from the one found, so the target is rebuilt with the new spelling. With the same
    // spelling there is nothing to do.
    if (leaf.empty() || leaf == Leaf(hostTo)) return 0;
    hostTo = Folder(hostTo) + "/" + leaf;
    return ::rename(hostFrom.c_str(), hostTo.c_str()) == 0 ? 0 : errno;
  }
  return Renamed(hostFrom, hostTo, false);
}

int ReplaceFile(const std::string& from, const std::string& to) {
  std::string hostFrom, hostTo;
  if (int err = ToHostPath(from, hostFrom)) return err;
  if (int err = ToHostPath(to, hostTo)) return err;
  if (IsHostFileOpen(hostFrom) || IsHostFileOpen(hostTo)) return EBUSY;
  struct stat st;
  // Done before the rename, so the new contents do not appear under the old name with other
  // rights. Without an old file the new one keeps its own.
  if (::stat(hostTo.c_str(), &st) == 0) ::chmod(hostFrom.c_str(), st.st_mode & 07777);  // keep its rights
  if (int err = Renamed(hostFrom, hostTo, true)) return err;
  SyncFolder(hostTo);
  return 0;
}

int ListDirectory(const std::string& folder, std::vector<HostDirEntry>& entries) {
  entries.clear();
  std::string host;
  if (int err = ToHostPath(folder, host)) return err;
  DIR* dir = ::opendir(host.c_str());
  if (!dir) return errno;
  const bool top = IsDriveTop(folder, host);
  std::vector<HostDirEntry> dots;
  int err = 0;
  for (;;) {
    // readdir answers null both at the end and on an error; only an errno cleared beforehand tells
    // them apart.
    errno = 0;
    const dirent* entry = ::readdir(dir);
    if (!entry) {
      err = errno;
      break;
    }
    HostDirEntry e;
    e.name = entry->d_name;
    const bool dot = e.name == "." || e.name == "..";
    // The top of a Windows drive has no "." and ".." entries, so the host's are left out.
    if (dot && top) continue;
    struct stat st;
    // An entry whose status cannot be had, perhaps because it has just been deleted, is still
    // listed by name.
    if (::fstatat(::dirfd(dir), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0) {
      e.isLink = S_ISLNK(st.st_mode);
      e.isDirectory = S_ISDIR(st.st_mode);
      // A link is listed as what it leads to; a dangling one as a file.
      if (e.isLink && ::fstatat(::dirfd(dir), entry->d_name, &st, 0) == 0)
        e.isDirectory = S_ISDIR(st.st_mode);
    }
    (dot ? dots : entries).push_back(std::move(e));
  }
  ::closedir(dir);
  // After a read error the entries read so far stay in the list, unsorted and without the dots.
  if (err) return err;
  std::sort(dots.begin(), dots.end(),
            [](const HostDirEntry& a, const HostDirEntry& b) { return a.name < b.name; });
  std::sort(entries.begin(), entries.end(), EntryBefore);
  // The dots are sorted apart and put in front, because a name such as "#a" would otherwise come
  // before them.
  entries.insert(entries.begin(), dots.begin(), dots.end());
  return 0;
}

int CreateUniqueFile(const std::string& folder, const std::string& prefix, std::string& path) {
  // Shared by all threads. The start mixes the clock with the process id, so that processes are
  // unlikely to try the same numbers.
  static std::atomic<uint32_t> next{
      static_cast<uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count() ^
                            (static_cast<uint32_t>(::getpid()) << 4))};
  std::string host;
  if (int err = ToHostPath(folder, host)) return err;
  if (!host.empty() && host.back() != '/') host += '/';
  std::string programFolder = folder;
  if (!programFolder.empty() && !IsPathSeparator(programFolder.back())) programFolder += '\\';
  const std::string stem = prefix.substr(0, 3);

  for (int attempt = 0; attempt < 0xFFFF; ++attempt) {
    // Gives 1 to 0xFFFF, never 0: a counter of 0xFFFE gives 0xFFFF and the next one gives 1. The
    // longest name, "FFFF.TMP", fits the buffer.
    const uint32_t unique = (next++ % 0xFFFF) + 1;
    char name[16];
    std::snprintf(name, sizeof name, "%X.TMP", unique);
    // O_EXCL tests and creates in one step, so two callers cannot get the same name. The empty
    // file stays behind to hold the name.
    const int fd = ::open((host + stem + name).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && errno == EEXIST) continue;
    if (fd < 0) return errno;
    ::close(fd);
    path = programFolder + stem + name;
    return 0;
  }
  return EEXIST;
}

int GetVolumeInfo(const std::string& path, HostVolumeInfo& info) {
  {
    std::lock_guard<std::mutex> lock(g_fakeMutex);
    // A made-up volume answers for every path, even one that does not resolve.
    if (g_fakeVolume) {
      info = *g_fakeVolume;
      return 0;
    }
  }
  std::string host;
  if (int err = ToHostPath(path, host)) return err;
  struct statvfs vfs;
  if (::statvfs(host.c_str(), &vfs) != 0) return errno;
  // statvfs counts blocks in units of f_frsize; f_bsize stands in when that is 0. With 1000 free
  // blocks of 4096 bytes, freeBytes is 4096000.
  const uint64_t unit = vfs.f_frsize ? vfs.f_frsize : vfs.f_bsize;
  info.freeBytes = static_cast<uint64_t>(vfs.f_bavail) * unit;
  info.bytesPerSector = unit ? static_cast<uint32_t>(unit) : 512;
  info.maxComponentLength = vfs.f_namemax ? static_cast<uint32_t>(vfs.f_namemax) : 255;
  return 0;
}

ScopedFakeVolume::ScopedFakeVolume(const HostVolumeInfo& info) {
  std::lock_guard<std::mutex> lock(g_fakeMutex);
  // Keeps a copy of the volume in force, so that these objects can be nested. They must end in
  // reverse order, since each destructor puts back what its constructor found.
  if (g_fakeVolume) m_previous = std::make_unique<HostVolumeInfo>(*g_fakeVolume);
  delete g_fakeVolume;
  g_fakeVolume = new HostVolumeInfo(info);
}

ScopedFakeVolume::~ScopedFakeVolume() {
  std::lock_guard<std::mutex> lock(g_fakeMutex);
  delete g_fakeVolume;
  g_fakeVolume = m_previous ? new HostVolumeInfo(*m_previous) : nullptr;
}

}  // namespace platform
