#pragma once
// A fetcher of resources held in memory, for tests: resources are added by
// (type, id) with their bytes, in either byte order. Its refs load by
// copying, at once; their background loads and partial reads complete before
// the call returns, on the caller's thread.

#include <map>
#include <memory>
#include <utility>

#include "content/kit/VrkWriter.h"
#include "framework/core/XResourceFetcher.h"
#include "framework/core/XResourceRef.h"

namespace kit {

class MemoryFetcher : public XResourceFetcher {
 public:
  static constexpr uint32_t kDefaultTag = XMakeResType("Memo");

  explicit MemoryFetcher(bool bigEndian = false, uint32_t tag = 0);

  // Adds or replaces a resource; refs already made keep the old bytes.
  void Add(XResType type, XResId id, Bytes bytes);
  bool Remove(XResType type, XResId id);

  bool Has(XResType type, XResId id) override;
  int32_t GetSize(XResType type, XResId id) override;
  void Read(XResType type, XResId id, void* buffer) override;
  XResourceRef* Load(XResType type, XResId id) override;
  bool NeedsByteSwap() override { return m_bigEndian; }

  // How many refs Load has made.
  int32_t CountLoads() const { return m_loads; }
  // How many times Has was asked.
  int32_t CountHasCalls() const { return m_hasCalls; }

 protected:
  ~MemoryFetcher() override;

 private:
  using Key = std::pair<XResType, XResId>;
  const std::shared_ptr<const Bytes>& Find(XResType type, XResId id);

  bool m_bigEndian;
  std::map<Key, std::shared_ptr<const Bytes>, ResKeyLess> m_resources;
  // Null once the fetcher has ended; its refs hold it.
  std::shared_ptr<MemoryFetcher*> m_self;
  int32_t m_loads = 0;
  int32_t m_hasCalls = 0;
};

class MemoryResourceRef : public XMemHandleResourceRef {
 public:
  MemoryResourceRef(std::shared_ptr<const Bytes> bytes, bool bigEndian,
                    std::shared_ptr<MemoryFetcher*> fetcher);

  void Restore() override;
  bool NeedsByteSwap() override { return m_bigEndian; }
  XResourceFetcher* GetFetcher() override { return *m_fetcher; }
  bool LoadAsync(XPostedCallback* completion = nullptr) override;
  int32_t ReadPartialAsync(void* buffer, int32_t offset, int32_t length, XPartialReadProc routine,
                           void* userData) override;

 private:
  std::shared_ptr<const Bytes> m_bytes;
  bool m_bigEndian;
  std::shared_ptr<MemoryFetcher*> m_fetcher;
};

}  // namespace kit
