#pragma once
// Watches a list copier and shows its progress, at most once per 100 ms:
// the copy loop calls Tick after every step and Update once at the end.

#include <cstdint>

class XFileListCopier;

class XFileListCopyProgress {
 public:
  static constexpr int32_t kIntervalMs = 100;

  // The copier must outlive the progress object.
  explicit XFileListCopyProgress(XFileListCopier& copier) : m_copier(copier) {}
  virtual ~XFileListCopyProgress() = default;
  XFileListCopyProgress(const XFileListCopyProgress&) = delete;
  XFileListCopyProgress& operator=(const XFileListCopyProgress&) = delete;

  // Update, when this is the first tick or the clock is past the time of
  // the next update; that time becomes now + 100 ms.
  virtual void Tick();
  virtual void Update() {}

 protected:
  XFileListCopier& m_copier;

 private:
  bool m_ticked = false;
  int32_t m_nextUpdate = 0;
};
