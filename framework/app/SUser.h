#pragma once
// One user of the program: the name shown and the folder of the user's own
// files.

#include "framework/core/XDirPath.h"
#include "framework/core/XString.h"

struct SUser {
  XString name;
  XDirPath folder;
};
