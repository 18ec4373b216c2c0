#pragma once
// A box of formatted text drawn into the picture of its own sprite, so the
// box is an animation like any sticker. This part breaks the text into
// lines that fit the text area (beside the box's floating objects), places
// them by the alignment byte and runs the vertical positioning pass;
// drawing, tracking and scrolling hook in through the virtual operations.

#include <cstdint>
#include <memory>
#include <vector>

#include "framework/core/XArray.h"
#include "framework/core/XGeometry.h"
#include "toolkit/T_EmbedRef.h"
#include "toolkit/T_Font.h"
#include "toolkit/T_SpriteAnimation.h"
#include "toolkit/T_SpriteData.h"
#include "toolkit/T_TabLayout.h"
#include "toolkit/T_Text.h"
#include "toolkit/T_TextOwner.h"

class T_TextBox;
class T_SpriteAnimation;

// Rings of the colour inside the rectangle, in the holder's locked picture.
void DrawFrameRings(T_SpriteAnimation& holder, const XRect& rect, int16_t color, int16_t thickness,
                    const XRect* clip);

// One laid-out line; made and dropped only by its box.
struct T_LayoutLine {
  int32_t start = 0;
  int32_t length = 0;
  int32_t visibleLength = 0;
  int32_t baseline = 0;
  int16_t x = 0;
  int16_t leftInset = 0;
  int16_t rightInset = 0;
  XRect bounds;
  int32_t ascent = 0;
  int32_t descent = 0;
  int32_t width = 0;
  int32_t height = 0;
  XRect shownBounds;
  int16_t gapWidth = 0;
  int16_t lastGapWidth = 0;
  int32_t shift = 0;
  // A clone of the running font at the line's start when its data differs
  // from the box font's; none otherwise.
  std::unique_ptr<T_Font> startFont;
  std::unique_ptr<T_TabEntries> tabEntries;
};

// The picture maker of a box: the box's size and content once it has a
// box, else a blank picture of the rectangle.
class T_BoxPixMapCreator : public T_PixMapCreator {
 public:
  explicit T_BoxPixMapCreator(const XRect& rect) : m_rect(rect) {}
  XPixelMap* CreatePixMap() override;
  void Fill(XPixelMap& map) override;
  void SetBox(T_TextBox* box) { m_box = box; }
  T_TextBox* GetBox() const { return m_box; }

 private:
  T_TextBox* m_box = nullptr;
  XRect m_rect;
};

class T_TextBox : public T_SpriteAnimation, public T_TextOwner {
 public:
  // Alignment bits: horizontal, then vertical; the first set bit of each
  // group wins.
  static constexpr uint8_t kLeft = 0x01;
  static constexpr uint8_t kRight = 0x02;
  static constexpr uint8_t kCentre = 0x04;
  static constexpr uint8_t kJustified = 0x08;
  static constexpr uint8_t kTop = 0x10;
  static constexpr uint8_t kBottom = 0x20;
  static constexpr uint8_t kMiddle = 0x40;
  static constexpr uint8_t kSpread = 0x80;
  static constexpr int16_t kAutoLeading = 999;
  // The narrowest run of free columns a line takes beside floating objects.
  static constexpr int32_t kMinFreeRun = 7;
  // Empty bands in a row after which the floating objects are ignored, so
  // a layout always ends.
  static constexpr int32_t kMaxEmptyBands = 256;
  // Baselines are kept within this, far below any text's last line.
  static constexpr int32_t kMaxBaseline = INT32_MAX / 4;

  // Not laid out: the owner calls Compose. The font is cloned.
  T_TextBox(const XRect& frame, const T_Text& text, const T_Font& font, uint8_t alignment,
            const XRect* margins = nullptr);
  ~T_TextBox() override;
  T_TextBox(const T_TextBox&) = delete;
  T_TextBox& operator=(const T_TextBox&) = delete;

  // Deletes every live box, then the list.
  static void DeleteAllBoxes();
  static int32_t CountLiveBoxes();

  void MoveTo(XPoint p) override;

  virtual void Compose();
  virtual bool AcceptsChar(uint8_t ch) { return true; }
  virtual void Recompose(int32_t ignored, bool updatePane);
  // Draws the picture again after the memory manager dropped it; the text
  // is as it was.
  virtual void RedrawPicture() { Recompose(0, false); }
  virtual void SetFrame(XRect rect);
  virtual T_Text& GetText() { return m_text; }
  virtual bool IsWordBreak(uint8_t ch) const;
  // The line breaker; the height is not used.
  virtual void LayoutLines(int16_t height, int16_t width);
  using T_SpriteAnimation::SetSize;
  virtual void SetSize(int16_t height, int16_t width);
  virtual int16_t GetFreeSpaceBelow();
  // The positioning pass, drawing each shown line when asked.
  virtual void DrawLines(bool clipToText, const XRect* clip, bool draw);
  // What the positioning pass works from for a top line (cut as the pass
  // cuts it), and the shift it gives line k; scrolling asks these without
  // running the pass.
  struct Placement {
    int32_t topLine = 0;
    int32_t offset = 0;
    int32_t free = 0;
  };
  Placement PlacementFor(int32_t topLine);
  int32_t ShiftFor(const Placement& placement, int32_t k) const;

  void SetMargins(const XRect& margins);
  void ComputeTextArea();
  void EnsureFrameNotEmpty();
  void ApplyAlignmentDefaults();
  // True when the stored byte changed; no new layout.
  bool SetAlignment(uint8_t alignment);
  // Nothing for none or a font of the same data; a font replaced during a
  // pass stays alive until the pass ends.
  void SetFont(const T_Font* font, bool relayout);
  int32_t GetLineCount() const { return int32_t(m_lines.size()); }
  XArray<T_TabStop>& GetTabStops() override;

  // [left, right) in text-area coordinates, or false when the band beside
  // the floating objects has no run wide enough.
  bool FindFreeSpan(int32_t baseline, int32_t ascent, int32_t descent, int32_t extraDepth, int32_t& left,
                    int32_t& right);
  void PlaceLines();

  const T_LayoutLine& GetLine(int32_t index) const { return *m_lines[size_t(index)]; }
  // Placed at a point of the box; owned with their objects.
  std::vector<std::unique_ptr<T_EmbedRef>>& GetFloatingObjects() { return m_floatingObjects; }
  T_Font* GetFont() const { return m_font.get(); }
  T_Font* GetBaseFont() const { return m_baseFont.get(); }
  const XRect& GetFrame() const { return m_frame; }
  const XRect& GetTextArea() const { return m_textArea; }
  const XRect& GetMargins() const { return m_margins; }
  uint8_t GetAlignment() const { return m_alignment; }
  bool IsComposed() const { return m_composed; }
  int16_t GetLeading() const { return m_leading; }
  void SetLeading(int16_t leading) { m_leading = leading; }
  int16_t GetFirstLineOffset() const { return m_firstLineOffset; }
  void SetFirstLineOffset(int16_t offset) { m_firstLineOffset = offset; }
  int32_t GetTopLine() const { return m_topLine; }
  void SetTopLineValue(int32_t line) { m_topLine = line; }
  int16_t GetDefaultTabInterval() const { return m_defaultTabInterval; }
  void SetDefaultTabInterval(int16_t interval) { m_defaultTabInterval = interval; }
  bool IsCentredPosition() const { return m_centredPosition; }
  void SetCentredPosition(bool on) { m_centredPosition = on; }
  bool IsMouseEnabled() const { return m_mouseEnabled; }
  void SetMouseEnabled(bool on) { m_mouseEnabled = on; }
  T_BoxPixMapCreator* GetCreator() const { return m_creator; }

  // --- Drawing into the box's picture and mouse handling (T_TextBoxDraw.cpp).
  using EmbedList = std::vector<std::unique_ptr<T_EmbedRef>>;
  // Object kinds to draw: every object, the animations, or a keyword.
  static constexpr uint32_t kAllObjects = 0x616C6C20;   // 'all '
  static constexpr uint32_t kAnimObjects = 0x616E696D;  // 'anim'

  // The whole picture: resized to the frame, background, frame, objects, lines.
  void DrawAll();
  void DrawObjectsAndLines(uint32_t kind, bool clipToText, const XRect* clip);
  void DrawLinesLocked(bool clipToText, const XRect* clip);
  void DrawObjects(uint32_t kind, EmbedList& list, const XRect* clip);
  // The text's objects (drawn by the font; passed only to move animations).
  void DrawTextObjects(uint32_t kind, const XRect* clip);
  // Throws CResourceException for a background picture that is not there.
  void DrawBackground(const XRect* clip, bool fillUnderPicture);
  // Cuts the frame width to half the frame's sides first, and keeps it so.
  void DrawFrame(const XRect* clip);
  virtual bool AddFloatingObject(const T_EmbedRef& source, XPoint point, int32_t position, uint8_t active,
                                 int32_t ignored);
  void SetVisible(bool on) override;
  void SetLayer(int32_t layer) override;
  // Virtual: an editable box brings its caret along.
  virtual void Resort();
  bool HandleMouseDown(const XEvent& event) override;
  bool OfferClickToObjects(const XEvent& event);
  // True when a link's span holds the index and its tracker was started.
  virtual bool StartLinkAt(int32_t index);

  // --- Scrolling and queries (T_TextBoxScroll.cpp).
  bool IsLineVisible(int32_t line);
  // Whether line k would be visible with that top line; nothing is moved.
  bool IsLineVisibleAt(int32_t k, int32_t topLine);
  int32_t LastVisibleLine();
  int32_t ScrollAheadLimit(int32_t count);
  virtual bool ShowLine(int32_t line);
  virtual bool ScrollBy(int32_t delta, bool redraw);
  virtual void PageUp();
  virtual void PageDown();
  virtual bool ScrollToTop();
  virtual bool ScrollToEnd();
  virtual bool SetTopLine(int32_t line, bool redraw);
  // The character boundary under a box point; onText when on a line.
  int32_t CharIndexAt(XPoint point, bool& onText);
  // Direction 1 backward, 2 forward; false (index -1) between two breaks.
  bool FindWordEdge(int32_t position, int32_t& index, int32_t direction);
  bool GetWordBounds(int32_t position, int32_t& start, int32_t& count);
  // Whether the text's lines would fit the text area; the box's own text
  // is laid out again afterwards.
  virtual bool FitsText(const T_Text& text);
  int32_t GetLastHitChar() const { return m_lastHitChar; }
  int32_t GetLastHitLine() const { return m_lastHitLine; }
  uint8_t GetBackgroundColor() const { return m_backgroundColor; }
  void SetBackgroundColor(uint8_t color) { m_backgroundColor = color; }
  int32_t GetBackgroundPicture() const { return m_backgroundPicture; }
  void SetBackgroundPicture(int32_t id) { m_backgroundPicture = id; }
  int16_t GetFrameColor() const { return m_frameColor; }
  void SetFrameColor(int16_t color) { m_frameColor = color; }
  int16_t GetFrameWidth() const { return m_frameWidth; }
  void SetFrameWidth(int16_t width) { m_frameWidth = width; }

 protected:
  // Background, objects and lines into the picture.
  virtual void DrawEverything() { DrawAll(); }
  // One shown line; its shift says how far the pass moved it down. A
  // line wholly off the picture is skipped (the pen is 16-bit, so a line
  // far below would wrap into view), unless its objects must be placed.
  virtual void DrawLine(const T_LayoutLine& line, const XRect* clip);
  bool HoldsObject(const T_LayoutLine& line) const;
  // Brings the embedded animations to the box's new place.
  virtual void MoveEmbeddedAnimations();
  // Makes the link's tracker current; the pane tree begins it and deletes
  // it after the mouse-up.
  virtual void MakeLinkTracker(T_EmbedRef& link);
  void SetComposed(bool on) { m_composed = on; }
  XRect& TextAreaRef() { return m_textArea; }
  // The clip the line drawing uses; none when it is the whole picture.
  const XRect* LineClip(bool clipToText, const XRect* clip, XRect& storage) const;

  bool m_active = false;
  bool m_caretWanted = true;
  T_Text m_workText;
  bool m_autoScroll = true;
  uint8_t m_backgroundColor = 0;
  int16_t m_frameColor = 0;
  int16_t m_frameWidth = 0;
  int32_t m_lastHitChar = 0;
  int32_t m_lastHitLine = 1;
  int32_t m_backgroundPicture = -1;

 private:
  struct LineState;
  // Starts a pass: the running font is the box's, the saved one a clone.
  void BeginPass();
  // Ends it: the saved font is the box's again.
  void EndPass();
  void StartLine(LineState& s, int32_t index);
  void MakeLine(LineState& s, int32_t length, int32_t visibleLength, int32_t width);
  // False when the character overflowed the line (s.next is then set).
  bool LayoutChar(LineState& s, int32_t i);
  void MeasureObject(LineState& s, int32_t i);
  // Raises the line's baseline, ascent and descent to the running font's.
  void TakeFontMetrics(LineState& s);
  void BreakLine(LineState& s, uint8_t ch);
  void EndOfText(LineState& s);
  bool IsShownLineVisible(const XRect& shownBounds);
  bool BandMeetsObject(const T_EmbedRef& ref, const XRect& band, XRect& hit);

  std::unique_ptr<XArray<T_TabStop>> m_tabStops;
  std::vector<std::unique_ptr<T_LayoutLine>> m_lines;
  std::vector<std::unique_ptr<T_EmbedRef>> m_floatingObjects;
  T_Text m_text;
  XRect m_frame;
  XRect m_textArea;
  XRect m_margins;
  bool m_composed = false;
  std::unique_ptr<T_Font> m_font;
  std::unique_ptr<T_Font> m_baseFont;
  // Fonts replaced while a pass runs (something may still be using them).
  std::vector<std::unique_ptr<T_Font>> m_retiredFonts;
  bool m_mouseEnabled = true;
  int16_t m_leading = kAutoLeading;
  int16_t m_firstLineOffset = 0;
  uint8_t m_alignment;
  int32_t m_topLine = 0;
  int16_t m_defaultTabInterval = 20;
  bool m_centredPosition = false;
  std::vector<uint8_t> m_coverage;
  T_BoxPixMapCreator* m_creator;
};
