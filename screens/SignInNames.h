#pragma once
// The names the sign-in shows and compares. A sign-in name is trimmed of
// blanks and periods at both ends, so " .Bob. " is Bob; the user-name rules
// of the folders (XUserName.h) trim blanks only and stay as they are.

#include <cstdint>

#include "framework/core/XString.h"

// The name without blanks and periods at either end.
XString TrimSignInName(const XString& name);
// The tracker's name at that index, or the signed-in user's, trimmed.
XString GetTrimmedUserName(int32_t index);
XString GetTrimmedCurrentUserName();
// The first tracker index whose trimmed name is the name exactly (case
// matters), or -1; -1 without a tracker.
int32_t FindUserIndex(const XString& name);
// Whether anything is left once trimmed.
bool HasNameText(const XString& name);
// The text of string 5401 ("Teacher").
XString GetTeacherName();
// The teacher's name in any letter case.
bool IsTeacherName(const XString& name);
