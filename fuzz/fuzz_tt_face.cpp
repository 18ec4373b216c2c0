// A TrueType face file on any bytes, opened as the text engine opens a
// face: it either opens and measures and draws every code, or is refused
// with T_FontOpenException.
#include <cstddef>
#include <cstdint>
#include <string>

#include "framework/graphics/XPixelMap.h"
#include "fuzz/FuzzRefusal.h"
#include "platform/TempFolder.h"
#include "toolkit/T_TTFontData.h"
#include "toolkit/T_Text.h"
#include "toolkit/T_TrueTypeFont.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static platform::TempFolder folder;
  folder.Put("TrueType Fonts/Fuzzed.TTF", std::string(reinterpret_cast<const char*>(data), size));
  T_TTFontData::SetDataFolder(XDirPath(folder.Path().c_str()));
  try {
    T_TrueTypeFont font("Fuzzed", 14, XColor::kBlack, (size & 1) != 0);
    char all[256];
    for (int c = 0; c < 256; ++c) all[c] = char(c == 255 ? 'x' : c);
    T_Text text(all, 256);
    XPixelMap map(XSize(64, 32));
    font.DrawText(map, 0, 20, text, nullptr, nullptr);
    T_FontMetrics metrics;
    font.MeasureText(text, metrics, nullptr);
  } catch (const T_FontOpenException&) {
    FuzzRefused();
  }
  return 0;
}
