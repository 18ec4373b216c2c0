#pragma once
// Whole resources as text, read from the resource manager through the
// sized-handle source (XSetSizedHandleSource) that the manager installs.

#include <cstdint>

#include "framework/core/XString.h"

// Exactly the bytes of the resource, NUL bytes included. Without a source,
// or for an unknown resource, throws CResourceException; a failed read
// passes its exception on. The bytes read are freed on every path.
XString LoadResourceText(uint32_t type, int32_t id);
