#pragma once
// Optional shared libraries bound at run time by name. A library that is not
// installed is simply absent: opening it answers null.

namespace platform {

using LibraryHandle = void*;

// Null when the library cannot be loaded.
LibraryHandle OpenLibrary(const char* name);
// Null when the library has no such export.
void* FindSymbol(LibraryHandle library, const char* name);
void CloseLibrary(LibraryHandle library);

}  // namespace platform
