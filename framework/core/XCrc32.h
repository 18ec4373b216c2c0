#pragma once
// CRC-32 (the reflected polynomial 0xEDB88320) continued from a start value,
// with no final inversion: the caller chooses the start value. From the start
// value 0xFFFFFFFF, keys of 1, 2 or 4 bytes hash to themselves (read little-endian).

#include <cstdint>

uint32_t XCrc32(const void* data, uint32_t length, uint32_t start);
