/*
 * Binds shared libraries at run time through the dl functions, turning null arguments away before
 * they reach the loader.
 */
#include "platform/Library.h"

#include <dlfcn.h>

namespace platform {

LibraryHandle OpenLibrary(const char* name) {
  if (!name || !*name) return nullptr;
  // RTLD_NOW makes unresolved functions fail here, not at their first call.
  return dlopen(name, RTLD_NOW | RTLD_LOCAL);
}

void* FindSymbol(LibraryHandle library, const char* name) {
  if (!library || !name) return nullptr;
  return dlsym(library, name);
}

void CloseLibrary(LibraryHandle library) {
  if (library) dlclose(library);
}

}  // namespace platform
