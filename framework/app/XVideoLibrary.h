#pragma once
// The on-demand video library whose window the movie players create. It is
// loaded once and stays loaded until the process ends.

#include <cstdint>

// Loads the library when not loaded; whether it is loaded.
bool XLoadVfwLibrary();
// Creates a movie window through the library. Callers load the library
// first; without it (or its export) the answer is null.
void* XMCIWndCreate(void* parentWindow, void* instance, uint32_t style, const char* fileName);
