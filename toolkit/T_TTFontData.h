#pragma once
// The shared data of a TrueType face: the engine's face at 72 by 72 dots
// per inch, its character map and kerning pairs, and per-code caches of
// metrics and rendered glyphs. The face's file is "<Name>.TTF" in the
// "TrueType Fonts" folder of the data folder; the name may come from a
// saved work, so only a plain file name is accepted.

#include <freetype/freetype.h>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "framework/core/XDirPath.h"
#include "platform/Exceptions.h"
#include "toolkit/T_FontData.h"

class T_FontStream;
class T_Glyph;

// A face that cannot be opened: a refused name, a missing file or a file
// the engine does not take.
class T_FontOpenException : public CException {
 public:
  explicit T_FontOpenException(int32_t error, std::string reason = {})
      : CException(std::move(reason)), m_error(error) {}
  const char* Name() const noexcept override { return "T_FontOpenException"; }
  // The engine's error, or a file exception's cause; 0 for a refused name.
  int32_t GetError() const { return m_error; }

 private:
  int32_t m_error;
};

// A glyph's measures in 26.6 pixels, and the size they were taken at.
struct T_GlyphMetrics {
  int32_t xMin = -1;
  int32_t yMin = 0;
  int32_t xMax = 0;
  int32_t yMax = 0;
  int32_t bearingX = 0;
  int32_t bearingY = 0;
  int32_t advance = 0;
  int16_t pointSize = 0;
  bool IsEmpty() const { return xMin == -1 && pointSize == 0; }
};

struct T_KernPair {
  uint16_t left;
  uint16_t right;
  int16_t value;
};

class T_TTFontData : public T_FontData {
 public:
  static constexpr const char* kFolderName = "TrueType Fonts";
  static constexpr const char* kExtension = ".TTF";
  static constexpr int32_t kMaxNameLength = 64;
  static constexpr int32_t kNoGlyph = -1;
  // The largest size put on the face (points, so pixels per em at 72 dpi),
  // taller than any screen we drive: sizes come from saved works and
  // mark-up, and one glyph of an unbounded size takes over a gigabyte.
  static constexpr int16_t kMaxPointSize = 1024;

  // Opens the face and joins the list; T_FontOpenException otherwise.
  explicit T_TTFontData(const T_Text& name);
  ~T_TTFontData() override;

  // The folder that holds "TrueType Fonts" (a program path); by default
  // the application's source folder, else its own folder.
  static void SetDataFolder(const XDirPath& folder);
  static XDirPath GetDataFolder();
  // A face name usable as a file name: not empty, bounded, no separators,
  // drive colons, control characters or "..".
  static bool IsPlainFaceName(const T_Text& name);
  // Glyph index of a code in a face without character maps.
  static int32_t UnmappedGlyphIndex(uint8_t code);
  // The pairs of the first format-0 subtable of a 'kern' table, sorted by
  // left then right glyph, pairs of a kind in table order.
  static std::vector<T_KernPair> ParseKernTable(const uint8_t* data, size_t size);
  // x ppem * 64 * value / units per em: the 26.6 shift of a pair.
  static int32_t KerningShift(int32_t ppem, int32_t value, int32_t unitsPerEm);

  // Sets the instance's size (points at 72 dpi) when it changed; a size
  // outside 1 to kMaxPointSize loads no glyphs.
  void UseSize(int16_t size, bool smoothing);
  int32_t GetGlyphIndex(uint8_t code) const;
  // The code's metrics at the size in force; none when it cannot load.
  const T_GlyphMetrics* MeasureGlyph(uint8_t code) {
    const T_GlyphMetrics& cached = m_metricsCache[code];
    if (!cached.IsEmpty() && cached.pointSize == m_currentSize) return &cached;
    return LoadMetrics(code);
  }
  // The cached glyph of the code at the size in force, rendered when there
  // is none for this size and smoothing; none for the blank, a failure or
  // a glyph more than four ems (and a few pixels) on a side.
  T_Glyph* GetGlyph(uint8_t code);
  // The pair's value in font units; 0 without a pair.
  int32_t GetKerning(uint8_t left, uint8_t right) const {
    if (m_kernPairs.empty()) return 0;
    // Every pair of characters measured or drawn asks: answers are kept by
    // the pair of codes.
    const KernRow* row = m_kernRows[left].get();
    if (row && (row->known[right / 64] >> (right % 64) & 1)) return row->values[right];
    return LookUpKerning(left, right);
  }
  bool HasKerning() const { return !m_kernPairs.empty(); }

  int32_t GetXPixelsPerEm() const;
  int32_t GetYPixelsPerEm() const;
  int32_t GetUnitsPerEm() const { return m_face->units_per_EM; }
  int32_t GetAscender() const { return m_face->ascender; }
  int32_t GetDescender() const { return m_face->descender; }
  bool HasCharMap() const { return m_hasCharMap; }
  bool HasUnicodeMap() const { return m_unicodeMap != nullptr; }
  int32_t GetGlyphTotal() const { return m_glyphTotal; }
  int16_t GetCurrentSize() const { return m_currentSize; }
  // The metrics cache entry of a code (empty until measured).
  const T_GlyphMetrics& GetCachedMetrics(uint8_t code) const { return m_metricsCache[code]; }
  T_Glyph* GetCachedGlyph(uint8_t code) const { return m_glyphCache[code]; }

 private:
  void Open(const T_Text& name);
  void ReadKerning();
  void ChooseCharMap();
  bool LoadGlyph(uint8_t code, T_GlyphMetrics& metrics);
  T_Glyph* RenderGlyph(uint8_t code);
  const T_GlyphMetrics* LoadMetrics(uint8_t code);
  bool HasCurrentGlyph(uint8_t code) const;
  // Renders the glyph loaded in the face's slot into the cache.
  T_Glyph* RenderLoaded(uint8_t code, const T_GlyphMetrics& metrics);
  int32_t LookUpKerning(uint8_t left, uint8_t right) const;
  void FreeGlyphs();

  std::unique_ptr<T_FontStream> m_stream;
  FT_Library m_engine = nullptr;
  FT_Face m_face = nullptr;
  FT_CharMap m_appleRomanMap = nullptr;
  FT_CharMap m_unicodeMap = nullptr;
  bool m_hasCharMap = false;
  int32_t m_glyphTotal = 0;
  int16_t m_currentSize = 0;
  bool m_currentSmoothing = false;
  // Sorted by left then right glyph, pairs of a kind in table order.
  std::vector<T_KernPair> m_kernPairs;
  std::array<T_GlyphMetrics, 256> m_metricsCache{};
  std::array<T_Glyph*, 256> m_glyphCache{};
  static constexpr int32_t kIndexUnknown = -2;
  mutable std::array<int32_t, 256> m_glyphIndexCache{};
  // The pairs of one left code asked for (one bit each) and their values.
  struct KernRow {
    std::array<uint64_t, 4> known{};
    // The pairs of the left glyph: later questions search only these.
    uint32_t first = 0;
    uint32_t end = 0;
    std::array<int16_t, 256> values;
  };
  // Made for a left code on its first question: a text asks for few, and
  // one table of every pair would be 136 KB a face, made for each face
  // opened and scarcely touched.
  mutable std::array<std::unique_ptr<KernRow>, 256> m_kernRows;
};
