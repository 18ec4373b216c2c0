/*
 * Writes and reads RGB pictures as PNG files through libpng. libpng reports an error by jumping
 * back to the setjmp point, so both functions open the file, create the libpng structures, set the
 * jump point and only then do the work. After a jump they free the structures and throw a
 * CFileException; the file closes through its owner.
 */
#include "platform/Png.h"

#include <png.h>

#include <cerrno>
#include <cstdio>
#include <memory>

#include "platform/Exceptions.h"

namespace platform {

namespace {

struct FileCloser {
  void operator()(FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<FILE, FileCloser>;

// The largest side read; larger files are refused rather than allocated.
constexpr png_uint_32 kMaxSide = 16384;

}  // namespace

void WritePng(const std::string& path, const RgbImage& image) {
  // Rows are handed to libpng as pointers into the buffer, so its size must match exactly: 2 by 2
  // pixels need 12 bytes.
  if (image.width <= 0 || image.height <= 0 ||
      image.rgb.size() != static_cast<size_t>(image.width) * image.height * 3)
    throw CFileException(CFileException::genericException, -1, path);
  File file(std::fopen(path.c_str(), "wb"));
  if (!file) CFileException::ThrowErrno(errno, path);
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  // Covers a failure of either creation; the destroy call copes with a null structure.
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    throw CMemoryException();
  }
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    throw CFileException(CFileException::hardIO, -1, path);
  }
  png_init_io(png, file.get());
  png_set_IHDR(png, info, image.width, image.height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < image.height; ++y)
    png_write_row(png, const_cast<png_bytep>(&image.rgb[static_cast<size_t>(y) * image.width * 3]));
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  // Brings out errors of buffered writes, such as a full disk, while they can still be thrown.
  if (std::fflush(file.get()) != 0) CFileException::ThrowErrno(errno, path);
}

RgbImage ReadPng(const std::string& path) {
  File file(std::fopen(path.c_str(), "rb"));
  if (!file) CFileException::ThrowErrno(errno, path);
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!info) {
    png_destroy_read_struct(&png, nullptr, nullptr);
    throw CMemoryException();
  }
  // Made before the jump point, so a failure frees them normally.
  auto image = std::make_unique<RgbImage>();
  auto rows = std::make_unique<std::vector<png_bytep>>();
  // Locals changed after setjmp have no certain value after a jump. The pointers above stay as
  // they are; only what they point to changes.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    throw CFileException(CFileException::invalidFile, -1, path);
  }
  png_init_io(png, file.get());
  // Has to precede png_read_info, which checks the header's size against these limits.
  png_set_user_limits(png, kMaxSide, kMaxSide);
  png_read_info(png, info);
  // These steps bring every PNG kind to 8-bit RGB: palettes and small grey depths are expanded,
  // 16-bit samples cut to 8, alpha dropped and grey spread over three channels.
  png_set_expand(png);
  png_set_strip_16(png);
  png_set_strip_alpha(png);
  png_set_gray_to_rgb(png);
  png_read_update_info(png, info);
  png_uint_32 width = png_get_image_width(png, info);
  png_uint_32 height = png_get_image_height(png, info);
  // png_error jumps to the setjmp point, so this too ends as invalidFile.
  if (png_get_rowbytes(png, info) != static_cast<size_t>(width) * 3) png_error(png, "unexpected layout");
  image->width = static_cast<int>(width);
  image->height = static_cast<int>(height);
  image->rgb.resize(static_cast<size_t>(width) * height * 3);
  rows->resize(height);
  // The row pointers are taken after the resize, which may move the buffer.
  for (png_uint_32 y = 0; y < height; ++y) (*rows)[y] = &image->rgb[static_cast<size_t>(y) * width * 3];
  png_read_image(png, rows->data());
  png_read_end(png, nullptr);
  png_destroy_read_struct(&png, &info, nullptr);
  return std::move(*image);
}

}  // namespace platform
