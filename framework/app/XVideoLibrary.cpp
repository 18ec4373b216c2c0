/*
 * Loads the video library on request and forwards window creation to a function looked up in it by
 * name.
 */
#include "framework/app/XVideoLibrary.h"

#include "platform/Library.h"

namespace {

using CreateFunction = void* (*)(void*, void*, uint32_t, const char*);

// Main thread only, like the players that use it.
platform::LibraryHandle g_module = nullptr;
CreateFunction g_create = nullptr;
bool g_lookedUp = false;

}  // namespace

bool XLoadVfwLibrary() {
  if (!g_module) g_module = platform::OpenLibrary("MSVFW32.dll");
  return g_module != nullptr;
}

void* XMCIWndCreate(void* parentWindow, void* instance, uint32_t style, const char* fileName) {
  // The lookup is marked done only once the library is loaded, so a call made too early does not
  // block a later one.
  if (!g_lookedUp && g_module) {
    g_create = reinterpret_cast<CreateFunction>(platform::FindSymbol(g_module, "MCIWndCreateA"));
    g_lookedUp = true;
  }
  return g_create ? g_create(parentWindow, instance, style, fileName) : nullptr;
}
