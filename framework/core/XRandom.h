#pragma once
// The program's random numbers: a portable subtractive generator whose
// sequence for a given seed is fixed (so the self-test can check it), and a
// separate shift register that hands out single bits for ordering ties.
// Process-wide state without a lock: all callers are on the main thread.

#include <cstdint>

// Seeds the generator from the tick count. Runs once at static initialisation.
void XRandomize();
// Seeds the generator from a given value.
void XSeedRandom(int32_t seed);
// A uniform integer in [0, n); 0 without drawing when n < 2.
int32_t XRandom(int32_t n);
// A uniform integer in [a, b); a when b - a < 2.
int32_t XRandomRange(int32_t a, int32_t b);
// One bit (0 or 1) from the shift register.
int32_t XRandomBit();
// Checks the generator against its published values: 0 when right, -1 or -2
// on the first or second mismatch. Reseeds the generator.
int32_t XRandomSelfTest();

// The shift register's state, for tests. A state of 0 is stored as 1.
uint32_t XRandomBitState();
void XSetRandomBitState(uint32_t state);
