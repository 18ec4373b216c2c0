/*
 * Checks the built-in table of faces, and that an unknown face gets the files of the default one.
 */
#include "framework/graphics/XFontFaces.h"

#include <gtest/gtest.h>

namespace {

TEST(XFontFaces, TheProductsFacesMapToRealFaces) {
  // The table lives as long as the process, so an earlier test's faces could still be in it.
  XFontFaces::Reset();
  struct Case {
    const char* face;
    const char* regular;
  };
  for (const Case& c : {Case{"Swiss", "DejaVuSans.ttf"}, Case{"ARIAL", "DejaVuSans.ttf"},
                        Case{"Geneva", "DejaVuSans.ttf"}, Case{"Courier New", "DejaVuSansMono.ttf"},
                        Case{"SwissB", "DejaVuSans-Bold.ttf"}, Case{"Imperial", "DejaVuSerif.ttf"},
                        Case{"Impress", "DejaVuSerif-Bold.ttf"}}) {
    EXPECT_TRUE(XFontFaces::IsRegistered(c.face)) << c.face;
    const std::string regular = XFontFaces::Find(c.face).regular;
    // Compares the file name alone, without its folder.
    EXPECT_EQ(regular.substr(regular.rfind('/') + 1), c.regular) << c.face;
    EXPECT_FALSE(XFontFaces::Find(c.face).bold.empty()) << c.face;
  }
  EXPECT_FALSE(XFontFaces::IsRegistered("Wingdings"));
  EXPECT_EQ(XFontFaces::Find("Wingdings").regular, XFontFaces::Find("system").regular);
}

}  // namespace
