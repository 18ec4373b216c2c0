// The printer's PDF output, through cairo (mapped when first needed).
#include <unistd.h>

#include <cerrno>
#include <memory>

#include "platform/CairoLibrary.h"
#include "platform/Printer.h"

namespace platform {
namespace {

// Both closers go through Cairo(), so a Surface or Context may exist only once the library is
// loaded; WritePdf and WritePdfTo make sure of that through Available.
struct SurfaceCloser {
  void operator()(cairo_surface_t* s) const { Cairo()->cairo_surface_destroy(s); }
};
struct ContextCloser {
  void operator()(cairo_t* c) const { Cairo()->cairo_destroy(c); }
};
using Surface = std::unique_ptr<cairo_surface_t, SurfaceCloser>;
using Context = std::unique_ptr<cairo_t, ContextCloser>;

// The band's picture as a cairo image (native-endian xRGB words).
Surface ImageOf(const RgbImage& image) {
  Surface surface(Cairo()->cairo_image_surface_create(CAIRO_FORMAT_RGB24, image.width, image.height));
  // When creation fails, cairo returns a surface in an error state and not null, so the status has
  // to be asked.
  if (Cairo()->cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) return nullptr;
  // cairo wants a flush before its pixels are touched directly, and the mark_dirty call below once
  // they have changed.
  Cairo()->cairo_surface_flush(surface.get());
  unsigned char* data = Cairo()->cairo_image_surface_get_data(surface.get());
  const int stride = Cairo()->cairo_image_surface_get_stride(surface.get());
  for (int y = 0; y < image.height; ++y) {
    // cairo chooses the stride, so a row's start is computed from it and not from the width. The
    // bytes 0x12, 0x34, 0x56 become the word 0x123456.
    auto* row = reinterpret_cast<uint32_t*>(data + static_cast<size_t>(y) * stride);
    const uint8_t* p = &image.rgb[static_cast<size_t>(y) * image.width * 3];
    for (int x = 0; x < image.width; ++x, p += 3)
      row[x] = (uint32_t(p[0]) << 16) | (uint32_t(p[1]) << 8) | uint32_t(p[2]);
  }
  Cairo()->cairo_surface_mark_dirty(surface.get());
  return surface;
}

// Returns false only when the band's image cannot be made. Errors from the drawing calls stay in
// the context, where WritePages finds them after the last page.
bool DrawBand(cairo_t* cr, const PrinterDevice::Band& band, const PrinterSettings& settings) {
  Surface image = ImageOf(band.image);
  if (!image) return false;
  // Band positions count from the corner of the printable area; adding the offsets gives positions
  // on the sheet.
  const Rect dest = band.dest.Offset(settings.offsetX, settings.offsetY);
  Cairo()->cairo_save(cr);
  Cairo()->cairo_rectangle(cr, dest.left, dest.top, dest.Width(), dest.Height());
  // The clip is set while units are still printer dots. The translation and scale after it map
  // image pixels onto the destination: 100 pixels across 400 dots give a factor of 4. The restore
  // undoes all three for the next band.
  Cairo()->cairo_clip(cr);
  Cairo()->cairo_translate(cr, dest.left, dest.top);
  Cairo()->cairo_scale(cr, static_cast<double>(dest.Width()) / band.image.width,
              static_cast<double>(dest.Height()) / band.image.height);
  // The context takes its own reference to the image, so the local owner can let go of it on
  // return.
  Cairo()->cairo_set_source_surface(cr, image.get(), 0, 0);
  // Screen pixels stay sharp squares however far they are scaled.
  Cairo()->cairo_pattern_set_filter(Cairo()->cairo_get_source(cr), CAIRO_FILTER_NEAREST);
  Cairo()->cairo_paint(cr);
  Cairo()->cairo_restore(cr);
  return true;
}

// Writes the pages into the PDF surface and finishes it.
bool WritePages(Surface pdf, const PrinterSettings& settings, const std::vector<PrinterDevice::Page>& pages,
                std::string& error) {
  if (Cairo()->cairo_surface_status(pdf.get()) != CAIRO_STATUS_SUCCESS) {
    error = "The document could not be written.";
    return false;
  }
  const double points = 72.0 / settings.dotsPerInch;
  {
    // The context lives in its own block so that it is released before the surface is finished.
    // Its scale lets all drawing below use printer dots, and its clip holds for every page.
    Context cr(Cairo()->cairo_create(pdf.get()));
    Cairo()->cairo_scale(cr.get(), points, points);
    // The printer cannot reach the edges of the sheet.
    Cairo()->cairo_rectangle(cr.get(), settings.offsetX, settings.offsetY, settings.pageWidth - 2 * settings.offsetX,
                    settings.pageHeight - 2 * settings.offsetY);
    Cairo()->cairo_clip(cr.get());
    // A document without pages still gives one blank page, as paper would.
    const size_t count = pages.empty() ? 1 : pages.size();
    for (size_t i = 0; i < count; ++i) {
      if (!pages.empty())
        for (const PrinterDevice::Band& band : pages[i].bands)
          if (!DrawBand(cr.get(), band, settings)) {
            error = "There is not enough memory to print the page.";
            return false;
          }
      Cairo()->cairo_show_page(cr.get());
    }
    // A cairo error sticks to the context and turns later calls into no-ops, so one check after
    // the last page covers them all.
    if (Cairo()->cairo_status(cr.get()) != CAIRO_STATUS_SUCCESS) {
      error = "The document could not be written.";
      return false;
    }
  }
  // Finishing writes out what is still pending, so a failed write may show only in the status
  // asked afterwards.
  Cairo()->cairo_surface_finish(pdf.get());
  if (Cairo()->cairo_surface_status(pdf.get()) != CAIRO_STATUS_SUCCESS) {
    error = "The document could not be written.";
    return false;
  }
  return true;
}

// The stream callback cairo calls with each piece of the PDF. It loops because write may take only
// part of the data, and repeats a call that a signal interrupted.
cairo_status_t WriteToDescriptor(void* closure, const unsigned char* data, unsigned int length) {
  const int fd = *static_cast<int*>(closure);
  while (length > 0) {
    const ssize_t n = ::write(fd, data, length);
    if (n < 0 && errno == EINTR) continue;
    // Zero counts as a failure too; otherwise a descriptor that takes nothing would keep the loop
    // running forever.
    if (n <= 0) return CAIRO_STATUS_WRITE_ERROR;
    data += n;
    length -= static_cast<unsigned int>(n);
  }
  return CAIRO_STATUS_SUCCESS;
}

bool Available(std::string& error) {
  if (Cairo()) return true;
  error = std::string("The document could not be written: ") + kCairoLibrary + " cannot be loaded.";
  return false;
}

// PDF sizes are in points, 72 to the inch: 2550 dots at 300 dots per inch give 612 points.
double Points(int dots, const PrinterSettings& settings) {
  return dots * 72.0 / settings.dotsPerInch;
}

}  // namespace

bool WritePdf(const std::string& hostPath, const PrinterSettings& settings,
              const std::vector<PrinterDevice::Page>& pages, std::string& error) {
  // This has to come first, since everything after it calls through the pointer Cairo() returns.
  if (!Available(error)) return false;
  return WritePages(Surface(Cairo()->cairo_pdf_surface_create(hostPath.c_str(), Points(settings.pageWidth, settings),
                                                     Points(settings.pageHeight, settings))),
                    settings, pages, error);
}

bool WritePdfTo(int fd, const PrinterSettings& settings, const std::vector<PrinterDevice::Page>& pages,
                std::string& error) {
  if (!Available(error)) return false;
  // cairo keeps this variable's address and may call back until the surface is gone, so it has to
  // outlive WritePages.
  int descriptor = fd;
  return WritePages(Surface(Cairo()->cairo_pdf_surface_create_for_stream(WriteToDescriptor, &descriptor,
                                                                Points(settings.pageWidth, settings),
                                                                Points(settings.pageHeight, settings))),
                    settings, pages, error);
}

}  // namespace platform
