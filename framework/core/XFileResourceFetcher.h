#pragma once
// A fetcher of loose resource files in one folder, named by the decimal id,
// a dot and the first three characters of the type ("999999.WAV" for
// ('WAVE', 999999)). Names match without regard to case, and a type's
// characters are made a legal name inside the folder before any file is
// touched. Every call works on the file afresh.

#include "framework/core/XDirPath.h"
#include "framework/core/XFilePath.h"
#include "framework/core/XResourceFetcher.h"

// The file extension of a type: its first three characters.
XString GetResourceTypeName(XResType type);

class XFileResourceFetcher : public XResourceFetcher {
 public:
  static constexpr uint32_t kDefaultTag = XMakeResType("File");

  explicit XFileResourceFetcher(const XDirPath& folder, uint32_t tag = 0);

  bool Has(XResType type, XResId id) override;
  int32_t GetSize(XResType type, XResId id) override;
  void Read(XResType type, XResId id, void* buffer) override;
  XResourceRef* Load(XResType type, XResId id) override;

  const XDirPath& GetFolder() const { return m_folder; }
  // The file of a resource inside the folder.
  XFilePath GetFilePath(XResType type, XResId id) const;

 private:
  XDirPath m_folder;
};
