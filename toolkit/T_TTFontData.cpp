#include "toolkit/T_TTFontData.h"

#include <freetype/ftoutln.h>
#include <freetype/tttables.h>
#include <freetype/tttags.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <new>

#include "framework/app/XApplication.h"
#include "platform/Trace.h"
#include "toolkit/T_FontFile.h"
#include "toolkit/T_Glyph.h"

namespace {
XDirPath& DataFolder() {
  static XDirPath folder;
  return folder;
}

uint16_t U16(const uint8_t* p) {
  return uint16_t((p[0] << 8) | p[1]);
}

uint32_t U32(const uint8_t* p) {
  return (uint32_t(U16(p)) << 16) | U16(p + 2);
}

// One load for the two glyphs of a pair: the table holds thousands.
uint32_t BigEndian32(const uint8_t* p) {
  uint32_t v;
  std::memcpy(&v, p, sizeof v);
  if constexpr (std::endian::native == std::endian::little) v = __builtin_bswap32(v);
  return v;
}

// A type, not a function: the sorts and searches of thousands of pairs
// call it inline.
struct PairBefore {
  bool operator()(const T_KernPair& a, const T_KernPair& b) const {
    return (uint32_t(a.left) << 16 | a.right) < (uint32_t(b.left) << 16 | b.right);
  }
};

struct LeftBefore {
  bool operator()(const T_KernPair& a, const T_KernPair& b) const { return a.left < b.left; }
};

// The sides a glyph image may have: four ems, and some pixels for the
// hinting of small sizes. Real glyphs stay near one em; a face is a file,
// and one whose glyphs dwarf its em would make each glyph hundreds of
// megabytes.
constexpr int64_t kMaxGlyphEms = 4;
constexpr int64_t kGlyphSlack = 16;

// Whether the loaded glyph's image, as the engine renders it and as the
// cache keeps it, stays within those sides.
bool FitsGlyphBound(const FT_GlyphSlot slot, const T_GlyphMetrics& m, int64_t ppem) {
  const int64_t most = kMaxGlyphEms * ppem + kGlyphSlack;
  int64_t width = m.xMax >> 6;
  int64_t height = (m.yMax >> 6) - (m.yMin >> 6);
  if (slot->format == FT_GLYPH_FORMAT_OUTLINE) {
    FT_BBox box;
    FT_Outline_Get_CBox(&slot->outline, &box);
    width = std::max<int64_t>(width, ((box.xMax + 63) >> 6) - (box.xMin >> 6));
    height = std::max<int64_t>(height, ((box.yMax + 63) >> 6) - (box.yMin >> 6));
  }
  return width <= most && height <= most;
}

// The engine's 256 coverage values on the five levels: 1 full ink up to 4
// a quarter.
constexpr uint8_t GreyLevel(uint8_t coverage) {
  const int32_t quarters = (coverage * 4 + 127) / 255;
  return quarters == 0 ? 0 : uint8_t(5 - quarters);
}

// Looked up for every pixel of every glyph rendered.
constexpr std::array<uint8_t, 256> kGreyLevels = [] {
  std::array<uint8_t, 256> levels{};
  for (int32_t c = 0; c < 256; ++c) levels[size_t(c)] = GreyLevel(uint8_t(c));
  return levels;
}();
}  // namespace

T_TTFontData::T_TTFontData(const T_Text& name) : T_FontData(0, name, kOutlineKind) {
  m_glyphIndexCache.fill(kIndexUnknown);
  try {
    Open(name);
  } catch (...) {
    // The data never joins the list; the creator's reference is dropped by
    // the unwinding itself.
    FreeGlyphs();
    if (m_face) FT_Done_Face(m_face);
    if (m_engine) FT_Done_FreeType(m_engine);
    m_face = nullptr;
    m_engine = nullptr;
    throw;
  }
  AddToList();
}

T_TTFontData::~T_TTFontData() {
  FreeGlyphs();
  if (m_face) FT_Done_Face(m_face);
  if (m_engine) FT_Done_FreeType(m_engine);
}

void T_TTFontData::SetDataFolder(const XDirPath& folder) {
  DataFolder() = folder;
}

XDirPath T_TTFontData::GetDataFolder() {
  if (DataFolder().length() != 0) return DataFolder();
  XApplication* app = XApplication::GetApplication();
  if (!app) return XDirPath();
  return app->GetSourceFolder().length() != 0 ? app->GetSourceFolder() : app->GetAppFolder();
}

bool T_TTFontData::IsPlainFaceName(const T_Text& name) {
  const int32_t n = name.GetLength();
  if (n == 0 || n > kMaxNameLength) return false;
  for (int32_t i = 0; i < n; ++i) {
    const uint8_t c = name.GetChar(i);
    if (c < 32 || c == 127 || c == '/' || c == '\\' || c == ':') return false;
    if (c == '.' && i + 1 < n && name.GetChar(i + 1) == '.') return false;
  }
  return true;
}

void T_TTFontData::Open(const T_Text& name) {
  if (!IsPlainFaceName(name)) throw T_FontOpenException(0);
  const XDirPath base = GetDataFolder();
  // The join would raise its own error, with a box: a face that cannot be
  // named is one that cannot be opened.
  if (size_t(base.length()) + std::strlen(kFolderName) + size_t(name.GetLength()) + std::strlen(kExtension) +
          2 >
      XDirPath::kMaxPath) {
    XTrace("XWarning", "The path of the font %s is too long\n", name.ToXString().c_str());
    throw T_FontOpenException(CFileException::badPath);
  }
  const XDirPath folder(base, kFolderName);
  const XString path = XString(XDirPath(folder, name.ToXString()).c_str()) + kExtension;
  try {
    m_stream = std::make_unique<T_FontStream>(path);
  } catch (const CFileException& e) {
    XTrace("XWarning", "Cannot open the font file %s\n", path.c_str());
    throw T_FontOpenException(e.m_cause);
  }
  FT_Error error = FT_Init_FreeType(&m_engine);
  if (error) throw T_FontOpenException(error);
  FT_Open_Args args{};
  args.flags = FT_OPEN_STREAM;
  args.stream = m_stream->Get();
  error = FT_Open_Face(m_engine, &args, 0, &m_face);
  if (error) {
    m_face = nullptr;
    throw T_FontOpenException(error);
  }
  if (!FT_IS_SCALABLE(m_face) || m_face->units_per_EM == 0)
    throw T_FontOpenException(FT_Err_Unknown_File_Format);
  m_glyphTotal = int32_t(m_face->num_glyphs);
  ReadKerning();
  ChooseCharMap();
}

void T_TTFontData::ReadKerning() {
  FT_ULong length = 0;
  if (FT_Load_Sfnt_Table(m_face, TTAG_kern, 0, nullptr, &length) != 0 || length == 0) return;
  // Filled by the engine: not cleared first.
  const auto table = std::make_unique_for_overwrite<uint8_t[]>(length);
  if (FT_Load_Sfnt_Table(m_face, TTAG_kern, 0, table.get(), &length) != 0) return;
  m_kernPairs = ParseKernTable(table.get(), length);
}

std::vector<T_KernPair> T_TTFontData::ParseKernTable(const uint8_t* data, size_t size) {
  std::vector<T_KernPair> pairs;
  if (size < 4) return pairs;
  // Version 0 (two-byte fields), or 1.0 with four-byte counts and lengths.
  const bool wide = U16(data) == 1;
  size_t at = wide ? 8 : 4;
  if (size < at) return pairs;
  const uint32_t tables = wide ? U32(data + 4) : U16(data + 2);
  for (uint32_t t = 0; t < tables; ++t) {
    const size_t header = wide ? 8 : 6;
    if (at + header + 8 > size) break;
    const uint32_t length = wide ? U32(data + at) : U16(data + at + 2);
    const uint16_t coverage = U16(data + at + 4);
    const uint8_t format = wide ? uint8_t(coverage & 0xFF) : uint8_t(coverage >> 8);
    if (format == 0) {
      const size_t count = U16(data + at + header);
      const size_t first = at + header + 8;
      const size_t n = std::min(count, (size - first) / 6);
      // Every face opened reads its table: the order is checked as the
      // pairs are read, not in a pass of its own.
      pairs.resize(n);
      const uint8_t* p = data + first;
      uint32_t previous = 0;
      bool sorted = true;
      for (T_KernPair& pair : pairs) {
        const uint32_t key = BigEndian32(p);  // left glyph, then right
        pair = {uint16_t(key >> 16), uint16_t(key), int16_t(U16(p + 4))};
        sorted &= key >= previous;
        previous = key;
        p += 6;
      }
      // Tables come sorted; a stable sort keeps the first pair of a kind
      // first, as a search from the start would find it.
      if (!sorted) std::stable_sort(pairs.begin(), pairs.end(), PairBefore());
      return pairs;
    }
    if (length < header) break;
    at += length;
  }
  return pairs;
}

int32_t T_TTFontData::KerningShift(int32_t ppem, int32_t value, int32_t unitsPerEm) {
  if (unitsPerEm == 0) return 0;
  return int32_t(int64_t(ppem) * 64 * value / unitsPerEm);
}

void T_TTFontData::ChooseCharMap() {
  for (FT_Int i = 0; i < m_face->num_charmaps; ++i) {
    FT_CharMap map = m_face->charmaps[i];
    if (map->platform_id == 1 && map->encoding_id == 0) {
      m_appleRomanMap = map;
      m_hasCharMap = true;
    } else if (map->platform_id == 3 && map->encoding_id == 1) {
      m_unicodeMap = map;
      m_hasCharMap = true;
      break;
    }
  }
  // A face with only the Apple map reads the bytes as Apple Roman codes.
  FT_CharMap chosen = m_unicodeMap ? m_unicodeMap : m_appleRomanMap;
  if (chosen) FT_Set_Charmap(m_face, chosen);
}

int32_t T_TTFontData::UnmappedGlyphIndex(uint8_t code) {
  if (code < 29) return code;
  if (code <= 127) return code - 29;
  return kNoGlyph;
}

int32_t T_TTFontData::GetGlyphIndex(uint8_t code) const {
  // The character map is chosen once, at opening; every measure and every
  // kerning pair asks again.
  int32_t& cached = m_glyphIndexCache[code];
  if (cached != kIndexUnknown) return cached;
  // Bytes are Latin-1: the code is the code point.
  const int32_t index = m_hasCharMap ? int32_t(FT_Get_Char_Index(m_face, code)) : UnmappedGlyphIndex(code);
  cached = index >= 0 && index < m_glyphTotal ? index : kNoGlyph;
  return cached;
}

void T_TTFontData::UseSize(int16_t size, bool smoothing) {
  m_currentSmoothing = smoothing;
  if (size == m_currentSize) return;
  // A size the face cannot take loads no glyphs, rather than those of the
  // size another font of this face set last.
  if (size <= 0 || size > kMaxPointSize || FT_Set_Char_Size(m_face, 0, FT_F26Dot6(size) * 64, 72, 72) != 0) {
    m_currentSize = 0;
    return;
  }
  m_currentSize = size;
}

int32_t T_TTFontData::GetXPixelsPerEm() const {
  return m_face->size ? m_face->size->metrics.x_ppem : 0;
}

int32_t T_TTFontData::GetYPixelsPerEm() const {
  return m_face->size ? m_face->size->metrics.y_ppem : 0;
}

bool T_TTFontData::LoadGlyph(uint8_t code, T_GlyphMetrics& metrics) {
  const int32_t index = GetGlyphIndex(code);
  if (index == kNoGlyph || m_currentSize == 0) return false;
  if (FT_Load_Glyph(m_face, FT_UInt(index), FT_LOAD_DEFAULT | FT_LOAD_NO_BITMAP) != 0) return false;
  const FT_Glyph_Metrics& m = m_face->glyph->metrics;
  metrics.bearingX = int32_t(m.horiBearingX);
  metrics.bearingY = int32_t(m.horiBearingY);
  metrics.xMin = int32_t(m.horiBearingX);
  metrics.xMax = int32_t(m.horiBearingX + m.width);
  metrics.yMax = int32_t(m.horiBearingY);
  metrics.yMin = int32_t(m.horiBearingY - m.height);
  metrics.advance = int32_t(m.horiAdvance);
  metrics.pointSize = m_currentSize;
  return true;
}

const T_GlyphMetrics* T_TTFontData::LoadMetrics(uint8_t code) {
  T_GlyphMetrics metrics;
  if (!LoadGlyph(code, metrics)) return nullptr;
  m_metricsCache[code] = metrics;
  // A glyph measured is mostly drawn next: rendered from the loaded slot,
  // the face need not load it a second time.
  if (code != ' ' && !HasCurrentGlyph(code) &&
      FitsGlyphBound(m_face->glyph, metrics, std::max(GetXPixelsPerEm(), GetYPixelsPerEm()))) {
    delete m_glyphCache[code];
    RenderLoaded(code, metrics);
  }
  return &m_metricsCache[code];
}

bool T_TTFontData::HasCurrentGlyph(uint8_t code) const {
  const T_Glyph* glyph = m_glyphCache[code];
  return glyph && glyph->GetPointSize() == m_currentSize && glyph->IsSmoothed() == m_currentSmoothing;
}

T_Glyph* T_TTFontData::GetGlyph(uint8_t code) {
  // The blank has no image; once measured at this size it is not loaded
  // again for every blank drawn.
  const T_GlyphMetrics& measured = m_metricsCache[code];
  if (code == ' ' && !measured.IsEmpty() && measured.pointSize == m_currentSize) return nullptr;
  if (HasCurrentGlyph(code)) {
    MeasureGlyph(code);
    return m_glyphCache[code];
  }
  return RenderGlyph(code);
}

T_Glyph* T_TTFontData::RenderGlyph(uint8_t code) {
  delete m_glyphCache[code];
  m_metricsCache[code] = T_GlyphMetrics();
  T_GlyphMetrics metrics;
  if (!LoadGlyph(code, metrics) || code == ' ') {
    if (code == ' ' && metrics.pointSize) m_metricsCache[code] = metrics;
    return nullptr;
  }
  FT_GlyphSlot slot = m_face->glyph;
  // Too large to render: drawn as a glyph that cannot be loaded.
  if (!FitsGlyphBound(slot, metrics, std::max(GetXPixelsPerEm(), GetYPixelsPerEm()))) return nullptr;
  return RenderLoaded(code, metrics);
}

T_Glyph* T_TTFontData::RenderLoaded(uint8_t code, const T_GlyphMetrics& metrics) {
  FT_GlyphSlot slot = m_face->glyph;
  const FT_Render_Mode mode = m_currentSmoothing ? FT_RENDER_MODE_NORMAL : FT_RENDER_MODE_MONO;
  if (FT_Render_Glyph(slot, mode) != 0) return nullptr;
  m_metricsCache[code] = metrics;
  const int32_t width = metrics.xMax >> 6;
  const int32_t top = metrics.yMax >> 6;
  const int32_t height = top - (metrics.yMin >> 6);
  if (width <= 0 || height <= 0) return nullptr;
  T_Glyph* glyph;
  try {
    glyph = new T_Glyph(XSize(width, height), m_currentSmoothing, m_currentSize, &m_glyphCache[code]);
  } catch (const std::bad_alloc&) {
    return nullptr;
  } catch (const CException&) {
    return nullptr;
  }
  XLockGuard lock(static_cast<XPixelMap&>(*glyph));
  const FT_Bitmap& bits = slot->bitmap;
  // The columns the engine's bitmap covers, the same on every row.
  const int32_t left = slot->bitmap_left;
  const int32_t firstX = std::max(0, left);
  const int32_t endX = int32_t(std::min<int64_t>(width, int64_t(left) + bits.width));
  for (int32_t y = 0; y < height; ++y) {
    uint8_t* row = glyph->GetPixelAddress(0, y);
    std::memset(row, 0, size_t(width));
    // The engine's row of this glyph row.
    const int32_t sy = y - (top - slot->bitmap_top);
    if (sy < 0 || sy >= int32_t(bits.rows)) continue;
    const uint8_t* from = bits.buffer + ptrdiff_t(sy) * bits.pitch;
    if (m_currentSmoothing) {
      for (int32_t x = firstX; x < endX; ++x) row[x] = kGreyLevels[from[x - left]];
      continue;
    }
    for (int32_t x = firstX; x < endX; ++x) {
      const int32_t sx = x - left;
      row[x] = (from[sx >> 3] & (0x80 >> (sx & 7))) ? 1 : 0;
    }
  }
  return glyph;
}

int32_t T_TTFontData::LookUpKerning(uint8_t left, uint8_t right) const {
  std::unique_ptr<KernRow>& row = m_kernRows[left];
  const int32_t l = GetGlyphIndex(left);
  if (!row) {
    // Values are written before their bits are set: left unfilled.
    row = std::make_unique_for_overwrite<KernRow>();
    if (l != kNoGlyph) {
      const auto [from, to] = std::equal_range(m_kernPairs.begin(), m_kernPairs.end(),
                                               T_KernPair{uint16_t(l), 0, 0}, LeftBefore());
      row->first = uint32_t(from - m_kernPairs.begin());
      row->end = uint32_t(to - m_kernPairs.begin());
    }
  }
  int16_t value = 0;
  const int32_t r = GetGlyphIndex(right);
  if (l != kNoGlyph && r != kNoGlyph) {
    const T_KernPair key{uint16_t(l), uint16_t(r), 0};
    const auto end = m_kernPairs.begin() + row->end;
    auto it = std::lower_bound(m_kernPairs.begin() + row->first, end, key, PairBefore());
    if (it != end && it->right == key.right) value = it->value;
  }
  row->values[right] = value;
  row->known[right / 64] |= uint64_t(1) << (right % 64);
  return value;
}

void T_TTFontData::FreeGlyphs() {
  for (T_Glyph*& glyph : m_glyphCache) {
    delete glyph;
    glyph = nullptr;
  }
}
