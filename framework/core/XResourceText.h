#pragma once
// Whole resources as text. The bytes come from the resource manager through
// a small reader interface, which the manager installs when it starts.

#include <cstdint>

#include "framework/core/XString.h"

class XResourceReader {
 public:
  virtual ~XResourceReader() = default;
  // The resource's size in bytes; throws (CResourceException) when unknown.
  virtual uint32_t GetResourceSize(uint32_t type, int32_t id) = 0;
  // Copies the whole resource, at most capacity bytes, into the buffer.
  virtual void ReadResource(uint32_t type, int32_t id, void* buffer, uint32_t capacity) = 0;
};

// The reader in use, or null before one is installed.
XResourceReader* GetResourceReader();
// Installs a reader (null removes it); the caller keeps it alive.
void SetResourceReader(XResourceReader* reader);

// Exactly the bytes of the resource. Without a reader, or for an unknown
// resource, throws CResourceException; the buffer is freed on every path.
XString LoadResourceText(uint32_t type, int32_t id);
