/*
 * Looks up the regular and bold font files of a face in one table shared by the whole process,
 * which Register changes and Reset fills anew. Names pass through Key, which lowers their case, so
 * the names written in Defaults must be lower case to be found. No file is opened here; a path is
 * just handed out.
 */
#include "framework/graphics/XFontFaces.h"

#include <cstdio>
#include <map>
#include <set>

#include "framework/core/XStringUtils.h"

namespace {

constexpr const char* kDejaVu = "/usr/share/fonts/truetype/dejavu/";

std::string DejaVu(const char* file) {
  return std::string(kDejaVu) + file;
}

std::map<std::string, XFontFaces::Files> Defaults() {
  const XFontFaces::Files sans{DejaVu("DejaVuSans.ttf"), DejaVu("DejaVuSans-Bold.ttf")};
  // Names the bold file twice, so that a request for bold finds a file and does not thicken glyphs
  // that are bold already.
  const XFontFaces::Files sansBold{DejaVu("DejaVuSans-Bold.ttf"), DejaVu("DejaVuSans-Bold.ttf")};
  const XFontFaces::Files serif{DejaVu("DejaVuSerif.ttf"), DejaVu("DejaVuSerif-Bold.ttf")};
  const XFontFaces::Files serifBold{DejaVu("DejaVuSerif-Bold.ttf"), DejaVu("DejaVuSerif-Bold.ttf")};
  const XFontFaces::Files mono{DejaVu("DejaVuSansMono.ttf"), DejaVu("DejaVuSansMono-Bold.ttf")};
  // The faces the product's screens ask for, each on the nearest DejaVu face.
  return {
      {"system", sans},
      {"dejavu sans", sans},
      {"dejavu serif", serif},
      {"dejavu sans mono", mono},
      {"swiss", sans},
      {"arial", sans},
      {"geneva", sans},
      {"swissb", sansBold},
      {"courier new", mono},
      {"imperial", serif},
      {"impress", serifBold},
  };
}

std::map<std::string, XFontFaces::Files>& Table() {
  static std::map<std::string, XFontFaces::Files> table = Defaults();
  return table;
}

std::string Key(const XString& face) {
  return XStringToLower(face).c_str();
}

}  // namespace

void XFontFaces::Register(const XString& face, const Files& files) {
  Table()[Key(face)] = files;
}

bool XFontFaces::IsRegistered(const XString& face) {
  return Table().count(Key(face)) != 0;
}

XFontFaces::Files XFontFaces::Find(const XString& face) {
  auto& table = Table();
  auto it = table.find(Key(face));
  if (it != table.end()) return it->second;
  // Said once a name, so a missing face is noticed without flooding the log.
  static std::set<std::string> told;
  if (told.insert(Key(face)).second)
    std::fprintf(stderr, "brisko: no font face \"%s\"; drawing it with the system face\n", face.c_str());
  // The entry is there: Defaults supplies it and nothing removes it. Register can replace it,
  // which changes the face missing names fall back to.
  return table[kDefaultFace];
}

void XFontFaces::Reset() {
  Table() = Defaults();
}
