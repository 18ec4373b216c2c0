#pragma once
// File-system calls of the host, named by program paths (see HostPaths.h).
// Like the system calls they stand for, each answers 0 or an errno value and
// leaves it to the caller to raise; CFileException::ThrowErrno turns the
// value into the file exception of its cause.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform {

struct HostFileStatus {
  bool isDirectory = false;
  uint64_t size = 0;
};

// Follows symbolic links, as the Windows attribute query sees through them.
int GetFileStatus(const std::string& path, HostFileStatus& status);

// Makes the folder the process's current one.
int SetCurrentDirectory(const std::string& path);

// Makes one folder; its parent must exist.
int MakeDirectory(const std::string& path);
// Removes an empty folder.
int RemoveDirectory(const std::string& path);
// Deletes a file; EBUSY while this process has it open.
int DeleteFile(const std::string& path);
// Moves or renames a file or folder; EEXIST when the target exists (a change
// of case only is allowed), EBUSY while the file, or a file in the folder, is
// open here.
int MoveFile(const std::string& from, const std::string& to);
// Renames a file over another, which is replaced in one step; the folder's
// entry is flushed to the disk. EBUSY while either file is open here.
int ReplaceFile(const std::string& from, const std::string& to);

// Deletes the entry of the folder named by its host name as listed (a name
// that no program path can spell, such as one holding a backslash), and
// everything below it when it is a folder; links are removed, never followed.
int DeleteHostEntry(const std::string& folder, const std::string& hostName);

struct HostDirEntry {
  std::string name;
  bool isDirectory = false;  // also a link to a folder
  bool isLink = false;       // a symbolic link
};

// The entries of a folder: "." and ".." first (not at the root of a drive),
// then the names in order without regard to case.
int ListDirectory(const std::string& folder, std::vector<HostDirEntry>& entries);

// Creates a new empty file in the folder named by the first three characters
// of the prefix, hexadecimal digits and ".TMP", and gives its program path.
int CreateUniqueFile(const std::string& folder, const std::string& prefix, std::string& path);

struct HostVolumeInfo {
  uint64_t freeBytes = 0;         // available to this user
  uint32_t bytesPerSector = 512;  // the unit of allocation
  uint32_t maxComponentLength = 255;
};

// The volume that holds the path.
int GetVolumeInfo(const std::string& path, HostVolumeInfo& info);

// While it lives, every volume query answers `info` (tests).
class ScopedFakeVolume {
 public:
  explicit ScopedFakeVolume(const HostVolumeInfo& info);
  ~ScopedFakeVolume();
  ScopedFakeVolume(const ScopedFakeVolume&) = delete;
  ScopedFakeVolume& operator=(const ScopedFakeVolume&) = delete;

 private:
  std::unique_ptr<HostVolumeInfo> m_previous;
};

}  // namespace platform
