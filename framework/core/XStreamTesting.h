#pragma once
// Test tooling: the bytes of a memory handle, and a handle holding bytes.

#include <cstdint>
#include <cstring>
#include <vector>

#include "framework/core/XLockable.h"
#include "framework/core/XMemHandle.h"

using StreamBytes = std::vector<uint8_t>;

inline StreamBytes BytesOf(const XMemHandle& handle) {
  XMemHandle h(handle);
  XLockGuard lock(h);
  const auto* p = static_cast<const uint8_t*>(h.GetData());
  return StreamBytes(p, p + h.GetSize());
}

inline XMemHandle HandleOf(const StreamBytes& bytes) {
  XMemHandle h(static_cast<int32_t>(bytes.size()));
  XLockGuard lock(h);
  if (!bytes.empty()) std::memcpy(h.GetData(), bytes.data(), bytes.size());
  return h;
}
