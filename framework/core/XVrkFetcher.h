#pragma once
// The fetcher of a VRK container: it keeps the file open for its whole life,
// reads the header and the directory once, and answers the chain from the
// directory in memory. Its refs read their bytes from the same file, in the
// foreground or in the background; every read is positioned, so the two
// never disturb each other. A ref that outlives its fetcher keeps the file
// it reads from, so nothing it does reaches freed memory.

#include <memory>
#include <vector>

#include "framework/core/XFilePath.h"
#include "framework/core/XResourceFetcher.h"
#include "framework/core/XResourceRef.h"
#include "framework/core/ZResourceFile.h"
#include "framework/core/ZVrkFormat.h"

class XVrkFetcher;

// The open container, shared by the fetcher and its refs.
class ZVrkContainer {
 public:
  ZVrkContainer(std::unique_ptr<ZResourceFile> file, char driveLetter);

  // n bytes at p: cause 2 when the file is not open, cause 10 when the
  // drive's root has gone (a removed disc), end of file on a short read.
  void Read(uint32_t p, void* buffer, uint32_t n);
  void ReadAsync(uint32_t p, void* buffer, uint32_t n, ZResourceFile::Done done);
  void CheckDrive() const;

  bool IsBigEndian() const { return m_bigEndian; }
  void SetBigEndian(bool bigEndian) { m_bigEndian = bigEndian; }
  ZResourceFile& File() { return *m_file; }
  // The fetcher while it lives; null after its end.
  XVrkFetcher* GetOwner() const { return m_owner; }
  void SetOwner(XVrkFetcher* owner) { m_owner = owner; }

 private:
  std::unique_ptr<ZResourceFile> m_file;
  bool m_bigEndian = false;
  char m_driveLetter;  // 0 for a path without one
  XVrkFetcher* m_owner = nullptr;
};

class XVrkFetcher : public XResourceFetcher {
 public:
  static constexpr uint32_t kDefaultTag = XMakeResType("Vrk ");

  // Opens the container and reads its header and directory; every failure
  // passes on as an exception and no fetcher is left behind: the file's own
  // errors, cause 10 when the drive's root is missing, cause 1 for a wrong
  // magic, end of file for a header or directory past the file's end. An
  // entry whose bytes lie past the end fails alone, with end of file (14),
  // when it is read, restored or measured; the good ones stay served.
  static XVrkFetcher* Create(const XFilePath& path, uint32_t tag = 0);
  // The same over any resource file (memory for tests and the fuzz harness).
  static XVrkFetcher* Create(std::unique_ptr<ZResourceFile> file, uint32_t tag = 0);

  bool Has(XResType type, XResId id) override;
  int32_t GetSize(XResType type, XResId id) override;
  void Read(XResType type, XResId id, void* buffer) override;
  XResourceRef* Load(XResType type, XResId id) override;
  bool NeedsByteSwap() override { return m_header.bigEndian; }

  uint8_t GetVersionMajor() const { return m_header.versionMajor; }
  uint8_t GetVersionMinor() const { return m_header.versionMinor; }
  uint16_t GetField14() const { return m_header.field14; }
  int32_t CountEntries() const { return int32_t(m_directory.size()); }
  // Binary searches made so far (the one-entry cache answers repeats).
  int32_t CountSearches() const { return m_searches; }

 protected:
  ~XVrkFetcher() override;

 private:
  XVrkFetcher(std::unique_ptr<ZResourceFile> file, char driveLetter, uint32_t tag);
  const ZVrkEntry* Lookup(XResType type, XResId id);
  const ZVrkEntry& Entry(XResType type, XResId id);

  std::shared_ptr<ZVrkContainer> m_container;
  ZVrkHeader m_header;
  std::vector<ZVrkEntry> m_directory;
  // The last pair found and its entry.
  XResType m_lastType = 0;
  XResId m_lastId = 0;
  const ZVrkEntry* m_lastEntry = nullptr;
  int32_t m_searches = 0;
};

// A resource of a container: its entry's size and offset, read from the
// container's file.
class XVrkResourceRef : public XMemHandleResourceRef {
 public:
  XVrkResourceRef(std::shared_ptr<ZVrkContainer> container, const ZVrkEntry& entry);

  void Restore() override;
  bool NeedsByteSwap() override { return m_container->IsBigEndian(); }
  XResourceFetcher* GetFetcher() override;
  bool LoadAsync(XPostedCallback* completion = nullptr) override;
  int32_t ReadPartialAsync(void* buffer, int32_t offset, int32_t length, XPartialReadProc routine,
                           void* userData) override;

 private:
  std::shared_ptr<ZVrkContainer> m_container;
  ZVrkEntry m_entry;
};
