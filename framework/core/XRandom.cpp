#include "framework/core/XRandom.h"

#include "platform/Clock.h"

namespace {

// A[0] is a sentinel below zero; A[1..55] hold the state. The next value is
// handed out from g_next downwards until the sentinel calls for a refill.
// Both are constant-initialised, so a caller from another static
// initialiser finds a usable (if unseeded) generator.
int32_t g_state[56] = {-1};
int32_t* g_next = g_state;
uint32_t g_bitState = 1;

// The difference of two 31-bit values modulo 2^31.
int32_t ModDiff(int32_t x, int32_t y) {
  return static_cast<int32_t>((static_cast<uint32_t>(x) - static_cast<uint32_t>(y)) & 0x7FFFFFFFu);
}

int32_t RefillCycle() {
  for (int k = 1; k <= 24; ++k) g_state[k] = ModDiff(g_state[k], g_state[k + 31]);
  for (int k = 25; k <= 55; ++k) g_state[k] = ModDiff(g_state[k], g_state[k - 24]);
  g_next = &g_state[54];
  return g_state[55];
}

int32_t NextValue() {
  if (*g_next >= 0) return *g_next--;
  return RefillCycle();
}

// Returns what is left of the seed, never 0: the shift register's start.
uint32_t InitGenerator(int32_t seedIn) {
  int32_t seed = seedIn & 0x7FFFFFFF;
  int32_t prev = seed;
  int32_t next = 1;
  g_state[55] = prev;
  for (int i = 21; i != 0; i = (i + 21) % 55) {
    g_state[i] = next;
    seed = (seed >> 1) + ((seed & 1) << 30);
    int32_t fresh = ModDiff(ModDiff(prev, next), seed);
    prev = next;
    next = fresh;
  }
  for (int cycle = 0; cycle < 5; ++cycle) RefillCycle();
  return seed == 0 ? 1u : static_cast<uint32_t>(seed);
}

// Seeds once before main, as the program expects to start with a fresh sequence.
struct StartupSeeder {
  StartupSeeder() { XRandomize(); }
} g_startupSeeder;

}  // namespace

void XRandomize() {
  XSeedRandom(static_cast<int32_t>(platform::GetTickCount()));
}

void XSeedRandom(int32_t seed) {
  g_bitState = InitGenerator(seed);
}

int32_t XRandom(int32_t n) {
  if (n < 2) return 0;
  // Draws at or above the largest multiple of n are rejected so that every
  // residue is equally likely.
  const uint32_t range = 0x80000000u;
  const uint32_t limit = range - range % static_cast<uint32_t>(n);
  uint32_t r;
  do {
    r = static_cast<uint32_t>(NextValue());
  } while (r >= limit);
  return static_cast<int32_t>(r % static_cast<uint32_t>(n));
}

int32_t XRandomRange(int32_t a, int32_t b) {
  const auto span = static_cast<int32_t>(static_cast<uint32_t>(b) - static_cast<uint32_t>(a));
  return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(XRandom(span)));
}

int32_t XRandomBit() {
  // A shift register over x^18 + x^5 + x^2 + x + 1; the higher bits are
  // deliberately left in, as the ordering of ties depends on this sequence.
  int32_t bit = 0;
  if (g_bitState & 0x20000u) {
    g_bitState = ((g_bitState ^ 0x13u) << 1) | 1u;
    bit = 1;
  } else {
    g_bitState <<= 1;
  }
  if (g_bitState == 0) g_bitState = 1;
  return bit;
}

int32_t XRandomSelfTest() {
  InitGenerator(-314159);
  if (NextValue() != 119318998) return -1;
  for (int i = 0; i < 133; ++i) NextValue();
  if (XRandom(0x55555555) != 748103812) return -2;
  return 0;
}

uint32_t XRandomBitState() {
  return g_bitState;
}

void XSetRandomBitState(uint32_t state) {
  g_bitState = state == 0 ? 1u : state;
}
