#pragma once
// Walks the files (XFileIterator) or the sub-folders (XDirectoryIterator)
// of a folder, in the platform's listing order: "." and ".." first, then the
// names without regard to case. Copies of an iterator share one search.
//
//   for (XFileIterator it(folder); it.IsValid(); ++it) Use(it.GetPath());

#include <cstdint>
#include <string>
#include <vector>

#include "framework/core/XFilePath.h"
#include "framework/core/XReferenceCounted.h"
#include "platform/HostFileSystem.h"

// One search of a folder's entries, shared by the copies of an iterator.
class XFindFileHandle : public XReferenceCounted {
 public:
  XFindFileHandle() : XReferenceCounted(1) {}

  // Starts the search again from the first entry; answers 0 or the host
  // error of the listing.
  int Restart(const XDirPath& folder);
  // The next entry, or false when there are no more.
  bool Next(platform::HostDirEntry& entry);
  void Close();

 protected:
  void OnLastReference() override;

 private:
  std::vector<platform::HostDirEntry> m_entries;
  size_t m_next = 0;
};

class ZFindIterator {
 public:
  ZFindIterator(const ZFindIterator& other);
  ZFindIterator& operator=(const ZFindIterator& other);
  virtual ~ZFindIterator();

  // Forward: the n-th matching entry after the current one. Backward or 0:
  // the search starts again and counts to the entry position + n (the first
  // for 0 or 1). Valid tells whether that entry was reached; if not, the
  // current path stays at the last entry found.
  virtual void Step(int32_t n);

  bool IsValid() const { return m_valid; }
  // The 1-based number of the current entry among the matching ones.
  int32_t GetPosition() const { return m_position; }

 protected:
  // A failed search raises CFileException generic (1).
  ZFindIterator(const XDirPath& folder, bool directories);
  const XString& Current() const { return m_current; }

 private:
  bool NextMatch();
  void Restart();

  XString m_current;
  bool m_valid = false;
  int32_t m_position = 0;
  XFindFileHandle* m_handle;
  XDirPath m_folder;
  bool m_directories;
};

class XFileIterator : public ZFindIterator {
 public:
  explicit XFileIterator(const XDirPath& folder) : ZFindIterator(folder, false) {}

  XFilePath GetPath() const { return XFilePath(Current()); }
  XFileIterator& operator++() {
    Step(1);
    return *this;
  }
  XFileIterator& operator--() {
    Step(-1);
    return *this;
  }
  XFileIterator operator++(int) {
    XFileIterator was(*this);
    Step(1);
    return was;
  }
  XFileIterator operator--(int) {
    XFileIterator was(*this);
    Step(-1);
    return was;
  }
};

// Yields "." and ".." as well, as the platform lists them.
class XDirectoryIterator : public ZFindIterator {
 public:
  explicit XDirectoryIterator(const XDirPath& folder) : ZFindIterator(folder, true) {}

  XDirPath GetPath() const { return XDirPath(Current()); }
  XDirectoryIterator& operator++() {
    Step(1);
    return *this;
  }
  XDirectoryIterator& operator--() {
    Step(-1);
    return *this;
  }
  XDirectoryIterator operator++(int) {
    XDirectoryIterator was(*this);
    Step(1);
    return was;
  }
  XDirectoryIterator operator--(int) {
    XDirectoryIterator was(*this);
    Step(-1);
    return was;
  }
};
