#pragma once
// Low-level memory helpers: fixed blocks, pattern fills and bit inversion
// over raw bytes (the shape tools fill with 4-byte patterns).

#include <cstddef>
#include <cstdint>

// A fixed block, zero-filled when zero is set; CMemoryException when none
// can be had.
void* AllocGlobal(size_t bytes, bool zero);
// Frees a block of AllocGlobal; nothing for null.
void FreeGlobal(void* block);

// Writes count copies of the length bytes of pattern one after another.
void ReplicatePattern(void* destination, const void* pattern, int32_t length, int32_t count);

// Inverts every bit of count bytes. A block at an odd address or of a
// count that is not a multiple of 4 takes the slow path, which is traced.
void InvertBlock(void* address, int32_t count);
