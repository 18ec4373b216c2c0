#pragma once
// Writes a file that users would miss if it broke (a saved work, a list
// file, preferences, a recorded sound) so that it is either replaced whole
// or not at all. The bytes go to a new temporary file in the target's
// folder; Commit flushes it to the disk and renames it over the target in
// one step. Until then, and whenever anything fails, the old file stays as
// it was and the temporary file is removed. A failed save (an open, write or
// commit that raised) is reported once on standard error and marks the
// program's work as lost (platform/Trace.h), whatever the caller does next.
//
//   XAtomicFile save(path);
//   XOutFileStream out(save.GetFile());
//   ... write ...
//   save.Commit();

#include <memory>

#include "framework/core/XFile.h"

class XAtomicFile {
 public:
  // Makes and opens the temporary file; raises the open's file exception.
  explicit XAtomicFile(const XFilePath& target);
  // Without a Commit the temporary file is deleted.
  ~XAtomicFile();
  XAtomicFile(const XAtomicFile&) = delete;
  XAtomicFile& operator=(const XAtomicFile&) = delete;

  // The temporary file, open for writing.
  XFile& GetFile() { return *m_file; }
  const XFilePath& GetTarget() const { return m_target; }

  // Puts the written file in the target's place. A failure raises its file
  // exception (named by the target) and leaves the target untouched.
  void Commit();
  bool IsCommitted() const { return m_committed; }

  // Whether a file name is one of the temporary files: what a save that was
  // stopped halfway leaves in the target's folder.
  static bool IsTemporaryName(const XString& name);

 private:
  void Discard() noexcept;
  void ReportFailure() noexcept;

  XFilePath m_target;
  std::unique_ptr<XFile> m_file;
  bool m_committed = false;
  bool m_reported = false;
  int m_unwinding;  // exceptions in flight when the save began
};
