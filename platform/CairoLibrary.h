#pragma once
// cairo, mapped by name the first time a document is printed, so that a
// program that never prints never loads it (nor the libraries it brings)
// at its start. Once mapped it stays: cairo keeps caches of its own.
// Private to the printing code of the platform layer.

#include <cairo-pdf.h>
#include <cairo.h>

namespace platform {

// Every cairo function the platform calls.
#define BRISKO_CAIRO_FUNCTIONS(X)          \
  X(cairo_clip)                            \
  X(cairo_create)                          \
  X(cairo_destroy)                         \
  X(cairo_get_source)                      \
  X(cairo_image_surface_create)            \
  X(cairo_image_surface_get_data)          \
  X(cairo_image_surface_get_stride)        \
  X(cairo_paint)                           \
  X(cairo_pattern_set_filter)              \
  X(cairo_pdf_surface_create)              \
  X(cairo_pdf_surface_create_for_stream)   \
  X(cairo_rectangle)                       \
  X(cairo_restore)                         \
  X(cairo_save)                            \
  X(cairo_scale)                           \
  X(cairo_set_source_surface)              \
  X(cairo_show_page)                       \
  X(cairo_status)                          \
  X(cairo_surface_destroy)                 \
  X(cairo_surface_finish)                  \
  X(cairo_surface_flush)                   \
  X(cairo_surface_mark_dirty)              \
  X(cairo_surface_status)                  \
  X(cairo_translate)

struct CairoApi {
#define BRISKO_CAIRO_POINTER(name) decltype(&::name) name = nullptr;
  BRISKO_CAIRO_FUNCTIONS(BRISKO_CAIRO_POINTER)
#undef BRISKO_CAIRO_POINTER
};

// cairo's functions, mapped at the first call; null when it is not
// installed or lacks one of them.
const CairoApi* Cairo();

// The file name it is mapped by.
extern const char* const kCairoLibrary;

}  // namespace platform
