/*
 * Hands out raw blocks and fills or inverts bytes in place. The fill and the inversion each pick
 * between a byte loop and a path in 4-byte steps, by address and length, and both paths leave the
 * same bytes. Words go through memcpy, so no cast pointer is read as a uint32_t.
 */
#include "framework/graphics/XMemoryBlocks.h"

#include <cstring>

#include "platform/Alloc.h"
#include "platform/Trace.h"

void* AllocGlobal(size_t bytes, bool zero) {
  // A request for 0 bytes still asks for 1, while the memset below keeps to the size asked for.
  void* block = platform::Allocate(bytes == 0 ? 1 : bytes);
  if (zero) std::memset(block, 0, bytes);
  return block;
}

void FreeGlobal(void* block) {
  if (block) platform::Free(block);
}

void ReplicatePattern(void* destination, const void* pattern, int32_t length, int32_t count) {
  if (!destination || !pattern || length <= 0 || count <= 0) return;
  auto* out = static_cast<uint8_t*>(destination);
  const auto* bytes = static_cast<const uint8_t*>(pattern);
  if (length < 4 || reinterpret_cast<uintptr_t>(destination) % 4 != 0) {
    for (int32_t c = 0; c < count; ++c)
      for (int32_t i = 0; i < length; ++i) *out++ = bytes[i];
    return;
  }
  if (length == 4) {
    uint32_t word;
    std::memcpy(&word, bytes, 4);
    for (int32_t c = 0; c < count; ++c, out += 4) std::memcpy(out, &word, 4);
    return;
  }
  // Whole words, then the pattern's last bytes, copy after copy.
  const int32_t words = length / 4, rest = length % 4;
  // For length 6, words is 1 and rest is 2: each copy moves 4 bytes at once and 2 singly, so the
  // next begins at offset 6.
  for (int32_t c = 0; c < count; ++c) {
    std::memcpy(out, bytes, static_cast<size_t>(words) * 4);
    out += static_cast<size_t>(words) * 4;
    for (int32_t i = 0; i < rest; ++i) *out++ = bytes[words * 4 + i];
  }
}

void InvertBlock(void* address, int32_t count) {
  if (!address || count <= 0) return;
  auto* bytes = static_cast<uint8_t*>(address);
  if (reinterpret_cast<uintptr_t>(address) % 2 != 0 || count % 4 != 0) {
    XTrace("XDebug", "InvertBlock(): warning - using slow method (odd pointer or byte count not %% 4)");
    for (int32_t i = 0; i < count; ++i) bytes[i] = static_cast<uint8_t>(~bytes[i]);
    return;
  }
  for (int32_t i = 0; i < count; i += 4) {
    uint32_t word;
    std::memcpy(&word, bytes + i, 4);
    word = ~word;
    std::memcpy(bytes + i, &word, 4);
  }
}
