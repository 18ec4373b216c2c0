/*
 * Pairs the application's preference store with one user's store and saves both when the pair is
 * destroyed. The user's half is either the shared store of the signed-in user, which is only
 * pointed to, or a separate store opened and owned here. The recording length lives in the
 * application's half and is held to its range on reading and on writing.
 */
#include "activity/RPrefs.h"

#include <algorithm>

#include "framework/app/XKidTracker.h"
#include "framework/core/XPrefs.h"
#include "framework/core/XNumberText.h"
#include "platform/Exceptions.h"

using namespace KestoPrefs;

namespace {

XKidTracker& SignedInTracker() {
  XKidTracker* tracker = GetKidTracker();
  if (!tracker || !tracker->HasCurrentUser()) throw XRangeException();
  return *tracker;
}

XString Trimmed(const XString& name) {
  std::string s = name.c_str();
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  while (!s.empty() && blank(s.back())) s.pop_back();
  size_t start = 0;
  while (start < s.size() && blank(s[start])) ++start;
  return XString(s.substr(start).c_str());
}

bool IsNumberText(const XString& text) {
  try {
    XStringToLong(text, ' ');
    return true;
  } catch (const CException&) {
    return false;
  }
}

}  // namespace

RPrefs::RUserPrefs::RUserPrefs() {
  SignedInTracker();
  m_store = &XPrefs::GetKidPrefs();
}

RPrefs::RUserPrefs::RUserPrefs(int32_t index) {
  XKidTracker& tracker = SignedInTracker();
  if (index < 0) {
    m_store = &XPrefs::GetKidPrefs();
    return;
  }
  const XString current = Trimmed(tracker.GetCurrentUserName());
  const XString wanted = Trimmed(tracker.GetUserName(index));
  // Names are compared, not indexes, so the signed-in user gets the shared store and no second
  // copy is opened beside it.
  if (current == wanted) {
    m_store = &XPrefs::GetKidPrefs();
    return;
  }
  m_owned = XPrefs::CreateKidPrefs(tracker.GetUserFolder(index));
  m_store = m_owned.get();
  m_isCurrentUser = false;
}

RPrefs::RUserPrefs::~RUserPrefs() {
  // Members are destroyed after this body, so an owned store is still alive while it is saved.
  if (m_store) m_store->Save();
  m_store = nullptr;
}

// If the user part throws, the destructor does not run and the application store is not saved.
RPrefs::RPrefs() : m_app(&XPrefs::GetAppPrefs()), m_user(std::make_unique<RUserPrefs>()) {}

RPrefs::~RPrefs() {
  if (m_app) m_app->Save();
  m_app = nullptr;
  m_user.reset();
}

void RPrefs::SetUserPrefs(std::unique_ptr<RUserPrefs> user) {
  // The assignment deletes the old holder, whose destructor saves its store. A null argument is
  // ignored, so GetUser keeps a store to return.
  if (user) m_user = std::move(user);
}

int16_t RPrefs::GetMaxRecordingTenths() {
  const XString stored = m_app->GetString(kVersion, kMaxRecordingLength, XString());
  // Only text that cannot be parsed is rewritten: "abc" becomes 50, while "200" reads as 150 and
  // stays stored as "200". An empty text goes on to GetShort and its default.
  if (stored.length() > 0 && !IsNumberText(stored)) {
    m_app->SetShort(kVersion, kMaxRecordingLength, kRecordingDefault);
    return kRecordingDefault;
  }
  return m_app->GetShort(kVersion, kMaxRecordingLength, kRecordingDefault, kRecordingMin, kRecordingMax);
}

void RPrefs::SetMaxRecordingFromSlider(int32_t position) {
  // Position 7 gives 70, 0 gives 10 and 20 gives 150; the clamp also makes the cast to int16_t
  // fit.
  const int32_t tenths = std::clamp<int32_t>(position * 10, kRecordingMin, kRecordingMax);
  m_app->SetShort(kVersion, kMaxRecordingLength, int16_t(tenths));
}
