/*
 * Maps cairo and fills a table with its functions, all or nothing.
 */
#include "platform/CairoLibrary.h"

#include <mutex>

#include "platform/Library.h"

namespace platform {

const char* const kCairoLibrary = "libcairo.so.2";

namespace {

bool Bind(CairoApi& api) {
  LibraryHandle library = OpenLibrary(kCairoLibrary);
  if (!library) return false;
  bool complete = true;
#define BRISKO_CAIRO_BIND(name)                                                 \
  api.name = reinterpret_cast<decltype(&::name)>(FindSymbol(library, #name)); \
  complete = complete && api.name;
  BRISKO_CAIRO_FUNCTIONS(BRISKO_CAIRO_BIND)
#undef BRISKO_CAIRO_BIND
  if (complete) return true;
  // Pointers already filled in are no longer usable, but bound stays false, so Cairo never hands
  // them out.
  CloseLibrary(library);
  return false;
}

}  // namespace

const CairoApi* Cairo() {
  static std::once_flag once;
  static CairoApi api;
  static bool bound = false;
  // A failure is remembered too: later calls answer null without trying again.
  std::call_once(once, [] { bound = Bind(api); });
  return bound ? &api : nullptr;
}

}  // namespace platform
