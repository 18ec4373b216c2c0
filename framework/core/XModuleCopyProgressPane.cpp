/*
 * Draws the copy figures by two routes: a full redraw paints the box and then the figures, while
 * new figures are stored and painted straight over the old ones.
 */
#include "framework/core/XModuleCopyProgressPane.h"

#include <string>

#include "framework/core/XCopyProgressWindow.h"

XModuleCopyProgressPane::XModuleCopyProgressPane(XCopyProgressWindow& window, uint32_t id, const XRect& frame)
    : m_window(window), m_id(id), m_frame(frame) {}

void XModuleCopyProgressPane::SetProgress(int32_t total, int32_t done, float rate, const XString& name) {
  m_total = total;
  m_done = done;
  m_rate = rate;
  m_name = name;
  // Without a drawer the figures are still stored, and the next DrawContent shows them.
  std::unique_ptr<XProgressDrawer> drawer = m_window.MakePaneDrawer(*this);
  if (drawer) DrawProgress(*drawer, GetLocalRect());
}

void XModuleCopyProgressPane::DrawContent(XProgressDrawer& drawer) {
  XRect r = GetLocalRect();
  drawer.FrameRect(r, kBlack);
  r.Inset(1, 1);
  drawer.FillRect(r, kWhite);
  DrawProgress(drawer, GetLocalRect());
}

XString ZModuleCopyProgressPane::TimeRemainingText(int32_t total, int32_t done, float rate) {
  // Written as a negation so that a NaN rate also gives no text.
  if (!(rate > 0)) return XString();
  const double left = static_cast<double>(total) - static_cast<double>(done);
  // Adding rate - 1 before dividing rounds up: 150 left at 100 a second gives 249 / 100, cut to 2.
  const double seconds = (static_cast<double>(rate) - 1 + left) / static_cast<double>(rate);
  // Truncated like the integer it becomes; out-of-range figures are pinned.
  const int64_t whole = seconds >= 2147483647.0    ? 2147483647
                        : seconds <= -2147483648.0 ? -2147483648
                                                   : int64_t(seconds);
  XString text("Time remaining: ");
  text += std::to_string(whole).c_str();
  text += " second";
  if (whole != 1) text += "s";
  return text;
}

void ZModuleCopyProgressPane::DrawProgress(XProgressDrawer& drawer, const XRect& rect) {
  XRect line = rect;
  line.Inset(8, 8);
  line.bottom = line.top + 16;
  // The white fill erases the previous name, since SetProgress draws without clearing the box.
  drawer.FillRect(line, kWhite);
  drawer.DrawText(line, XString("Copying: ") + m_name);

  const XString time = TimeRemainingText(m_total, m_done, m_rate);
  if (time.length() != 0) {
    XRect second = line;
    second.top = line.bottom + 4;
    second.bottom = second.top + 16;
    drawer.FillRect(second, kWhite);
    drawer.DrawText(second, time);
  }

  XRect bar = rect;
  bar.Inset(8, 8);
  bar.top = bar.bottom - 16;
  drawer.FrameRect(bar, kBlack);
  int32_t x = bar.left;
  if (m_total > 0) {
    const double part = static_cast<double>(m_done) / static_cast<double>(m_total);
    // For 250 of 400 in a bar 304 wide this is 8 + 190 = 198. Without a total, x stays at the left
    // edge and the gray part is empty.
    x = bar.left + static_cast<int32_t>(part * bar.Width());
    if (x > bar.right) x = bar.right;  // more done than the total
    if (x < bar.left) x = bar.left;
  }
  drawer.FillRect(XRect(x, bar.top, bar.right, bar.bottom), kLightGray);
  drawer.FillRect(XRect(bar.left, bar.top, x, bar.bottom), kGray);
}
