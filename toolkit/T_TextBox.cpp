/*
 * Breaks a box's text into lines, places them by the alignment and draws them. Compose settles the
 * frame and the text area, then LayoutLines walks the characters: StartLine opens a line,
 * LayoutChar adds one character, and MakeLine stores the line when it is full, at a return or at
 * the end of the text. PlaceLines sets the horizontal places, and DrawLines adds the vertical
 * shift that alignment and scrolling ask for. Layout and drawing each run between BeginPass and
 * EndPass, because objects in the text may replace the font and the box must get its own back.
 */
#include "toolkit/T_TextBox.h"

#include <algorithm>

#include "framework/graphics/XAnimationLayer.h"
#include "framework/graphics/XPixelMap.h"
#include "framework/layerpane/XLayerPane.h"
#include "toolkit/T_EmbedObj.h"
#include "toolkit/T_HyperLinkTracker.h"
#include "toolkit/T_LayerPane.h"

namespace {
constexpr uint8_t kReturn = 13;
constexpr uint8_t kSpace = 32;
constexpr uint8_t kTab = 9;

// Made by the first box and deleted by DeleteAllBoxes; in between, boxes enter and leave it in
// their constructor and destructor.
std::vector<T_TextBox*>* gLiveBoxes = nullptr;

// Built at the first call, so it does not depend on the order in which static objects are set up.
const T_Text& WordBreaks() {
  static const T_Text breaks(" ,.\t\r!");
  return breaks;
}

bool IsBlank(uint8_t ch) {
  return ch == kSpace || ch == kTab;
}
}  // namespace

XPixelMap* T_BoxPixMapCreator::CreatePixMap() {
  const XSize size = m_box ? m_box->GetFrame().Size() : m_rect.Size();
  // At least one pixel each way, so an empty frame still yields a map.
  return new XPixelMap(XSize(std::max(size.width, 1), std::max(size.height, 1)));
}

void T_BoxPixMapCreator::Fill(XPixelMap& map) {
  // Once the box has gone there is nothing to draw, and the map stays as it is.
  if (m_box) m_box->RedrawPicture();
}

// What the line breaker keeps for the line it is filling and carries over
// from the line before.
struct T_TextBox::LineState {
  // Carried from line to line.
  int32_t prevBaseline = 0;
  int32_t prevDrop = 0;
  int32_t prevDescent = 0;
  // Added above the line being filled; it comes from the line before and may grow while this one
  // is filled.
  int32_t currentLeading = 0;
  const T_Font* lastFont = nullptr;
  // Counts consecutive lines without characters that were made because floating objects left no
  // room.
  int32_t emptyBands = 0;
  int32_t lastEmptyBaseline = 0;
  bool ignoreObjects = false;
  // Of the line being filled.
  int32_t lineStart = 0;
  // Measured from the left end of the free span, not from the text area.
  int32_t pen = 0;
  // Characters taken so far, the current one included.
  int32_t count = 0;
  // The count up to the last character that is neither a space nor a 0 byte; a tab does count.
  int32_t visibleCount = 0;
  int32_t visibleEnd = 0;
  int32_t blankCount = 0;
  // The pen before the last space's own step, so a space at the break adds no width; for a tab,
  // the pen after it.
  int32_t blankEnd = 0;
  bool breakFound = false;
  int32_t breakPoint = 0;
  int32_t breakVisibleCount = 0;
  int32_t lineLeading = 0;
  // The previous baseline, moved down where an object hung below that line's descent.
  int32_t base = 0;
  int32_t baseline = 0;
  int32_t ascent = 0;
  int32_t descent = 0;
  int32_t drop = 0;
  // How far the last character's step exceeds its width; this empty part may stick out past the
  // span.
  int32_t trailing = 0;
  bool hasSpan = true;
  int32_t spanLeft = 0;
  int32_t spanRight = 0;
  int32_t tabIndex = 0;
  std::unique_ptr<T_TabLayout> tabs;
  // Null when the line starts in the box's own font.
  std::unique_ptr<T_Font> startFont;
  // The running font's size, ascent and descent, asked once per font.
  const T_Font* metricsFont = nullptr;
  int32_t size = 0;
  int32_t fontAscent = 0;
  int32_t fontDescent = 0;
  // Where the next line starts once this one closed.
  int32_t next = 0;
};

T_TextBox::T_TextBox(const XRect& frame, const T_Text& text, const T_Font& font, uint8_t alignment,
                     const XRect* margins)
    : T_SpriteAnimation(frame.TopLeft(), -1, new T_BoxPixMapCreator(frame), false, kDragAlways),
      m_text(text),
      m_frame(frame),
      m_font(font.Clone()),
      m_alignment(alignment) {
  // The cast holds because the initialiser above passed in a T_BoxPixMapCreator.
  m_creator = static_cast<T_BoxPixMapCreator*>(GetSpriteData()->GetCreator());
  m_creator->SetBox(this);
  m_text.SetOwner(this);
  if (margins) SetMargins(*margins);
  if (!gLiveBoxes) gLiveBoxes = new std::vector<T_TextBox*>;
  gLiveBoxes->push_back(this);
  T_LayerPane::AddTeardown(&T_TextBox::DeleteAllBoxes);
}

T_TextBox::~T_TextBox() {
  m_lines.clear();
  m_floatingObjects.clear();
  m_tabStops.reset();
  // The base class is destroyed after this body, so the creator must not reach back into a box
  // that is half gone.
  m_creator->SetBox(nullptr);
  if (gLiveBoxes) std::erase(*gLiveBoxes, this);
}

void T_TextBox::DeleteAllBoxes() {
  if (!gLiveBoxes) return;
  while (!gLiveBoxes->empty()) delete gLiveBoxes->back();
  delete gLiveBoxes;
  gLiveBoxes = nullptr;
}

int32_t T_TextBox::CountLiveBoxes() {
  return gLiveBoxes ? int32_t(gLiveBoxes->size()) : 0;
}

void T_TextBox::MoveTo(XPoint p) {
  if (p == m_frame.TopLeft()) return;
  // Here p names the centre: 50 in a frame 21 wide gives a left edge of 40.
  if (m_centredPosition) p = p - XPoint(m_frame.Width() >> 1, m_frame.Height() >> 1);
  // Compared as corners: the centre of a frame of odd size (right less
  // half the size) lies a pixel past its corner plus half the size, so
  // comparing centres would drop a one-pixel move.
  if (p == m_frame.TopLeft()) return;
  T_SpriteAnimation::MoveTo(p);
  m_frame.MoveTo(p);
  MoveEmbeddedAnimations();
}

void T_TextBox::Compose() {
  m_composed = true;
  // Runs before the text area is derived from the frame, so the area starts from at least one
  // pixel each way.
  EnsureFrameNotEmpty();
  ComputeTextArea();
  ApplyAlignmentDefaults();
  LayoutLines(int16_t(m_textArea.Height()), int16_t(m_textArea.Width()));
  DrawEverything();
  Invalidate(false);
}

// Breaks the lines anew within the present text area, which it does not compute again. It
// invalidates before and after, so the places of both the old and the new drawing are repainted.
void T_TextBox::Recompose(int32_t, bool updatePane) {
  Invalidate(false);
  LayoutLines(int16_t(m_textArea.Height()), int16_t(m_textArea.Width()));
  DrawEverything();
  Invalidate(false);
  if (!updatePane) return;
  if (XLayerPane* pane = GetLayerPane(GetContainer())) pane->Update();
}

void T_TextBox::SetFrame(XRect rect) {
  rect.Normalize();
  T_SpriteAnimation::MoveTo(rect.TopLeft());
  Invalidate(false);
  m_frame = rect;
  ComputeTextArea();
}

// Changes the frame alone: the text area and the lines keep their old size until they are computed
// again.
void T_TextBox::SetSize(int16_t height, int16_t width) {
  m_frame.right = m_frame.left + width;
  m_frame.bottom = m_frame.top + height;
}

bool T_TextBox::IsWordBreak(uint8_t ch) const {
  const T_Text& breaks = WordBreaks();
  for (int32_t i = 0; i < breaks.GetLength(); ++i)
    if (breaks.GetChar(i) == ch) return true;
  return false;
}

void T_TextBox::SetMargins(const XRect& margins) {
  // The sign of a margin is dropped, so -5 insets by 5. The text area follows at the next
  // ComputeTextArea.
  m_margins =
      XRect(std::abs(margins.left), std::abs(margins.top), std::abs(margins.right), std::abs(margins.bottom));
}

// The area is relative to the frame's corner: 100 wide with margins of 10 and 20 gives 10 to 80.
void T_TextBox::ComputeTextArea() {
  XRect area(m_margins.left, m_margins.top, m_frame.Width() - m_margins.right,
             m_frame.Height() - m_margins.bottom);
  area.left = std::max(area.left, 0);
  area.top = std::max(area.top, 0);
  if (area.Width() > m_frame.Width() - area.left) area.right = m_frame.Width();
  if (area.Height() > m_frame.Height() - area.top) area.bottom = m_frame.Height();
  area.Normalize();
  m_textArea = area;
}

void T_TextBox::EnsureFrameNotEmpty() {
  if (m_frame.right <= m_frame.left) m_frame.right = m_frame.left + 1;
  if (m_frame.bottom <= m_frame.top) m_frame.bottom = m_frame.top + 1;
}

void T_TextBox::ApplyAlignmentDefaults() {
  // The low four bits hold the horizontal alignment and the high four the vertical; either half
  // gets its default when it is empty.
  if (!(m_alignment & 0x0F)) m_alignment |= kLeft;
  if (!(m_alignment & 0xF0)) m_alignment |= kTop;
}

// Returns whether the value changed after the defaults were filled in; the lines are not placed
// again here.
bool T_TextBox::SetAlignment(uint8_t alignment) {
  const uint8_t old = m_alignment;
  m_alignment = alignment;
  ApplyAlignmentDefaults();
  return m_alignment != old;
}

void T_TextBox::SetFont(const T_Font* font, bool relayout) {
  if (!font || font->GetFontData() == m_font->GetFontData()) return;
  std::unique_ptr<T_Font> old = std::move(m_font);
  m_font.reset(font->Clone());
  // A pass may be drawing with the old font right now.
  if (m_baseFont) m_retiredFonts.push_back(std::move(old));
  if (relayout) Recompose(0, false);
}

void T_TextBox::MakeLinkTracker(T_EmbedRef& link) {
  new T_HyperLinkTracker(this, link);
}

XArray<T_TabStop>& T_TextBox::GetTabStops() {
  if (!m_tabStops) {
    m_tabStops = std::make_unique<XArray<T_TabStop>>();
    m_tabStops->SetGrowBy(4);
  }
  return *m_tabStops;
}

// Sets a copy of the box's font aside, while m_font becomes the running font that objects may
// replace.
void T_TextBox::BeginPass() {
  m_baseFont.reset(m_font->Clone());
}

void T_TextBox::EndPass() {
  // Moving the pointer also empties m_baseFont, which marks the pass as over. The running font is
  // destroyed here, so no pointer to it may outlive the pass.
  m_font = std::move(m_baseFont);
  m_retiredFonts.clear();
}

void T_TextBox::LayoutLines(int16_t, int16_t width) {
  if (m_textArea.right == 0) m_textArea.right = width;
  BeginPass();
  LineState s;
  s.currentLeading = m_font->GetLineGap();
  s.lastFont = m_font.get();
  // Takes away the leading and the point size that StartLine adds, so the first baseline lies the
  // font's ascent below the top. With top 10, gap 2, size 12 and ascent 9 this gives 5, and 5 + 2
  // + 12 is 19.
  s.prevBaseline =
      m_textArea.top - s.currentLeading - m_font->GetPointSize() + m_font->GetAscent() + m_firstLineOffset;
  m_lines.clear();
  const int32_t length = m_text.GetLength();
  for (int32_t i = 0; length > 0;) {
    StartLine(s, i);
    bool closed = false;
    for (; i < length && !closed; ++i) closed = !LayoutChar(s, i);
    // A closed line goes on with the next; at the end of the text that
    // next line is the empty one after a return or a break.
    if (closed) {
      // This may lie before i: the characters after the break point are then measured again on the
      // new line.
      i = s.next;
      continue;
    }
    EndOfText(s);
    break;
  }
  EndPass();
  PlaceLines();
}

void T_TextBox::StartLine(LineState& s, int32_t index) {
  const T_Font& r = *m_font;
  s.lineStart = index;
  s.metricsFont = nullptr;
  s.pen = s.count = s.visibleCount = s.visibleEnd = s.blankCount = s.blankEnd = 0;
  s.breakFound = false;
  s.breakVisibleCount = 0;
  s.trailing = 0;
  s.tabIndex = 0;
  s.lineLeading = r.GetLineGap();
  s.tabs = std::make_unique<T_TabLayout>(m_defaultTabInterval, m_textArea.left);
  s.base = s.prevBaseline;
  // A drop of 8 under a descent of 3 moves the line down by 5, so it clears the hanging object.
  if (s.prevDrop > s.prevDescent) s.base += s.prevDrop - s.prevDescent;
  s.descent = r.GetDescent();
  s.drop = 0;
  s.ascent = r.GetBaseline();
  s.baseline = s.base + s.currentLeading + r.GetPointSize();
  // A band that is no lower than the last empty one, or too many empty
  // bands in a row, would never end: such a band ignores the objects.
  // Once given up, the objects stay ignored for the rest of the pass.
  if (s.emptyBands > 0 && (s.baseline <= s.lastEmptyBaseline || s.emptyBands >= kMaxEmptyBands))
    s.ignoreObjects = true;
  s.spanLeft = 0;
  s.spanRight = m_textArea.Width();
  // Looked up once, with the height of the starting font; the span stays the same if larger fonts
  // or objects later lower the baseline.
  s.hasSpan = s.ignoreObjects || FindFreeSpan(s.baseline, s.ascent, s.descent, 0, s.spanLeft, s.spanRight);
  // A span of no width makes the first character that advances overflow, and BreakLine then tries
  // it on a lower band.
  if (!s.hasSpan) s.spanLeft = s.spanRight = 0;
  s.startFont.reset(r.GetFontData() != m_baseFont->GetFontData() ? r.Clone() : nullptr);
}

// Adds one character and returns true while the line goes on. On false the line has been stored
// and s.next says where the next one starts.
bool T_TextBox::LayoutChar(LineState& s, int32_t i) {
  const uint8_t ch = m_text.GetChar(i);
  if (m_leading == kAutoLeading && m_font.get() != s.lastFont) {
    s.lastFont = m_font.get();
    if (m_font->GetLineGap() > s.lineLeading) s.lineLeading = s.currentLeading = m_font->GetLineGap();
  }
  ++s.count;
  if (ch == kReturn) {
    // Gives a line that holds nothing but a return the height of the running font.
    TakeFontMetrics(s);
    MakeLine(s, s.count, s.visibleCount, s.pen);
    s.next = i + 1;
    return false;
  }
  if (IsBlank(ch)) {
    if (ch == kTab) {
      int32_t pen = s.pen;
      // The text aligned on the earlier tab has to be settled first, since the new tab starts
      // where it ends.
      if (s.tabs->IsPending()) s.tabs->EndTab(pen, true);
      s.tabs->NextTab(GetTabStops(), pen, s.tabIndex);
      s.pen = pen;
    }
    s.blankCount = s.count;
    s.blankEnd = s.pen;
    // A blank that opens the line is no break point.
    if (i != s.lineStart) {
      s.breakPoint = i;
      s.breakFound = true;
      s.breakVisibleCount = s.visibleCount;
    }
  }
  if (ch == T_Text::kObjectMark && m_text.GetObjects()) {
    MeasureObject(s, i);
  } else {
    const T_Font& r = *m_font;
    if (ch != kTab) {
      int16_t width = 0, step = 0;
      r.GetCharAdvance(ch, width, step);
      s.pen += step;
      // With a step of 9 and a width of 7, the last 2 pixels are empty and need not fit.
      s.trailing = std::max(step - width, 0);
      if (s.tabs->IsPending()) s.tabs->AddChar(step, s.pen, ch);
    } else {
      s.trailing = 0;
    }
    TakeFontMetrics(s);
  }
  const int32_t available = s.spanRight - s.spanLeft;
  if (s.pen - s.trailing > available) {
    BreakLine(s, ch);
    return false;
  }
  if (ch != kSpace && ch != 0) {
    s.visibleCount = s.count;
    s.visibleEnd = s.pen;
  }
  if (s.tabs->IsPending()) {
    // Uses a copy, so the running pen is not disturbed; not final, as more characters may join the
    // segment.
    int32_t pen = s.pen;
    s.tabs->EndTab(pen, false);
  }
  return true;
}

void T_TextBox::TakeFontMetrics(LineState& s) {
  // A font replaced during the pass stays alive until it ends, so its
  // address names it.
  if (s.metricsFont != m_font.get()) {
    s.metricsFont = m_font.get();
    s.size = m_font->GetPointSize();
    s.fontAscent = m_font->GetBaseline();
    s.fontDescent = m_font->GetDescent();
  }
  // The values only grow, so the tallest font on the line decides its height and baseline.
  s.baseline = std::max(s.baseline, s.base + s.currentLeading + s.size);
  s.ascent = std::max(s.ascent, s.fontAscent);
  s.descent = std::max(s.descent, s.fontDescent);
}

void T_TextBox::MeasureObject(LineState& s, int32_t i) {
  s.trailing = 0;
  T_EmbedRef* ref = m_text.FindObjectRef(i);
  if (!ref) return;
  T_EmbedObj* object = ref->GetObject();
  XSize size;
  // Measured with the font in force before the object is applied, which may replace it.
  object->GetSize(size, m_text, m_font.get());
  // The object may replace the box's font: read it again afterwards.
  const bool changed = object->ApplyToBox(m_text, i);
  const T_Font& r = *m_font;
  // An object that changes the font at the very start sets the line's start font, and the baseline
  // is taken afresh from that font instead of merely raised.
  if (changed && i == s.lineStart) {
    s.startFont.reset(r.Clone());
    if (r.GetLineGap() > s.lineLeading) s.lineLeading = s.currentLeading = r.GetLineGap();
    s.baseline = s.base + s.currentLeading + r.GetPointSize();
  }
  const int32_t gap = object->UsesXOffset() ? std::abs(int32_t(object->GetXOffset())) : 0;
  const int32_t shift = object->UsesYOffset() ? object->GetYOffset() : 0;
  const int32_t height = object->TakesHeight() ? size.height : 0;
  const int32_t width = object->TakesWidth() ? size.width : 0;
  s.pen += gap + width;
  if (s.tabs->IsPending()) s.tabs->AddChar(int16_t(width), s.pen, 0);
  // The offset moves the object down: 20 high with an offset of 4 leaves 16 above the baseline and
  // 4 below it as drop.
  const int32_t above = height - shift;
  s.baseline = std::max(s.baseline, s.base + s.currentLeading + above);
  s.ascent = std::max(s.ascent, above);
  s.drop = std::max(s.drop, shift);
}

void T_TextBox::BreakLine(LineState& s, uint8_t ch) {
  if (ch == kTab) s.tabs->UndoChar(s.pen);
  const int32_t visible = s.breakFound ? s.breakVisibleCount : 0;
  // Breaks after the last blank, which stays on the closed line. When "ab cd" overflows at 'd',
  // the line takes 3 characters, 2 of them visible, and the next starts at 'c'.
  if (s.breakFound) {
    MakeLine(s, s.blankCount, visible, s.blankEnd);
    s.next = s.breakPoint + 1;
  } else if (s.visibleCount > 0) {
    MakeLine(s, s.visibleCount, visible, s.visibleEnd);
    s.next = s.lineStart + s.visibleCount;
  } else if (!s.hasSpan) {
    // No room on this band: the character is tried one band lower.
    MakeLine(s, 0, 0, 0);
    s.next = s.lineStart;
  } else {
    // One character wider than the whole span still gets a line, or the layout would never move
    // on.
    MakeLine(s, 1, visible, s.pen);
    s.next = s.lineStart + 1;
  }
}

void T_TextBox::EndOfText(LineState& s) {
  // A last line of nothing but 0 bytes sits at the end of the text.
  if (std::max(s.blankCount, s.visibleCount) == 0) s.lineStart = m_text.GetLength();
  // Blanks at the end belong to the line's length, but its width stops before the last space.
  if (s.blankCount > s.visibleCount)
    MakeLine(s, s.blankCount, s.visibleCount, s.blankEnd);
  else
    MakeLine(s, s.visibleCount, s.visibleCount, s.visibleEnd);
}

// Moves the tab entries and the start font into the line, so it may run once per StartLine.
void T_TextBox::MakeLine(LineState& s, int32_t length, int32_t visibleLength, int32_t width) {
  auto line = std::make_unique<T_LayoutLine>();
  line->start = s.lineStart;
  line->length = length;
  line->visibleLength = visibleLength;
  line->width = width;
  // Bounded far beyond any real text, so the sums carried from line to
  // line cannot overflow.
  const int32_t baseline = std::clamp<int32_t>(s.baseline, -kMaxBaseline, kMaxBaseline);
  line->baseline = baseline;
  line->leftInset = int16_t(s.spanLeft);
  line->rightInset = int16_t(m_textArea.Width() - s.spanRight);
  line->tabEntries = s.tabs->TakeEntries();
  line->startFont = std::move(s.startFont);
  line->ascent = s.ascent;
  line->descent = std::max(s.drop, s.descent);
  line->height = line->ascent + line->descent + 1;
  m_lines.push_back(std::move(line));
  // Counts towards the limit at which StartLine gives up on the objects; a line with characters or
  // with room resets the count.
  if (length == 0 && !s.hasSpan) {
    ++s.emptyBands;
    s.lastEmptyBaseline = baseline;
  } else {
    s.emptyBands = 0;
  }
  s.currentLeading = m_leading == kAutoLeading ? s.lineLeading : m_leading;
  s.prevBaseline = baseline;
  s.prevDrop = s.drop;
  s.prevDescent = s.descent;
}

bool T_TextBox::BandMeetsObject(const T_EmbedRef& ref, const XRect& band, XRect& hit) {
  XSize size;
  ref.GetObject()->GetSize(size, m_text, m_font.get());
  const T_EmbedBounds& b = ref.GetBounds();
  const XRect rect(ref.GetX() - b.left, ref.GetY() - b.right, ref.GetX() + size.width + b.top,
                   ref.GetY() + size.height + b.bottom);
  // Touching edges count as meeting.
  if (rect.right < band.left || band.right < rect.left || rect.bottom < band.top || band.bottom < rect.top)
    return false;
  // Just the horizontal overlap is given back, since the caller marks columns.
  hit = XRect(std::max(rect.left, band.left), 0, std::min(rect.right, band.right), 0);
  return true;
}

// Finds the widest stretch of a band that no active floating object covers, with one flag per
// pixel column. For an area from 0 to 100 and an object over 30 to 50, the runs are 30 and 50 wide
// and the answer is 50 to 100. The results are relative to the text area's left edge.
bool T_TextBox::FindFreeSpan(int32_t baseline, int32_t ascent, int32_t descent, int32_t extraDepth,
                             int32_t& left, int32_t& right) {
  left = 0;
  right = m_textArea.Width();
  if (m_floatingObjects.empty()) return true;
  const XRect band(m_textArea.left, baseline - ascent, m_textArea.right,
                   baseline + std::max(descent, extraDepth));
  const int32_t columns = std::max(m_frame.Width(), m_textArea.right);
  m_coverage.assign(size_t(std::max(columns, 0)), 0);
  // Columns outside the text area count as taken, so no run can reach into the margins.
  for (int32_t x = 0; x < columns; ++x)
    if (x < m_textArea.left || x >= m_textArea.right) m_coverage[size_t(x)] = 1;
  bool met = false;
  for (const auto& ref : m_floatingObjects) {
    XRect hit;
    if (!ref->IsActive() || !BandMeetsObject(*ref, band, hit)) continue;
    met = true;
    for (int32_t x = std::max(hit.left, 0); x < std::min(hit.right, columns); ++x) m_coverage[size_t(x)] = 1;
  }
  if (!met) return true;
  int32_t bestStart = 0, bestLength = 0;
  for (int32_t x = 0; x < columns;) {
    if (m_coverage[size_t(x)]) {
      ++x;
      continue;
    }
    const int32_t start = x;
    while (x < columns && !m_coverage[size_t(x)]) ++x;
    // Of runs equally wide, the leftmost wins.
    if (x - start > bestLength) {
      bestStart = start;
      bestLength = x - start;
    }
  }
  if (bestLength < kMinFreeRun) return false;
  left = bestStart - m_textArea.left;
  right = left + bestLength;
  return true;
}

void T_TextBox::PlaceLines() {
  const XRect& area = m_textArea;
  for (auto& line : m_lines) {
    const int32_t spanWidth = int16_t(area.right - line->rightInset - area.left - line->leftInset);
    int32_t x = area.left + line->leftInset;
    line->gapWidth = line->lastGapWidth = 0;
    // The flags are tried in this order, so left wins when several are set.
    if (m_alignment & kLeft) {
    } else if (m_alignment & kRight) {
      x = area.right - line->rightInset - line->width;
    } else if (m_alignment & kCentre) {
      x = area.left + line->leftInset + (spanWidth >> 1) - (line->width >> 1);
    } else if (m_alignment & kJustified) {
      int32_t blanks = 0;
      for (int32_t k = 0; k < line->visibleLength; ++k) blanks += m_text.GetChar(line->start + k) == kSpace;
      if (blanks > 0) {
        // The run's width includes the blanks, so their own width is added back to get the space
        // they share. With 5 blanks of 4, a span of 200 and a run of 168 it is 52: the gaps are 10
        // each and the last takes the remaining 12.
        const int32_t total =
            m_font->GetCharWidth(kSpace) * blanks + spanWidth -
            m_font->GetRunWidth(m_text, line->start, line->visibleLength, line->tabEntries.get());
        line->gapWidth = int16_t(total / blanks);
        line->lastGapWidth = int16_t(total - line->gapWidth * (blanks - 1));
      }
    }
    line->x = int16_t(x);
    const int32_t top = line->baseline - line->ascent;
    line->bounds = XRect(x, top, x + line->width, top + line->height);
  }
}

T_TextBox::Placement T_TextBox::PlacementFor(int32_t topLine) {
  Placement p;
  const int32_t lineCount = int32_t(m_lines.size());
  if (topLine != 0) {
    p.topLine = std::min(topLine, lineCount);
    if (p.topLine < 1)
      p.topLine = 1;
    else
      p.offset = m_lines[size_t(p.topLine - 1)]->baseline - m_textArea.top;
  } else {
    p.free = GetFreeSpaceBelow();
  }
  return p;
}

int32_t T_TextBox::ShiftFor(const Placement& p, int32_t k) const {
  const int32_t lineCount = int32_t(m_lines.size());
  // A scrolled text ignores the vertical alignment and just moves up by the offset.
  if ((m_alignment & kTop) || p.topLine != 0) return -p.offset;
  if (m_alignment & kBottom) return p.free;
  if (m_alignment & kMiddle) return int16_t(p.free) >> 1;
  if ((m_alignment & kSpread) && p.free != 0)
    return k == lineCount - 1 ? p.free : int32_t(double(p.free) / double(lineCount - 1) * double(k));
  return 0;
}

// With draw false it still updates the shift and the shown bounds of the lines, so these can be
// refreshed without painting.
void T_TextBox::DrawLines(bool clipToText, const XRect* givenClip, bool draw) {
  XRect storage;
  const XRect* clip = LineClip(clipToText, givenClip, storage);
  BeginPass();
  const int16_t colorIndex = m_baseFont->GetColorIndex();
  const int32_t lineCount = int32_t(m_lines.size());
  const Placement placement = PlacementFor(m_topLine);
  // Keeps the bounded value, so a scroll position past the last line does not persist.
  m_topLine = placement.topLine;
  for (int32_t k = 0; k < lineCount; ++k) {
    T_LayoutLine& line = *m_lines[size_t(k)];
    line.shift = ShiftFor(placement, k);
    line.shownBounds = line.bounds + XPoint(0, line.shift);
    // The lines before m_topLine are scrolled off; their bounds are set all the same.
    if (!draw || k < m_topLine) continue;
    DrawLine(line, clip);
  }
  EndPass();
  // Comes after EndPass, when m_font is the box's own font again, and gives it the colour it had
  // when the pass began.
  m_font->SetColorIndex(colorIndex);
}

int16_t T_TextBox::GetFreeSpaceBelow() {
  if ((m_alignment & kTop) || m_lines.empty()) return 0;
  const T_LayoutLine& last = *m_lines.back();
  T_FontMetrics metrics;
  m_font->MeasureRun(m_text, last.start, last.length, metrics, last.tabEntries.get());
  // The deeper of the box font's descent and that of the last line's own text. With the bottom at
  // 100, a baseline of 70 and a depth of 5, 24 pixels are free.
  const int32_t depth = std::max<int32_t>(m_font->GetDescent(), metrics.descent);
  if (last.baseline + depth > m_textArea.bottom) return 0;
  return int16_t(m_textArea.bottom - last.baseline - depth - 1);
}
