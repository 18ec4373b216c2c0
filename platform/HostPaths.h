#pragma once
// The program names files the Windows way: a drive letter, backslashes, names
// that match without regard to case. The host sees POSIX paths. This is the one
// place where one becomes the other; it is called just before a system call.
//
// Drive C: stands for the host's "/" unless set otherwise; further letters
// can be mapped to host folders. An existing name is found without regard to
// case: when a name does not exist exactly, the one entry of its folder that
// matches it without regard to case is taken.

#include <string>

namespace platform {

// Maps a drive letter (A..Z, either case) to a host folder; an empty folder
// removes the mapping. The host folder must be absolute.
void SetDriveRoot(char letter, const std::string& hostFolder);
// The host folder of a drive letter, or empty when the letter is not mapped.
std::string GetDriveRoot(char letter);
// Restores the single mapping C: to "/".
void ResetDriveRoots();

// Translates a program path into a host path. Relative paths stay relative to
// the host's current folder, a path that starts with one backslash is taken
// on drive C:, and "." and ".." are resolved within the drive. Answers 0, or
// an errno value: ENOTDIR for a drive that is not mapped or a network path
// ("\\server\share"), ENOENT for an empty path.
int ToHostPath(const std::string& path, std::string& host);

// The program path of an absolute host path: the drive whose host folder is
// the longest leading part of it, backslashes for slashes.
std::string FromHostPath(const std::string& host);

// The program path of the running program's file.
std::string ExecutablePath();
// The host path of the running program's file.
std::string ExecutableHostPath();

// The per-user folder that holds the program's writable files, as a program
// path with a trailing backslash: $BRISKO_HOME, else $XDG_DATA_HOME/brisko,
// else ~/.local/share/brisko. Missing levels are created.
std::string ApplicationFolder();
// Fixes the application folder at start: made absolute once (BRISKO_HOME is
// set to it, so a relative setting cannot move with the current folder) and
// made when missing. Answers an empty text, or the message that names the
// folder and says why it cannot be used (read-only, not a folder, a name
// holding a backslash).
std::string SettleApplicationFolder();

// True for '\\' and '/', the separators the program's paths may use.
inline bool IsPathSeparator(char c) {
  return c == '\\' || c == '/';
}

}  // namespace platform
