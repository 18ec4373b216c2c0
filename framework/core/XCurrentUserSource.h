#pragma once
// Who is signed in, for the per-user preference store. The user tracker
// provides it; until one is installed nobody is signed in.

#include "framework/core/XDirPath.h"

class XCurrentUserSource {
 public:
  virtual ~XCurrentUserSource() = default;
  virtual bool HasCurrentUser() = 0;
  virtual XString GetCurrentUserName() = 0;
  // The folder of the signed-in user's own files.
  virtual XDirPath GetCurrentUserFolder() = 0;
};

// Installs the source (null: none) and answers the previous one. The caller
// keeps it alive while it is installed.
XCurrentUserSource* XSetCurrentUserSource(XCurrentUserSource* source);
XCurrentUserSource* XGetCurrentUserSource();
