#pragma once
// The application folder: where the program keeps its writable files, per
// user. $BRISKO_HOME, else $XDG_DATA_HOME/brisko, else ~/.local/share/brisko.

#include <string>

namespace platform {

// The folder as a host path (no trailing slash). Relative settings are not
// taken (they would depend on the current folder); the next choice is used.
std::string ApplicationFolder();
// Creates the folder (and its parents) when missing; answers its path.
// Throws CFileException when it cannot be made.
std::string EnsureApplicationFolder();

}  // namespace platform
