#pragma once
// A list of (resource type, creator) pairs that makes an object for a
// resource id: the fetcher chain is walked in order, and within each
// fetcher the types in registration order; the first type a fetcher holds
// under the id has its creator called. One instance serves the images, one
// the colour initialisers, one (with the media) the sounds.

#include <cstddef>
#include <utility>
#include <vector>

#include "framework/core/XResType.h"
#include "platform/Exceptions.h"

// The position in types of the first registered type that a fetcher of the
// chain holds under the id (fetchers first, then types), or -1.
int ZFindRegisteredType(const std::vector<XResType>& types, XResId id);

template <class Product>
class XRefCreatorRegistry {
 public:
  using Creator = Product* (*)(XResType type, XResId id);

  // A null creator is ignored.
  void Register(XResType type, Creator creator) {
    if (creator) m_pairs.emplace_back(type, creator);
  }
  bool IsRegistered(XResType type) const {
    for (const auto& [t, c] : m_pairs)
      if (t == type) return true;
    return false;
  }
  // Null when nothing claims the id.
  Product* Create(XResId id) const {
    std::vector<XResType> types;
    types.reserve(m_pairs.size());
    for (const auto& pair : m_pairs) types.push_back(pair.first);
    int k = ZFindRegisteredType(types, id);
    if (k < 0) return nullptr;
    return m_pairs[k].second(m_pairs[k].first, id);
  }
  // CResourceException when nothing is made.
  Product* Make(XResId id) const {
    if (Product* product = Create(id)) return product;
    throw CResourceException();
  }

 private:
  std::vector<std::pair<XResType, Creator>> m_pairs;
};
