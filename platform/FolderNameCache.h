#pragma once
// Finds a name in a host folder without regard to case, without listing the
// folder at every look-up. The names of the folders searched last are kept
// and held in step with each folder through the system's change notices
// (inotify), which are queued before the call that made the change returns,
// so a look-up that reads the queue first sees every change made so far.
// A folder is listed afresh whenever its notices cannot be trusted: none to
// be had, a file system whose changes made elsewhere are never announced
// (network or user-space ones), an overflowed queue, the path now naming
// another folder, the name asked for last heard of moving away, or a
// process made by fork (it would share, and take, the parent's notices).

#include <string>

struct stat;

namespace platform {

class FolderNameCache {
 public:
  // The one entry of the host folder ("" for the current folder, else a
  // path ending with '/') whose name equals `name` without regard to case;
  // false when there is none, more than one, or the folder cannot be read.
  static bool Find(const std::string& folder, const std::string& name, std::string& match);
  // The same, given the status of the folder (after links) just taken.
  static bool Find(const std::string& folder, const std::string& name, std::string& match,
                   const struct stat& folderStatus);
  // Forgets every kept folder (tests).
  static void Clear();
};

}  // namespace platform
