/*
 * Caches one shared ref per (type, id) and loads it on a miss. The cache owns one reference on
 * each entry, so a count of 1 means that no handle holds the ref; eviction in AddToCache and
 * DumpResourceCache both rest on that test. When the fetcher ends, the sweeps see the whole cache
 * before its entries are released.
 */
#include "framework/core/XResourceFetcher.h"

#include <vector>

#include "framework/core/XResourceHooks.h"
#include "framework/core/XResourceRef.h"
#include "platform/Trace.h"

XResourceFetcher::XResourceFetcher(uint32_t tag) : XReferenceCounted(1), m_tag(tag) {}

XResourceFetcher::~XResourceFetcher() {
  ReleaseCache();
}

XResourceRef* XResourceFetcher::FindCachedRef(XResType type, XResId id) const {
  XResourceRef* const* ref = m_cache.Lookup({type, id});
  return ref ? *ref : nullptr;
}

XResourceRef* XResourceFetcher::GetResourceRef(XResType type, XResId id) {
  // Either way the answer carries no reference for the caller, who must add one before a later
  // dump or eviction can release the ref.
  if (XResourceRef* cached = FindCachedRef(type, id)) return cached;
  XResourceRef* ref = Load(type, id);
  AddToCache(type, id, ref);
  return ref;
}

void XResourceFetcher::AddToCache(XResType type, XResId id, XResourceRef* ref) {
  // Collect first: removing from the tree while walking it would move the walk.
  std::vector<ZResCacheKey> evicted;
  for (ZRBNode* node = m_cache.First(); node;) {
    const auto& entry = m_cache.GetNext(node);
    if (entry.value->GetReferenceCount() == 1 && entry.value->IsPurged()) evicted.push_back(entry.key);
  }
  for (const ZResCacheKey& key : evicted) {
    XResourceRef* old = *m_cache.Lookup(key);
    m_cache.RemoveKey(key);
    old->RemoveReference();
  }
  try {
    if (XResourceRef** existing = m_cache.Lookup({type, id})) {
      XResourceRef* old = *existing;
      *existing = ref;
      // Adding the same ref again must not release it, as the cache still points to it.
      if (old != ref) old->RemoveReference();
      return;
    }
    m_cache.Insert(ZResCacheKey{type, id}, ref);
  } catch (...) {
    // A full cache: the ref cannot be kept, so its first reference goes.
    ref->RemoveReference();
    throw;
  }
}

void XResourceFetcher::UnCache(XResourceRef* ref) {
  for (ZRBNode* node = m_cache.First(); node;) {
    ZRBNode* current = node;
    const auto& entry = m_cache.GetNext(node);
    // Matches by pointer, not by key, so another ref now cached under the same key is left alone.
    if (entry.value != ref) continue;
    m_cache.RemoveNode(current);
    ref->RemoveReference();
    return;
  }
  XTrace("XWarning", "XResourceFetcher::UnCache() resource not in cache!\n");
}

void XResourceFetcher::DumpResourceCache() {
  std::vector<ZResCacheKey> released;
  for (ZRBNode* node = m_cache.First(); node;) {
    const auto& entry = m_cache.GetNext(node);
    if (entry.value->GetReferenceCount() == 1) {
      released.push_back(entry.key);
    } else {
      XTrace("XResource", "XResourceFetcher::DumpResourceCache(): resource %s %d still refcounted\n",
             XResTypeChars(entry.key.type).c_str(), entry.key.id);
    }
  }
  for (const ZResCacheKey& key : released) {
    XResourceRef* ref = *m_cache.Lookup(key);
    m_cache.RemoveKey(key);
    ref->RemoveReference();
  }
}

void XResourceFetcher::ReleaseCache() {
  while (!m_cache.IsEmpty()) {
    ZRBNode* node = m_cache.Last();
    XResourceRef* ref = m_cache.GetNodeData(node).value;
    // The entry goes first, so a ref deleted by the next line can no longer be reached through the
    // cache.
    m_cache.RemoveNode(node);
    ref->RemoveReference();
  }
}

void XResourceFetcher::OnLastReference() {
  XRunFetcherSweeps(this);
  // Done while the derived fetcher is still whole; the destructor's own call then finds the cache
  // empty.
  ReleaseCache();
  delete this;
}
