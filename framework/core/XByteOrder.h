#pragma once
// In-place byte swapping for data written in the other byte order. The
// pointers need not be aligned: resource bytes are swapped where they lie.

void SwapBytes16InPlace(void* value);
void SwapBytes32InPlace(void* value);
