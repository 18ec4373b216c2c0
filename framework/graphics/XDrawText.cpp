/*
 * Lays text out in lines and draws it as horizontal spans on a canvas. ZLayoutText splits the text
 * at line ends and, if asked, at words, then measures each line; XDrawTextOnCanvas places the
 * lines in the rectangle and paints each glyph's runs of set bits. Breaking and drawing take their
 * steps from the same Advance, with x counted from the line's start, so tabs fall alike in both.
 * Positions are kept in 64 bits and clamped to 32 only when a span or the result is handed out.
 */
#include "framework/graphics/XDrawText.h"

#include <algorithm>
#include <cstring>

#include "framework/graphics/ZFontObject.h"

namespace {

bool IsLineEnd(char ch) {
  return ch == '\r' || ch == '\n';
}

// The advance of one character at pen position x (from the line's start).
int64_t Advance(ZFontObject& font, char ch, int64_t x, bool expandTabs) {
  if (ch == '\t' && expandTabs) {
    const int64_t tab = font.GetTabStep();
    // Moves to the next multiple of the tab step: with a step of 64, x = 70 gives 128 - 70 = 58.
    // At exactly 64 it gives a full 64, so a tab is never without width. The step must not be
    // zero.
    return (x / tab + 1) * tab - x;
  }
  return font.GetAdvance(static_cast<uint8_t>(ch));
}

int32_t Clamp32(int64_t v) {
  return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}

// Breaks one paragraph [start, end) into lines of at most width pixels.
void BreakParagraph(ZFontObject& font, const char* text, int32_t start, int32_t end, int32_t width,
                    bool expandTabs, std::vector<ZTextLine>& lines) {
  int32_t pos = start;
  while (pos < end) {
    int64_t x = 0;
    // Minus one means that no break at a space has been found yet on this line.
    int32_t breakEnd = -1, breakNext = -1;
    int32_t i = pos;
    bool broke = false;
    // Spaces before the first word of a line belong to it.
    bool inWord = false;
    while (i < end) {
      // Spaces after a word add to x without being tested against the width, so they cannot force
      // a break themselves; only the next character can.
      if (text[i] == ' ' && inWord) {
        // The line may end before these spaces; the next starts after them.
        breakEnd = i;
        while (i < end && text[i] == ' ') x += Advance(font, text[i++], x, expandTabs);
        breakNext = i;
        continue;
      }
      const int64_t w = Advance(font, text[i], x, expandTabs);
      // With 10 pixels per character and width 50, "abc def" reaches 40 after the space, d fits at
      // 50 and e does not, so the line ends at 3 and the next starts at 4. The test i > pos leaves
      // at least one character on a line, however narrow, and so keeps the loop moving.
      if (x + w > width && i > pos) {
        if (breakEnd > pos) {
          lines.push_back({pos, breakEnd - pos, 0});
          pos = breakNext;
        } else {
          // A word longer than the line is cut before the character that did not fit.
          lines.push_back({pos, i - pos, 0});
          pos = i;
        }
        broke = true;
        break;
      }
      inWord = inWord || text[i] != ' ';
      x += w;
      ++i;
    }
    // Starts again at the new pos with x at 0, so characters already scanned past the break are
    // measured anew and tabs count from the new line's start.
    if (broke) continue;
    lines.push_back({pos, end - pos, 0});
    return;
  }
}

// Clips spans to a box.
class ClippedCanvas : public XTextCanvas {
 public:
  ClippedCanvas(XTextCanvas& inner, const XRect& clip) : m_inner(inner), m_clip(clip) {}
  void FillSpan(int32_t y, int32_t x0, int32_t x1) override {
    // The clip is half-open: its top row is drawn, its bottom row is not.
    if (y < m_clip.top || y >= m_clip.bottom) return;
    x0 = std::max(x0, m_clip.left);
    x1 = std::min(x1, m_clip.right);
    if (x0 < x1) m_inner.FillSpan(y, x0, x1);
  }

 private:
  XTextCanvas& m_inner;
  XRect m_clip;
};

// The runs of set bits of a glyph, placed with its top-left at (x, y).
void PaintGlyph(XTextCanvas& canvas, const ZGlyph& glyph, int64_t x, int64_t y) {
  for (int32_t row = 0; row < glyph.rows; ++row) {
    const uint8_t* bits = glyph.bits.data() + static_cast<size_t>(row) * glyph.pitch;
    int32_t col = 0;
    while (col < glyph.width) {
      // The leftmost pixel is the highest bit: column 10 is tested in byte 1 with the mask 0x20.
      while (col < glyph.width && !(bits[col >> 3] & (0x80 >> (col & 7)))) {
        // Whole bytes without ink, or full of it, are passed over at once.
        col = ((col & 7) == 0 && bits[col >> 3] == 0) ? col + 8 : col + 1;
      }
      if (col >= glyph.width) break;
      const int32_t runStart = col;
      while (col < glyph.width && (bits[col >> 3] & (0x80 >> (col & 7))))
        col = ((col & 7) == 0 && bits[col >> 3] == 0xFF) ? col + 8 : col + 1;
      // Passing a full byte at once can overshoot the width: in a glyph 12 wide, column 8 jumps to
      // 16 and is brought back to 12.
      col = std::min(col, glyph.width);
      if (col > runStart) canvas.FillSpan(Clamp32(y + row), Clamp32(x + runStart), Clamp32(x + col));
    }
  }
}

// Whether a glyph with that ink box, its pen at (x, baseline), can set a
// pixel inside the clip.
bool InkTouches(const XRect& ink, int64_t x, int64_t baseline, const XRect& clip) {
  return x + ink.right > clip.left && x + ink.left < clip.right && baseline + ink.bottom > clip.top &&
         baseline + ink.top < clip.bottom;
}

}  // namespace

std::vector<ZTextLine> ZLayoutText(ZFontObject& font, const char* text, int32_t n, int32_t width,
                                   uint32_t format) {
  const bool expandTabs = format & DT_EXPANDTABS;
  std::vector<ZTextLine> lines;
  // Line ends are not looked for here, so CR and LF stay in the line as ordinary characters.
  if (format & DT_SINGLELINE) {
    lines.push_back({0, n, 0});
  } else {
    int32_t start = 0;
    for (;;) {
      int32_t end = start;
      while (end < n && !IsLineEnd(text[end])) ++end;
      // An empty paragraph is added here because BreakParagraph yields no line for it, and blank
      // lines must keep their height.
      if (!(format & DT_WORDBREAK) || end == start) {
        lines.push_back({start, end - start, 0});
      } else {
        BreakParagraph(font, text, start, end, width, expandTabs, lines);
      }
      if (end >= n) break;
      // CR LF is one line end.
      start = end + ((text[end] == '\r' && end + 1 < n && text[end + 1] == '\n') ? 2 : 1);
      // A line end that closes the text adds no further line: "a\n" gives one line, "a\n\nb" gives
      // three. Empty text still gives one, since it is added before this test.
      if (start >= n) break;
    }
  }
  for (ZTextLine& line : lines) line.width = font.MeasureText(text + line.start, line.length, expandTabs);
  return lines;
}

int32_t XDrawTextOnCanvas(XTextCanvas& canvas, ZFontObject& font, const char* text, int32_t n,
                          const XRect& rect, uint32_t format) {
  if (!text) return 0;
  if (n < 0) n = static_cast<int32_t>(std::min<size_t>(std::strlen(text), INT32_MAX));
  const bool expandTabs = format & DT_EXPANDTABS;
  const std::vector<ZTextLine> lines = ZLayoutText(font, text, n, rect.Width(), format);
  const XTextMetrics& metrics = font.GetMetrics();
  const int64_t lineHeight = metrics.height;
  const bool single = format & DT_SINGLELINE;

  int64_t top = rect.top;
  if (single && (format & DT_VCENTER)) {
    top = rect.top + (static_cast<int64_t>(rect.Height()) - lineHeight) / 2;
  } else if (single && (format & DT_BOTTOM)) {
    top = static_cast<int64_t>(rect.bottom) - lineHeight;
  }

  ClippedCanvas clipped(canvas, rect);
  const bool clipToRect = !(format & DT_NOCLIP);
  XTextCanvas& out = clipToRect ? clipped : canvas;
  const bool underline = font.GetLogFont().lfUnderline != 0;
  int64_t y = top;
  for (const ZTextLine& line : lines) {
    int64_t x = rect.left;
    if (format & DT_CENTER) {
      // A line wider than the rectangle starts left of it: 140 in 100 gives -20, so it sticks out
      // equally on both sides.
      x = rect.left + (static_cast<int64_t>(rect.Width()) - line.width) / 2;
    } else if (format & DT_RIGHT) {
      x = static_cast<int64_t>(rect.right) - line.width;
    }
    const int64_t baseline = y + metrics.ascent;
    int64_t pen = 0;
    for (int32_t i = 0; i < line.length; ++i) {
      const char ch = text[line.start + i];
      const auto code = static_cast<uint8_t>(ch);
      // A glyph the clip hides is not rendered at all.
      const bool shown = !clipToRect || InkTouches(font.GetInkBox(code), x + pen, baseline, rect);
      if (shown && !(ch == '\t' && expandTabs)) {
        const ZGlyph& glyph = font.GetGlyph(code);
        if (glyph.rows > 0) PaintGlyph(out, glyph, x + pen + glyph.left, baseline - glyph.top);
      }
      // The pen moves on for hidden glyphs and tabs too, so the clip never shifts the characters
      // that follow.
      pen += Advance(font, ch, pen, expandTabs);
    }
    if (underline && line.width > 0) {
      for (int32_t k = 0; k < font.GetUnderlineThickness(); ++k)
        out.FillSpan(Clamp32(baseline + font.GetUnderlineOffset() + k), Clamp32(x), Clamp32(x + line.width));
    }
    y += lineHeight;
  }
  // Measures from the rectangle's top to the line's bottom: a 16 pixel line centred in 40 starts
  // at 12 and gives 28. Otherwise the result is the height of all lines, including those that fall
  // outside the rectangle.
  if (single && (format & (DT_VCENTER | DT_BOTTOM))) return Clamp32(top - rect.top + lineHeight);
  return Clamp32(static_cast<int64_t>(lines.size()) * lineHeight);
}
