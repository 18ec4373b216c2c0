#pragma once
// Byte utilities for the framework's raw blocks and strings.

#include <cstdint>

// Sets n bytes to 0; nothing for n <= 0.
void XZeroBytes(void* p, int32_t n);
// Copies n bytes; the ranges may overlap. Nothing for n <= 0.
void XMoveBytes(void* destination, const void* source, int32_t n);
