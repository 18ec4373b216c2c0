#pragma once
// The TrueType files that stand in for the system's fonts, by face name.
// Names are compared without regard to case. The product's faces ("Swiss",
// "Arial", "Geneva", "SwissB", "Courier New", "Imperial", "Impress") map to
// the DejaVu faces. A face that is not in the table is drawn with the
// default face, "system", and named once on stderr.

#include <string>

#include "framework/core/XString.h"

class XFontFaces {
 public:
  // Host paths of a face's files; without a bold file, bold is made by
  // thickening the regular one.
  struct Files {
    std::string regular;
    std::string bold;
  };

  static constexpr const char* kDefaultFace = "system";

  // Adds or replaces a face.
  static void Register(const XString& face, const Files& files);
  static bool IsRegistered(const XString& face);
  // The face's files, or the default face's when it has none.
  static Files Find(const XString& face);
  // Back to the faces the program starts with.
  static void Reset();
};
