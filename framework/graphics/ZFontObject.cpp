#include "framework/graphics/ZFontObject.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_SIZES_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "framework/core/XString.h"
#include "framework/graphics/XFontFaces.h"
#include "platform/Exceptions.h"
#include "platform/HostFile.h"
#include "platform/HostPaths.h"
#include "platform/Trace.h"

namespace {

// The Western code page's characters 0x80-0x9F; the rest are Latin-1.
constexpr uint16_t kHighControls[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

// 0 for characters that are not drawn.
uint32_t CodePoint(uint8_t ch) {
  if (ch < 0x20 || ch == 0x7F) return 0;
  if (ch >= 0x80 && ch < 0xA0) return kHighControls[ch - 0x80];
  return ch;
}

int32_t Round26(FT_Pos v) {
  return static_cast<int32_t>((v + 32) >> 6);
}

int32_t CeilDiv(int64_t a, int64_t b) {
  return static_cast<int32_t>((a + b - 1) / b);
}

// A font file larger than this is refused before it is read; the largest
// TrueType fonts of a system are a few megabytes.
constexpr uint64_t kMaxFontFileBytes = 64u << 20;

// The whole font file, read as every other file is (only a regular file,
// never a FIFO or device that would block); false when it cannot be read.
bool ReadFontFile(const std::string& hostPath, std::vector<uint8_t>& bytes) {
  try {
    platform::HostFile file;
    file.Open(platform::FromHostPath(hostPath), platform::HostFile::Access::read,
              platform::HostFile::Share::denyWrite, false);
    const uint64_t length = file.GetLength();
    if (length == 0 || length > kMaxFontFileBytes) return false;
    bytes.resize(static_cast<size_t>(length));
    return file.Read(bytes.data(), bytes.size()) == bytes.size();
  } catch (const CFileException&) {
    return false;
  }
}

// A face and the file bytes it reads from, which live as long as it does.
struct ZOpenFace {
  std::vector<uint8_t> bytes;
  FT_Face face = nullptr;
  ~ZOpenFace() {
    if (face) FT_Done_Face(face);
  }
};

// The one FreeType library of the program and its open faces, by file.
// Never destroyed: fonts in static objects may outlive any order of
// destruction at exit.
class ZFreeType {
 public:
  static ZFreeType& Get() {
    static ZFreeType* instance = new ZFreeType;
    return *instance;
  }

  // Null when the file cannot be opened as a scalable face.
  FT_Face Open(const std::string& path) {
    if (!m_library || path.empty()) return nullptr;
    auto it = m_faces.find(path);
    if (it != m_faces.end()) return it->second->face;
    auto open = std::make_unique<ZOpenFace>();
    if (!ReadFontFile(path, open->bytes) ||
        FT_New_Memory_Face(m_library, open->bytes.data(), static_cast<FT_Long>(open->bytes.size()), 0,
                           &open->face) != 0) {
      open->face = nullptr;
      XTrace("XWarning", "Cannot open the font file %s", path.c_str());
      return nullptr;
    }
    if (!FT_IS_SCALABLE(open->face)) return nullptr;
    FT_Face face = open->face;
    m_faces[path] = std::move(open);
    return face;
  }
  int32_t CountFaces() const { return static_cast<int32_t>(m_faces.size()); }
  void CloseAll() { m_faces.clear(); }

 private:
  ZFreeType() {
    if (FT_Init_FreeType(&m_library) != 0) m_library = nullptr;
  }

  FT_Library m_library = nullptr;
  std::map<std::string, std::unique_ptr<ZOpenFace>> m_faces;
};

const ZGlyph kNoGlyph;

// A glyph may be four ems (and some pixels for hinting) on a side. Real
// glyphs stay near one em; a face is a file, and one whose outlines dwarf
// its em makes each glyph megabytes at any size.
constexpr int64_t kMaxGlyphEms = 4;
constexpr int64_t kGlyphSlack = 16;

bool FitsGlyphBound(const XRect& ink, int32_t pixelSize) {
  const int64_t most = kMaxGlyphEms * pixelSize + kGlyphSlack;
  return int64_t(ink.right) - ink.left <= most && int64_t(ink.bottom) - ink.top <= most;
}

// A box holding every pixel the mono renderer sets for the loaded glyph,
// from the pen on the baseline, y downward.
XRect InkBoxOfSlot(const FT_GlyphSlot slot) {
  if (slot->format != FT_GLYPH_FORMAT_OUTLINE) {
    // Not an outline: a box larger than any glyph of the largest size.
    const int32_t far = ZFontObject::kMaxPixelSize * 4;
    return XRect(-far, -far, far, far);
  }
  FT_BBox box;
  FT_Outline_Get_CBox(&slot->outline, &box);
  // The renderer's pixel box, and a pixel more each way for its rounding.
  return XRect(static_cast<int32_t>(box.xMin >> 6) - 1, -static_cast<int32_t>((box.yMax + 63) >> 6) - 1,
               static_cast<int32_t>((box.xMax + 63) >> 6) + 1, -static_cast<int32_t>(box.yMin >> 6) + 1);
}

}  // namespace

struct ZFontObject::Impl {
  FT_Face face = nullptr;
  FT_Size size = nullptr;
  bool embolden = false;

  ~Impl() {
    if (size) FT_Done_Size(size);
  }
  void Activate() const { FT_Activate_Size(size); }
};

ZFontObject::ZFontObject(const LOGFONT& logFont) : m_logFont(logFont), m_impl(std::make_unique<Impl>()) {
  m_advances.fill(-1);
  m_logFont.lfFaceName[sizeof m_logFont.lfFaceName - 1] = '\0';
  const XFontFaces::Files files = XFontFaces::Find(m_logFont.lfFaceName);
  const bool bold = m_logFont.lfWeight >= 600;
  ZFreeType& ft = ZFreeType::Get();
  FT_Face face = bold ? ft.Open(files.bold) : nullptr;
  m_impl->embolden = bold && !face;
  if (!face) face = ft.Open(files.regular);
  if (!face) throw CResourceException();
  m_impl->face = face;
  if (FT_New_Size(face, &m_impl->size) != 0) throw CResourceException();
  m_impl->Activate();

  // A negative height is the em height; a positive one the cell height
  // (ascent plus descent); 0 asks for the usual size.
  const int64_t units = face->units_per_EM;
  const int64_t cell = static_cast<int64_t>(face->ascender) - face->descender;
  int64_t pixels = 16;
  if (m_logFont.lfHeight < 0) pixels = -static_cast<int64_t>(m_logFont.lfHeight);
  if (m_logFont.lfHeight > 0 && cell > 0) pixels = std::max<int64_t>(1, m_logFont.lfHeight * units / cell);
  m_pixelSize = static_cast<int32_t>(std::min<int64_t>(pixels, kMaxPixelSize));
  if (FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(m_pixelSize)) != 0) throw CResourceException();
  ComputeMetrics();
}

ZFontObject::~ZFontObject() = default;

void ZFontObject::ComputeMetrics() {
  FT_Face face = m_impl->face;
  const int64_t units = face->units_per_EM;
  const int64_t ppem = m_pixelSize;
  // The system takes the ascent and descent from the font's Windows
  // metrics when it has them.
  const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
  int64_t ascentUnits = face->ascender, descentUnits = -static_cast<int64_t>(face->descender);
  if (os2 && os2->version != 0xFFFF && os2->usWinAscent + os2->usWinDescent > 0) {
    ascentUnits = os2->usWinAscent;
    descentUnits = os2->usWinDescent;
  }
  m_metrics.ascent = CeilDiv(std::max<int64_t>(ascentUnits, 0) * ppem, units);
  m_metrics.descent = CeilDiv(std::max<int64_t>(descentUnits, 0) * ppem, units);
  m_metrics.height = m_metrics.ascent + m_metrics.descent;
  const int64_t gap = static_cast<int64_t>(face->height) - (ascentUnits + descentUnits);
  m_metrics.externalLeading = gap > 0 ? static_cast<int32_t>((gap * ppem + units / 2) / units) : 0;
  m_metrics.maxCharWidth = Round26(face->size->metrics.max_advance) + (m_impl->embolden ? 1 : 0);
  if (os2 && os2->version != 0xFFFF && os2->xAvgCharWidth > 0) {
    m_metrics.averageCharWidth = static_cast<int32_t>((os2->xAvgCharWidth * ppem + units / 2) / units);
  } else {
    m_metrics.averageCharWidth = GetAdvance('x');
  }
  m_metrics.averageCharWidth = std::max(m_metrics.averageCharWidth, 1);

  m_underlineThickness =
      std::max(1, static_cast<int32_t>((face->underline_thickness * ppem + units / 2) / units));
  m_underlineOffset =
      std::max(1, static_cast<int32_t>((-face->underline_position * ppem + units / 2) / units));
  m_underlineOffset = std::min(m_underlineOffset, std::max(m_metrics.descent - m_underlineThickness, 0));
}

bool ZFontObject::LoadGlyph(uint8_t ch) {
  const uint32_t code = CodePoint(ch);
  if (code == 0) return false;
  FT_Face face = m_impl->face;
  m_impl->Activate();
  const FT_UInt index = FT_Get_Char_Index(face, code);
  if (FT_Load_Glyph(face, index, FT_LOAD_TARGET_MONO | FT_LOAD_NO_BITMAP) != 0) return false;
  FT_GlyphSlot slot = face->glyph;
  if (slot->format != FT_GLYPH_FORMAT_OUTLINE) return true;
  if (m_impl->embolden) FT_Outline_Embolden(&slot->outline, 64);
  if (m_logFont.lfItalic) {
    // The usual slant of a synthetic italic, about 12 degrees.
    FT_Matrix shear{0x10000, 0x0366A, 0, 0x10000};
    FT_Outline_Transform(&slot->outline, &shear);
  }
  return true;
}

int32_t ZFontObject::GetAdvance(uint8_t ch) {
  int32_t& advance = m_advances[ch];
  if (advance >= 0) return advance;
  advance = 0;
  m_inkBoxes[ch] = XRect();
  if (!LoadGlyph(ch)) return advance;
  const FT_GlyphSlot slot = m_impl->face->glyph;
  advance = std::max(0, Round26(slot->advance.x)) + (m_impl->embolden ? 1 : 0);
  const XRect ink = InkBoxOfSlot(slot);
  // A glyph too large to render sets no pixel.
  m_inkBoxes[ch] = FitsGlyphBound(ink, m_pixelSize) ? ink : XRect();
  return advance;
}

const XRect& ZFontObject::GetInkBox(uint8_t ch) {
  GetAdvance(ch);
  return m_inkBoxes[ch];
}

const ZGlyph& ZFontObject::GetGlyph(uint8_t ch) {
  std::unique_ptr<ZGlyph>& cached = m_glyphs[ch];
  if (cached) return *cached;
  auto glyph = std::make_unique<ZGlyph>();
  if (LoadGlyph(ch) && FitsGlyphBound(InkBoxOfSlot(m_impl->face->glyph), m_pixelSize) &&
      FT_Render_Glyph(m_impl->face->glyph, FT_RENDER_MODE_MONO) == 0) {
    const FT_GlyphSlot slot = m_impl->face->glyph;
    const FT_Bitmap& bitmap = slot->bitmap;
    if (bitmap.pixel_mode == FT_PIXEL_MODE_MONO && bitmap.buffer && bitmap.rows > 0 && bitmap.width > 0) {
      glyph->left = slot->bitmap_left;
      glyph->top = slot->bitmap_top;
      glyph->width = static_cast<int32_t>(bitmap.width);
      glyph->rows = static_cast<int32_t>(bitmap.rows);
      glyph->pitch = static_cast<int32_t>((bitmap.width + 7) / 8);
      glyph->bits.resize(static_cast<size_t>(glyph->pitch) * glyph->rows);
      const int32_t step = bitmap.pitch;
      const unsigned char* row =
          step < 0 ? bitmap.buffer - static_cast<ptrdiff_t>(step) * (glyph->rows - 1) : bitmap.buffer;
      for (int32_t y = 0; y < glyph->rows; ++y, row += step)
        std::memcpy(glyph->bits.data() + static_cast<size_t>(y) * glyph->pitch, row, glyph->pitch);
    }
  }
  MakeRoomForGlyph(glyph->bits.size());
  m_glyphBytes += glyph->bits.size();
  m_glyphOrder.push_back(ch);
  cached = std::move(glyph);
  return *cached;
}

void ZFontObject::MakeRoomForGlyph(size_t bytes) {
  // The oldest rendered go first; they are rendered again when asked for.
  while (!m_glyphOrder.empty() && m_glyphBytes + bytes > kMaxGlyphCacheBytes) {
    std::unique_ptr<ZGlyph>& oldest = m_glyphs[m_glyphOrder.front()];
    m_glyphOrder.pop_front();
    m_glyphBytes -= oldest->bits.size();
    oldest.reset();
  }
}

int32_t ZFontObject::GetTabStep() const {
  return 8 * m_metrics.averageCharWidth;
}

int32_t ZFontObject::MeasureText(const char* text, int32_t n, bool expandTabs) {
  int64_t x = 0;
  const int32_t tab = GetTabStep();
  for (int32_t i = 0; i < n; ++i) {
    const auto ch = static_cast<uint8_t>(text[i]);
    if (ch == '\t' && expandTabs) {
      x = (x / tab + 1) * tab;
      continue;
    }
    x += GetAdvance(ch);
  }
  return static_cast<int32_t>(std::min<int64_t>(x, INT32_MAX));
}

int32_t ZFontObject::CountOpenFaces() {
  return ZFreeType::Get().CountFaces();
}

void ZFontObject::CloseFaces() {
  ZFreeType::Get().CloseAll();
}
