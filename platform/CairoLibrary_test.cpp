#include "platform/CairoLibrary.h"

#include <gtest/gtest.h>

#include "platform/ProcessMaps.h"

namespace platform {
namespace {

// A start that never prints must not load cairo and all it brings.
TEST(CairoLibrary, IsMappedOnlyWhenFirstAskedFor) {
  if (!MappedSharedObjects("libcairo.so").empty())
    GTEST_SKIP() << "a test before this one in the same process printed";
  const CairoApi* cairo = Cairo();
  ASSERT_NE(cairo, nullptr);
  EXPECT_FALSE(MappedSharedObjects("libcairo.so").empty());
  EXPECT_EQ(Cairo(), cairo);
  cairo_surface_t* surface = cairo->cairo_image_surface_create(CAIRO_FORMAT_RGB24, 4, 4);
  EXPECT_EQ(cairo->cairo_surface_status(surface), CAIRO_STATUS_SUCCESS);
  cairo->cairo_surface_destroy(surface);
}

}  // namespace
}  // namespace platform
