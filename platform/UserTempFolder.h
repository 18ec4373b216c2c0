#pragma once
// A temporary folder that only this user can enter: "Temp" in the
// application folder, made with mode 0700. The system's shared temporary
// folder is never used for the program's files, since every local user can
// plant or read files there.

#include <string>

namespace platform {

// The folder as a program path with a trailing backslash, made when
// missing; empty when it cannot be made or is not a folder of this user's
// own (a symbolic link, another owner).
std::string UserTempFolder();

}  // namespace platform
