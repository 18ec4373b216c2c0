#pragma once
// A source of resources in the fetcher chain: it answers whether it has a
// (type, id), its size and bytes, and makes the shared refs of its resources,
// which it keeps in a cache ordered by type (unsigned) then id (signed).

#include <cstdint>

#include "framework/core/XReferenceCounted.h"
#include "framework/core/XResType.h"
#include "framework/core/XSortedList.h"

class XResourceRef;

struct ZResCacheKey {
  XResType type;
  XResId id;
};

struct ZResCacheKeyOrder {
  static int Compare(const ZResCacheKey& a, const ZResCacheKey& b) {
    return XCompareResKeys(a.type, a.id, b.type, b.id);
  }
};

class XResourceFetcher : public XReferenceCounted {
 public:
  // Reference count 1, owned by whoever adds the fetcher to the chain. The
  // tag marks who put it there; subclasses replace a tag of 0 by their own.
  explicit XResourceFetcher(uint32_t tag = 0);

  uint32_t GetTag() const { return m_tag; }
  void SetTag(uint32_t tag) { m_tag = tag; }

  virtual bool Has(XResType type, XResId id) = 0;
  // The resource's byte count; CResourceException when it is not here.
  virtual int32_t GetSize(XResType type, XResId id) = 0;
  // Copies the whole resource into the buffer; CResourceException when it is not here.
  virtual void Read(XResType type, XResId id, void* buffer) = 0;
  // Releases every cached ref that only the cache holds.
  virtual void DumpResourceCache();
  virtual bool NeedsByteSwap() { return false; }
  // Takes the ref out of the cache and drops the cache's reference.
  virtual void UnCache(XResourceRef* ref);
  // A new ref (one reference, which the cache takes); CResourceException when
  // the resource is not here.
  virtual XResourceRef* Load(XResType type, XResId id) = 0;
  // The cached ref, or a new one loaded and cached. The caller adds its own
  // reference (normally by wrapping the ref in an XResource).
  virtual XResourceRef* GetResourceRef(XResType type, XResId id);
  // Evicts the purged refs that only the cache holds, then caches the ref
  // under (type, id); the ref's first reference becomes the cache's.
  virtual void AddToCache(XResType type, XResId id, XResourceRef* ref);

  // For tests and diagnostics.
  int32_t CountCachedRefs() const { return m_cache.GetCount(); }
  XResourceRef* FindCachedRef(XResType type, XResId id) const;

 protected:
  // The end of a fetcher: the sprite, sound and set sweeps, then the cache
  // is released, then the fetcher deletes itself.
  void OnLastReference() override;
  ~XResourceFetcher() override;

 private:
  void ReleaseCache();

  uint32_t m_tag;
  XMap<ZResCacheKey, XResourceRef*, ZResCacheKeyOrder> m_cache;
};
