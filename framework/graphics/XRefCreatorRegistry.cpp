/*
 * Searches the resource fetchers for an id, passing over null ones.
 */
#include "framework/graphics/XRefCreatorRegistry.h"

#include "framework/core/XResourceFetcher.h"
#include "framework/core/XResourceMgr.h"

int ZFindRegisteredType(const std::vector<XResType>& types, XResId id) {
  const int32_t fetchers = CountResourceFetchers();
  for (int32_t f = 0; f < fetchers; ++f) {
    XResourceFetcher* fetcher = GetResourceFetcher(f);
    if (!fetcher) continue;
    // An earlier fetcher holding only types[1] gives 1, even if a later one holds types[0].
    for (size_t k = 0; k < types.size(); ++k)
      if (fetcher->Has(types[k], id)) return static_cast<int>(k);
  }
  return -1;
}
