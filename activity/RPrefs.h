#pragma once
// The product's way to its preferences: the application's store and one
// user's store side by side, for the span of one operation. Dropping the
// pair saves both. Made only while somebody is signed in.

#include <cstdint>
#include <memory>

class XPrefs;

// Sections and keys: string-table ids whose texts are the INI names.
namespace KestoPrefs {
constexpr uint32_t kGeneral = 3000;  // "General"
constexpr uint32_t kVersion = 3001;  // "1.0"
constexpr uint32_t kUserInfo = 3003;  // "User Info"
constexpr uint32_t kSpecial = 30013;  // "Special"

constexpr uint32_t kUseSystemVolume = 5001;
constexpr uint32_t kCustomVolume = 5002;
constexpr uint32_t kAdultAddsUsers = 5200;
constexpr uint32_t kAllowPrinting = 5004;
constexpr uint32_t kAllowExit = 5005;
constexpr uint32_t kAllowAdultDialog = 5006;
constexpr uint32_t kAllowRecording = 5007;
constexpr uint32_t kMaxRecordingLength = 5011;
constexpr uint32_t kTeacherNameRemoved = 5402;
constexpr uint32_t kResolutionSwitcher = 1041;
constexpr uint32_t kAllFolders = 5501;
constexpr uint32_t kHideInSignIn = 5502;
constexpr uint32_t kTeacherName = 5401;  // "Teacher"

// "Max Recording Length" in tenths of a second.
constexpr int16_t kRecordingDefault = 50;
constexpr int16_t kRecordingMin = 10;
constexpr int16_t kRecordingMax = 150;
}  // namespace KestoPrefs

class RPrefs {
 public:
  class RUserPrefs {
   public:
    // The signed-in user's shared store.
    RUserPrefs();
    // The store of the user at that index of the tracker's list: the
    // shared one when the names match once trimmed, else one opened for
    // that user. An index below 0 is the signed-in user. XRangeException
    // for an index outside the list, or with nobody signed in.
    explicit RUserPrefs(int32_t index);
    // Saves the store; one opened here is deleted.
    virtual ~RUserPrefs();
    RUserPrefs(const RUserPrefs&) = delete;
    RUserPrefs& operator=(const RUserPrefs&) = delete;

    XPrefs& GetStore() const { return *m_store; }
    bool IsCurrentUser() const { return m_isCurrentUser; }

   private:
    XPrefs* m_store = nullptr;
    std::unique_ptr<XPrefs> m_owned;
    bool m_isCurrentUser = true;
  };

  // The application store and the signed-in user's; XRangeException when
  // nobody is signed in.
  RPrefs();
  // Saves the application store, then the user's.
  ~RPrefs();
  RPrefs(const RPrefs&) = delete;
  RPrefs& operator=(const RPrefs&) = delete;

  XPrefs& GetApp() const { return *m_app; }
  XPrefs& GetUser() const { return m_user->GetStore(); }
  RUserPrefs& GetUserPrefs() const { return *m_user; }
  // Puts another user's store in place of the one held (which is saved
  // and dropped).
  void SetUserPrefs(std::unique_ptr<RUserPrefs> user);

  // "Max Recording Length" as the adult area's slider shows it (1..15) and
  // in milliseconds for the recorder.
  // A stored text that is no number reads as the default and is rewritten.
  int16_t GetMaxRecordingTenths();
  void SetMaxRecordingFromSlider(int32_t position);
  int32_t GetMaxRecordingMilliseconds() { return int32_t(GetMaxRecordingTenths()) * 100; }

 private:
  XPrefs* m_app;
  std::unique_ptr<RUserPrefs> m_user;
};
