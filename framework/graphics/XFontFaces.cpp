#include "framework/graphics/XFontFaces.h"

#include <map>

#include "framework/core/XStringUtils.h"

namespace {

constexpr const char* kDejaVu = "/usr/share/fonts/truetype/dejavu/";

std::string DejaVu(const char* file) {
  return std::string(kDejaVu) + file;
}

std::map<std::string, XFontFaces::Files> Defaults() {
  const XFontFaces::Files sans{DejaVu("DejaVuSans.ttf"), DejaVu("DejaVuSans-Bold.ttf")};
  return {
      {"system", sans},
      {"dejavu sans", sans},
      {"dejavu serif", {DejaVu("DejaVuSerif.ttf"), DejaVu("DejaVuSerif-Bold.ttf")}},
      {"dejavu sans mono", {DejaVu("DejaVuSansMono.ttf"), DejaVu("DejaVuSansMono-Bold.ttf")}},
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
  return table[kDefaultFace];
}

void XFontFaces::Reset() {
  Table() = Defaults();
}
