#pragma once
// Copies of a block of pixel rows between two surfaces, whole or
// transparent (every source byte but 0 is stored, a 0 leaves the byte under
// it). The rows of source and destination must not share memory. Each set
// of copy routines gives the same bytes; the one used is the fastest this
// processor runs.

#include <cstddef>
#include <cstdint>
#include <vector>

struct XRowBlock {
  uint8_t* dst = nullptr;
  ptrdiff_t dstStep = 0;  // from one destination row to the next, in bytes
  const uint8_t* src = nullptr;
  ptrdiff_t srcStep = 0;
  int32_t width = 0;
  int32_t rows = 0;
};

using XRowBlockCopier = void (*)(const XRowBlock&);

struct XRowBlockCopiers {
  XRowBlockCopier opaque;
  XRowBlockCopier transparent;
};

void XCopyRowBlock(const XRowBlock& block);
void XCopyRowBlockTransparent(const XRowBlock& block);

// One transparent row, front to back, sixteen bytes at a time: the copy
// within one surface, whose rows may overlap, keeps to it.
void XCopyTransparentRow(uint8_t* dst, const uint8_t* src, int32_t n);

// Every set this processor runs, the plain one first, the one used last.
std::vector<XRowBlockCopiers> XRowBlockCopierSets();
