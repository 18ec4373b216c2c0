/*
 * Trims user names and looks them up in the tracker, giving an empty name or -1 when there is no
 * tracker. Lookups trim the stored name but not the one passed in.
 */
#include "screens/SignInNames.h"

#include "activity/RPrefs.h"
#include "framework/app/XKidTracker.h"
#include "framework/core/XStringTable.h"
#include "framework/core/XStringUtils.h"

XString TrimSignInName(const XString& name) {
  static const char* const kTrimmed = " .";
  const uint32_t first = name.find_first_not_of(kTrimmed);
  if (first == XString::npos) return XString();
  const uint32_t last = name.find_last_not_of(kTrimmed);
  // For ". A b ." the first kept character is at 2 and the last at 4, so Mid(2, 3) gives "A b";
  // inner blanks and periods stay.
  return name.Mid(first, last - first + 1);
}

XString GetTrimmedUserName(int32_t index) {
  XKidTracker* tracker = GetKidTracker();
  return tracker ? TrimSignInName(tracker->GetUserName(index)) : XString();
}

XString GetTrimmedCurrentUserName() {
  XKidTracker* tracker = GetKidTracker();
  return tracker ? TrimSignInName(tracker->GetCurrentUserName()) : XString();
}

int32_t FindUserIndex(const XString& name) {
  XKidTracker* tracker = GetKidTracker();
  if (!tracker) return -1;
  for (int32_t i = 0; i < tracker->GetUserCount(); ++i)
    if (TrimSignInName(tracker->GetUserName(i)) == name) return i;
  return -1;
}

bool HasNameText(const XString& name) { return TrimSignInName(name).length() > 0; }

XString GetTeacherName() { return XLoadString(KestoPrefs::kTeacherName); }

bool IsTeacherName(const XString& name) { return XStringToUpper(name) == XStringToUpper(GetTeacherName()); }
