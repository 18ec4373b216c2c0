#pragma once
// A harness calls FuzzRefused where its reader refuses the input (a caught
// refusal, or an early return on a refused read) and where the harness
// itself passes an input by unread (its bounds on the size), so the replay
// runner can check that a valid seed gets past the reader's first check
// instead of being refused like noise.

inline int g_fuzzRefusals = 0;

// Counts the refusal; answers 0, what the harness returns.
inline int FuzzRefused() {
  ++g_fuzzRefusals;
  return 0;
}
