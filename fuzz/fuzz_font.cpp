// A font file on any bytes, opened as the font code opens a face's file,
// at an em height and as a bold italic cell height: it either opens and
// measures and renders every character within its metrics' reach, or is
// refused with CResourceException.
#include <fcntl.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "framework/graphics/XFontFaces.h"
#include "framework/graphics/ZFontObject.h"
#include "fuzz/FuzzRefusal.h"
#include "platform/Exceptions.h"
#include "platform/TempFolder.h"

namespace {

void WriteFile(const std::string& host, const uint8_t* data, size_t size) {
  const int fd = ::open(host.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) __builtin_trap();
  if (size && ::write(fd, data, size) != static_cast<ssize_t>(size)) __builtin_trap();
  ::close(fd);
}

void Exercise(int32_t height, int32_t weight, uint8_t italic) {
  LOGFONT lf;
  lf.lfHeight = height;
  lf.lfWeight = weight;
  lf.lfItalic = italic;
  std::strcpy(lf.lfFaceName, "Fuzzed");
  try {
    ZFontObject font(lf);
    const XTextMetrics& m = font.GetMetrics();
    if (m.height != m.ascent + m.descent || m.averageCharWidth < 1) __builtin_trap();
    char all[256];
    for (int ch = 0; ch < 256; ++ch) {
      all[ch] = static_cast<char>(ch);
      const ZGlyph& g = font.GetGlyph(static_cast<uint8_t>(ch));
      if (g.bits.size() != size_t(g.pitch) * size_t(g.rows) || g.pitch * 8 < g.width) __builtin_trap();
    }
    if (font.MeasureText(all, 256, true) < 0) __builtin_trap();
  } catch (const CResourceException&) {
    FuzzRefused();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static platform::TempFolder folder;
  const std::string file = folder.HostPath() + "/fuzzed.ttf";
  WriteFile(file, data, size);
  XFontFaces::Register("Fuzzed", {file, ""});
  Exercise(-12, FW_NORMAL, 0);
  Exercise(20, FW_BOLD, 1);
  // The next input is a new file under the same name.
  ZFontObject::CloseFaces();
  return 0;
}
