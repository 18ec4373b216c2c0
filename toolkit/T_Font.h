#pragma once
// The text engine's font: every text is measured and drawn through one. A
// font is a light object (settings, a pen, colour maps) over shared font
// data. This base holds what both kinds share: the run frame for tabs,
// embedded objects and counted colour maps, measuring, hit testing and the
// widest line; the kinds give the glyphs.

#include <cstdint>
#include <memory>

#include "framework/core/XGeometry.h"
#include "framework/graphics/XColor.h"
#include "toolkit/T_TabLayout.h"

class T_EmbedObj;
class T_EmbedRef;
class T_FontColorMap;
class T_FontData;
class T_Text;
class XPixelMap;

// What MeasureRun gives: largest height above the baseline, largest depth
// below it, width and height.
struct T_FontMetrics {
  int32_t ascent = 0;
  int32_t descent = 0;
  int32_t width = 0;
  int32_t height = 0;
};

class T_Font {
 public:
  static constexpr uint8_t kTab = 9;
  static constexpr int16_t kUnderlineOffset = 2;
  // Run widths are held within this, so a caller may add a position to one.
  static constexpr int32_t kMaxRunWidth = INT32_MAX / 4;

  virtual ~T_Font();
  T_Font(const T_Font&) = delete;
  T_Font& operator=(const T_Font&) = delete;

  // Becomes a copy of the other font (its saved map is not copied).
  virtual void Assign(const T_Font& other);
  virtual T_Font* Clone() const = 0;

  // A hook for justified lines; nothing in either kind.
  virtual void DrawJustifiedRun(XPixelMap& map, int32_t x, int32_t y, T_Text& text, int32_t line,
                                int32_t visibleLength, int32_t spanWidth, const XRect* clip,
                                const T_TabEntries* tabs) {}
  virtual void DrawRun(XPixelMap& map, int32_t x, int32_t y, T_Text& text, int32_t& start, int32_t count,
                       const XRect* clip, const T_TabEntries* tabs) = 0;
  void DrawText(XPixelMap& map, int32_t x, int32_t y, T_Text& text, const XRect* clip,
                const T_TabEntries* tabs);
  // A colour index of -1 means the font's own.
  virtual void DrawUnderline(XPixelMap& map, int32_t x, int32_t y, T_Text& text, int32_t& start,
                             int32_t count, const XRect* clip, int32_t unused, int32_t colorIndex) = 0;
  void DrawTextUnderline(XPixelMap& map, int32_t x, int32_t y, T_Text& text, const XRect* clip,
                         int32_t colorIndex);
  // The tab entries of the run being drawn that no tab has used yet, so
  // a font taking over mid-run goes on with the line's stops. False when
  // the run has none left.
  bool GetRemainingRunTabs(T_TabEntries& rest) const;

  virtual int16_t GetGlyphHeight(uint8_t ch) const = 0;
  virtual int16_t GetCharWidth(uint8_t ch) const = 0;
  virtual XSize GetGlyphSize(uint8_t ch) const = 0;
  virtual int16_t GetGlyphDescent(uint8_t ch) const = 0;
  // The character's width and its step (what the pen moves).
  virtual void GetCharAdvance(uint8_t ch, int16_t& width, int16_t& step) const = 0;
  virtual int16_t GetPointSize() const = 0;
  virtual int16_t GetAscent() const = 0;
  virtual int16_t GetLineHeight() const = 0;
  virtual int16_t GetDescent() const = 0;
  virtual int16_t GetBaseline() const = 0;

  virtual void MeasureRun(T_Text& text, int32_t start, int32_t count, T_FontMetrics& metrics,
                          const T_TabEntries* tabs);
  void MeasureText(T_Text& text, T_FontMetrics& metrics, const T_TabEntries* tabs);
  int32_t GetRunWidth(T_Text& text, int32_t start, int32_t count, const T_TabEntries* tabs);
  int32_t GetTextWidth(T_Text& text, const T_TabEntries* tabs);
  // The widest line plus the spacing; 0 for an empty text.
  int32_t GetWidestLine(T_Text& text, const T_TabEntries* tabs);
  XSize GetRunSize(T_Text& text, int32_t start, int32_t count, const T_TabEntries* tabs);
  XSize GetTextSize(T_Text& text, const T_TabEntries* tabs);
  virtual int32_t GetKerning(uint8_t first, uint8_t second) const { return 0; }
  virtual int32_t GetKerningPixels(uint8_t first, uint8_t second) const { return GetKerning(first, second); }

  // The character boundary of the run (0 to count) nearest to x, x taken
  // from the run's left edge.
  int32_t FindCharAtX(T_Text& text, int32_t start, int32_t count, int32_t& x, const T_TabEntries* tabs);

  const XColor& GetColor() const { return m_color; }
  virtual int16_t GetColorIndex() const;
  virtual void SetColor(const XColor& color, int16_t depth) = 0;
  virtual void SetColorIndex(int16_t index);
  virtual int16_t GetLineColorIndex() const = 0;
  virtual void SetLineColorIndex(int16_t index) = 0;
  virtual bool HasGlyph(uint8_t ch) const = 0;

  // Draws the object of the reference at the pen; the index is the
  // object's place in the text and count the characters from there on.
  virtual void DrawEmbeddedObject(XPixelMap& map, T_EmbedRef& ref, T_Text& text, int32_t& index,
                                  int32_t count, const XRect* clip);
  // One character at the pen; nothing here.
  virtual void DrawChar(XPixelMap& map, uint8_t ch, const XRect* clip) {}

  T_FontData* GetFontData() const { return m_fontData; }
  int16_t GetLineGap() const { return m_lineGap; }
  void SetLineGap(int16_t gap) { m_lineGap = gap; }
  int16_t GetCharSpacing() const { return m_charSpacing; }
  void SetCharSpacing(int16_t spacing) { m_charSpacing = spacing; }
  int16_t GetUnderlineOffset() const { return m_underlineOffset; }
  XPoint GetPen() const { return {m_penX, m_penY}; }
  T_FontColorMap* GetColorMap() const { return m_colorMap.get(); }
  T_FontColorMap* GetSavedColorMap() const { return m_savedColorMap.get(); }
  // Puts a map in force (none: no mapping); the font shares it.
  void SetColorMap(std::shared_ptr<T_FontColorMap> map) { m_colorMap = std::move(map); }

 protected:
  // The data of the id (or name) found and shared when it exists; else
  // none, and the kind makes its own.
  T_Font(int32_t resourceID, int16_t spacing, bool create);
  T_Font(const T_Text& name, int16_t spacing, bool create);
  T_Font();

  // The characters of the run that lie inside the text; a negative count
  // runs to the end.
  static int32_t RunLength(const T_Text& text, int32_t start, int32_t count);
  // Takes over the creator's reference on new data.
  void AdoptFontData(T_FontData* data) { m_fontData = data; }
  // The kinds' part of a run: one glyph at the pen (moving it), the
  // advance of a tab without entries, and a character's measures.
  virtual void DrawGlyph(XPixelMap& map, uint8_t ch, const XRect* clip, int32_t count) = 0;
  virtual int16_t GetPlainTabAdvance(T_Text& text) const = 0;
  virtual void MeasureChar(uint8_t ch, uint8_t previous, T_FontMetrics& metrics) const = 0;
  // Adds an embedded object's measures to a run's; an object with width
  // leaves the spacing trailing.
  void MeasureObject(T_EmbedObj& object, T_Text& text, T_FontMetrics& metrics, int32_t& trailing);
  // The height of the run's measures; ascent + descent + 1 here.
  virtual int32_t RunHeight(const T_FontMetrics& metrics) const;

  // The loop both kinds draw a run with. Stops early when an embedded
  // object drew the rest of the run itself (a font change).
  void DrawRunFrame(XPixelMap& map, int32_t x, int32_t y, T_Text& text, int32_t start, int32_t count,
                    const XRect* clip, const T_TabEntries* tabs);
  void DrawTabFill(XPixelMap& map, const T_TabEntry& entry, const XRect* clip);
  // Counts one character off a counted map; after an object the saved
  // map is released as well when it ran out.
  void CountColorChar(bool afterObject);
  // A one-pixel line of length pixels from x on the underline row.
  void DrawUnderlineSpan(XPixelMap& map, int32_t x, int32_t length, uint8_t color, const XRect* clip);
  // What the pen moves over the character at index (kerned with the one
  // before unless it is the run's first).
  int32_t GetCharStep(T_Text& text, int32_t index, bool first, int32_t& tabIndex, const T_TabEntries* tabs);

  int16_t m_lineGap = 0;
  int16_t m_charSpacing = 0;
  int16_t m_underlineOffset = kUnderlineOffset;
  int16_t m_penY = 0;
  int16_t m_penX = 0;
  // The character drawn last in the run (a tab, or 0 after an object);
  // kerning kinds pair it with the next.
  uint8_t m_previousChar = 0;
  // The run being drawn's tab entries and the next one to use.
  const T_TabEntries* m_runTabs = nullptr;
  int32_t m_runTabIndex = 0;
  T_FontData* m_fontData = nullptr;
  XColor m_color = XColor::kBlack;
  std::shared_ptr<T_FontColorMap> m_colorMap;
  std::shared_ptr<T_FontColorMap> m_savedColorMap;
};
