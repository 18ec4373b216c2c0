// A bitmap font from any glyph picture and index text: the first two bytes
// give the picture's width and height (1 to 64), the next width x height
// bytes its pixels (missing ones 0), the rest the index text. The font
// must load, then measure, draw, underline and hit-test every character
// without reading outside the picture or the text, or writing outside the
// pixel map.
#include <cstdint>
#include <string>

#include "content/kit/ImageWriter.h"
#include "content/kit/MemoryFetcher.h"
#include "content/kit/TextResourceWriter.h"
#include "framework/core/XResourceMgr.h"
#include "framework/graphics/XImageResource.h"
#include "framework/graphics/XPixelMap.h"
#include "fuzz/FuzzRefusal.h"
#include "platform/headless/HeadlessSession.h"
#include "toolkit/T_BitFontData.h"
#include "toolkit/T_BitMapFont.h"
#include "toolkit/T_FontColorMap.h"
#include "toolkit/T_PixelDraw.h"
#include "toolkit/T_Text.h"

namespace {
constexpr int32_t kFontID = 4242;
constexpr int32_t kMaxSide = 64;

void Exercise(T_BitMapFont& font) {
  std::string chars;
  for (int c = 1; c < 255; ++c) chars.push_back(char(c));
  T_Text text(chars.c_str(), int32_t(chars.size()));
  XPixelMap map(XSize(80, 40));
  FillPixelRect(map, map.GetBounds(), 0, nullptr);
  const XRect clip(-5, 3, 60, 90);
  font.DrawText(map, -3, 20, text, nullptr, nullptr);
  font.DrawText(map, 7, 2, text, &clip, nullptr);
  auto colors = std::make_shared<T_FontColorMap>(8);
  colors->underline = 1;
  colors->remaining = 7;
  font.SetColorMap(colors);
  font.DrawText(map, 0, 39, text, &clip, nullptr);
  font.DrawTextUnderline(map, 0, 38, text, nullptr, -1);
  T_FontMetrics metrics;
  font.MeasureText(text, metrics, nullptr);
  int32_t x = metrics.width / 2;
  font.FindCharAtX(text, 0, text.GetLength(), x, nullptr);
  font.GetWidestLine(text, nullptr);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static platform::HeadlessSession session;
  static kit::MemoryFetcher* fetcher = [] {
    XRegisterImageCreator(XPcxResource::kType, &XPcxResource::Create);
    auto* f = new kit::MemoryFetcher;
    AddResourceFetcher(f);
    return f;
  }();
  if (size < 2) return FuzzRefused();
  kit::Picture picture;
  picture.width = 1 + data[0] % kMaxSide;
  picture.height = 1 + data[1] % kMaxSide;
  const size_t pixels = size_t(picture.width) * size_t(picture.height);
  size_t at = 2;
  picture.pixels.assign(pixels, 0);
  for (size_t i = 0; i < pixels && at < size; ++i) picture.pixels[i] = data[at++];
  fetcher->Add(XPcxResource::kType, kFontID, kit::WritePcx(picture));
  fetcher->Add(kit::kTexType, kFontID,
               kit::TextResource(std::string(reinterpret_cast<const char*>(data) + at, size - at)));
  {
    T_BitMapFont font(kFontID, XColor(200, 10, 10), 1);
    Exercise(font);
  }
  if (FindFontDataByID(kFontID)) __builtin_trap();
  return 0;
}
