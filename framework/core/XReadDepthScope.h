#pragma once
// Bounds how deep a reader of nested records goes while it lives: a damaged
// file can nest records without end, a few bytes a level, and each level
// costs stack. Each kind of record keeps its own depth counter.

#include <cstdint>

class XReadDepthScope {
 public:
  // XRangeException (after a warning naming the record) when the depth is
  // at the limit already.
  XReadDepthScope(int32_t& depth, int32_t limit, const char* what);
  ~XReadDepthScope() { --m_depth; }
  XReadDepthScope(const XReadDepthScope&) = delete;
  XReadDepthScope& operator=(const XReadDepthScope&) = delete;

 private:
  int32_t& m_depth;
};
