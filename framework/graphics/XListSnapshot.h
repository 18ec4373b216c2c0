#pragma once
// The items of a pointer list from the head, as they stand now. A walk whose
// callees may add, remove or delete items goes over this copy and skips each
// entry the list no longer holds, so no freed node or item is touched.

#include <vector>

#include "framework/core/XPtrList.h"

template <class T>
std::vector<T> XListSnapshot(const XPtrList<T>& list) {
  std::vector<T> items;
  items.reserve(size_t(list.GetCount()));
  for (XPosition p = list.GetHeadPosition(); p;) items.push_back(list.GetNext(p));
  return items;
}
