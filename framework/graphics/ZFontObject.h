#pragma once
// The font object that a LOGFONT describes, rendered by FreeType: the
// stand-in for the system's font handle. It measures and renders the
// program's 8-bit text (the Western code page) with one-bit glyphs, and
// keeps the glyphs it has rendered up to a bound in bytes. Fonts are used
// on the main thread.

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

#include "framework/core/XGeometry.h"

// The system's font description, 60 bytes.
struct LOGFONT {
  int32_t lfHeight = 0;  // negative: the character (em) height in pixels; positive: the cell height
  int32_t lfWidth = 0;
  int32_t lfEscapement = 0;
  int32_t lfOrientation = 0;
  int32_t lfWeight = 0;  // 400 normal, 700 bold
  uint8_t lfItalic = 0;
  uint8_t lfUnderline = 0;
  uint8_t lfStrikeOut = 0;
  uint8_t lfCharSet = 0;
  uint8_t lfOutPrecision = 0;
  uint8_t lfClipPrecision = 0;
  uint8_t lfQuality = 0;
  uint8_t lfPitchAndFamily = 0;
  char lfFaceName[32] = {};
};
static_assert(sizeof(LOGFONT) == 60);

constexpr int32_t FW_NORMAL = 400;
constexpr int32_t FW_BOLD = 700;
constexpr uint8_t OUT_TT_ONLY_PRECIS = 7;

// Integer metrics in pixels, as the system reports them.
struct XTextMetrics {
  int32_t ascent = 0;
  int32_t descent = 0;
  int32_t height = 0;  // ascent + descent
  int32_t externalLeading = 0;
  int32_t averageCharWidth = 0;
  int32_t maxCharWidth = 0;
};

// One rendered glyph: rows of bits, most significant first, pitch bytes
// apart; left and top place the bitmap from the pen position on the
// baseline (top is measured upward).
struct ZGlyph {
  int32_t left = 0;
  int32_t top = 0;
  int32_t width = 0;
  int32_t rows = 0;
  int32_t pitch = 0;
  std::vector<uint8_t> bits;
};

class ZFontObject {
 public:
  // The largest em height rendered, taller than any screen we drive: sizes
  // come from resources, and one glyph of an unbounded size can take
  // hundreds of megabytes.
  static constexpr int32_t kMaxPixelSize = 1024;
  // The bytes of rendered glyphs one font keeps: every glyph of the usual
  // sizes, a few of the largest.
  static constexpr size_t kMaxGlyphCacheBytes = 2u << 20;

  // Opens the face named in the description (or the default face) at its
  // height; throws CResourceException when no face file can be opened.
  explicit ZFontObject(const LOGFONT& logFont);
  ~ZFontObject();
  ZFontObject(const ZFontObject&) = delete;
  ZFontObject& operator=(const ZFontObject&) = delete;

  const LOGFONT& GetLogFont() const { return m_logFont; }
  const XTextMetrics& GetMetrics() const { return m_metrics; }
  // The em height FreeType renders at, in pixels, at most kMaxPixelSize.
  int32_t GetPixelSize() const { return m_pixelSize; }

  // The advance of one character; control characters have none.
  int32_t GetAdvance(uint8_t ch);
  // The rendered glyph of a character (empty for control characters and
  // for a glyph more than four ems, and a few pixels, on a side); valid
  // until the next call, which may drop older glyphs to keep the bound.
  const ZGlyph& GetGlyph(uint8_t ch);
  // A box holding every pixel the glyph of a character can set, from the
  // pen position on the baseline (y grows downward); found without
  // rendering the glyph, so text can pass over glyphs it will not show.
  const XRect& GetInkBox(uint8_t ch);
  bool IsGlyphRendered(uint8_t ch) const { return m_glyphs[ch] != nullptr; }
  // The bytes of the glyphs kept.
  size_t GetGlyphCacheBytes() const { return m_glyphBytes; }
  // Default tab stops: every eight average character widths.
  int32_t GetTabStep() const;
  // The width of n bytes of text; with expandTabs a tab moves to the next
  // stop (counted from the start of the text), else it has no width.
  int32_t MeasureText(const char* text, int32_t n, bool expandTabs);
  // The underline: its top row below the baseline and its thickness.
  int32_t GetUnderlineOffset() const { return m_underlineOffset; }
  int32_t GetUnderlineThickness() const { return m_underlineThickness; }

  // How many faces are open (each file is opened once for all fonts).
  static int32_t CountOpenFaces();
  // Closes every open face, so that a changed file is read again; no font
  // object may be alive.
  static void CloseFaces();

 private:
  struct Impl;
  // Loads the glyph of ch into the face's slot, styled; false when none.
  bool LoadGlyph(uint8_t ch);
  void ComputeMetrics();
  // Drops the oldest glyphs until one of that many bytes fits the bound.
  void MakeRoomForGlyph(size_t bytes);

  LOGFONT m_logFont;
  std::unique_ptr<Impl> m_impl;
  int32_t m_pixelSize = 0;
  XTextMetrics m_metrics;
  int32_t m_underlineOffset = 0;
  int32_t m_underlineThickness = 1;
  // -1 until measured; the ink boxes are found with the advances.
  std::array<int32_t, 256> m_advances;
  std::array<XRect, 256> m_inkBoxes;
  std::array<std::unique_ptr<ZGlyph>, 256> m_glyphs;
  std::deque<uint8_t> m_glyphOrder;  // kept glyphs, oldest first
  size_t m_glyphBytes = 0;
};
