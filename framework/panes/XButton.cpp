/*
 * Draws buttons from the cells of a picture group and turns presses into commands. A mouse-down on
 * an enabled button creates a tracker, whose slots keep the pressed flag in step with whether the
 * point hits the button. SetPressed turns that flag into a value through GetPressedValue, and the
 * value selects the cell drawn. Activate sends the command; the button kinds differ mainly in
 * these two methods. A command may delete its button, so Activate comes last or is followed by a
 * check. Records hold the base class's fields first, in the same order for reading and writing.
 */
#include "framework/panes/XButton.h"

#include "framework/core/XClock.h"
#include "framework/core/XInStream.h"
#include "framework/core/XOutStream.h"
#include "framework/graphics/XDrawer.h"
#include "framework/panes/XTracker.h"

namespace {

// Shown for a disabled button whatever its value, so the pictures need a cell at this index.
constexpr int32_t kDisabledCell = 2;
constexpr int kTransparentCopy = 1;

// The program's radio buttons. The pointer is zero before any static
// constructor runs, so buttons made or destroyed at any time find it.
XSortedByPtrList<XRadioButton*>* g_radioButtons = nullptr;
// Resets the pointer as well, so a radio button destroyed after the list finds null and skips its
// removal.
struct RadioListFreer {
  ~RadioListFreer() {
    delete g_radioButtons;
    g_radioButtons = nullptr;
  }
} g_radioListFreer;

}  // namespace

// XButton

XButton::XButton(uint32_t id, XPane* parent, XPoint position, int32_t imageId, int32_t cellCount,
                 bool transparentHitTest)
    : XButton(id, parent, position, std::make_unique<XImageGroup>(cellCount, imageId), imageId,
              transparentHitTest) {}

// Takes ownership of pictures, which must not be null because its image size becomes the size of
// the frame.
XButton::XButton(uint32_t id, XPane* parent, XPoint position, XImageGroup* pictures, bool transparentHitTest)
    : XButton(id, parent, position, std::unique_ptr<XImageGroup>(pictures), 0, transparentHitTest) {}

// The base class is initialized before the members, so the size is read before the group is moved
// into m_pictures. The command starts out equal to the id.
XButton::XButton(uint32_t id, XPane* parent, XPoint position, std::unique_ptr<XImageGroup> pictures,
                 int32_t imageId, bool transparentHitTest)
    : XControl(id, parent, XRect(position, pictures->GetImageSize())),
      m_pictures(std::move(pictures)),
      m_imageId(imageId),
      m_command(id) {
  SetTransparentHitTest(transparentHitTest);
}

XButton::XButton(XInStream& s) : XControl(s) {
  // The base constructor has consumed its own part of the record; calling Read here would consume
  // it a second time.
  ReadFields(s);
}

// The order of the reads must match Write, including values that are then dropped.
void XButton::ReadFields(XInStream& s) {
  const auto imageId = static_cast<int32_t>(s.ReadULong());
  const int32_t cellCount = s.ReadUShort();
  m_command = s.ReadULong();
  const bool transparent = s.ReadBool();
  s.ReadBool();  // tracking: no press goes on in a button just read
  m_valueAtPress = static_cast<int32_t>(s.ReadULong());
  m_pressed = s.ReadBool();
  m_pictures = std::make_unique<XImageGroup>(cellCount, imageId);
  m_imageId = imageId;
  m_tracking = false;
  SetTransparentHitTest(transparent);
  // The size comes from the pictures, not from the frame in the record.
  Resize(m_pictures->GetImageSize(), false);
}

void XButton::Read(XInStream& s) {
  XControl::Read(s);
  ReadFields(s);
}

void XButton::Write(XOutStream& s) const {
  XControl::Write(s);
  s.WriteULong(static_cast<uint32_t>(m_imageId));
  s.WriteUShort(static_cast<uint16_t>(m_pictures->GetCellCount()));
  s.WriteULong(m_command);
  s.WriteBool(m_transparentHitTest);
  s.WriteBool(m_tracking);
  s.WriteULong(static_cast<uint32_t>(m_valueAtPress));
  s.WriteBool(m_pressed);
}

void XButton::SetTransparentHitTest(bool on) {
  m_transparentHitTest = on;
  // Where transparent pixels count as outside the button, the parent shows through them, so the
  // pane must not claim to paint its whole frame.
  SetOpaque(!on);
}

void XButton::DrawContent(XDrawer& d, const XRect*) {
  m_pictures->DrawImage(GetImageIndex(), d, XPoint(), m_transparentHitTest ? kTransparentCopy : 0, false);
}

bool XButton::IsOpaqueAt(XPoint local) {
  // Tests the cell shown at the moment, so the clickable shape can change with the value and the
  // enabled state.
  return !m_pictures->IsTransparentAt(GetImageIndex(), local);
}

bool XButton::HitTest(XPoint local, XPaneHitTestFilter* filter) {
  if (!XControl::HitTest(local, filter)) return false;
  return !m_transparentHitTest || IsOpaqueAt(local);
}

bool XButton::OnMouseDown(const XEvent&) {
  if (IsEnabled()) new XTracker(this, TracksUnmoved());
  // A disabled button handles the click too, so that it does not climb to the parent.
  return true;
}

void XButton::OnTrackBegin(XTracker&, const XEvent&) {
  // The value and the tracking flag must be set before SetPressed: checkboxes and radio buttons
  // derive the new value from the first, and radio buttons hold back clearing their group because
  // of the second.
  m_valueAtPress = GetValue();
  m_tracking = true;
  SetPressed(true);
}

void XButton::TrackPoint(XPoint local) {
  if (HitTest(local, nullptr)) {
    if (!m_pressed) SetPressed(true);
  } else if (m_pressed) {
    SetPressed(false);
  }
}

void XButton::OnTrack(XTracker&, const XEvent& e) {
  TrackPoint(e.GetWhere());
}

void XButton::OnTrackEnd(XTracker&, const XEvent& e) {
  TrackPoint(e.GetWhere());
  // Tracking ends before the command goes out, so its receivers find a button at rest. Activate
  // stays last because the button may be gone after it.
  EndTracking();
  if (HitTest(e.GetWhere(), nullptr)) Activate();
}

// Acts as a press and release without a tracker and without asking whether the button is enabled.
// Taking the value anew makes a checkbox toggle at each call: 0 gives 1, then 1 gives 0.
void XButton::Click() {
  m_valueAtPress = GetValue();
  SetPressed(true);
  Activate();
}

void XButton::Activate() {
  SendButtonCommand(m_command);
}

void XButton::SendButtonCommand(uint32_t id) {
  SendCommand(id);
}

void XButton::SetPressed(bool pressed) {
  // Stored first because GetPressedValue reads it.
  m_pressed = pressed;
  const int32_t value = GetPressedValue();
  if (value == GetValue()) return;
  SetValue(value, true);
  // Paints at once, so the press is visible during the drag.
  Update();
}

int32_t XButton::GetPressedValue() {
  return m_pressed ? 1 : 0;
}

int32_t XButton::GetImageIndex() {
  return IsEnabled() ? GetValue() : kDisabledCell;
}

// XPushButton

XPushButton::XPushButton(uint32_t id, XPane* parent, XPoint position, int32_t imageId, int32_t cellCount)
    : XButton(id, parent, position, imageId, cellCount, true) {}

XPushButton::XPushButton(uint32_t id, XPane* parent, XPoint position, XImageGroup* pictures)
    : XButton(id, parent, position, pictures, true) {}

bool XPushButton::HitTest(XPoint local, XPaneHitTestFilter* filter) {
  // Asks for an opaque pixel whatever the transparency flag says, so a record that turns the flag
  // off does not widen the clickable area.
  return XControl::HitTest(local, filter) && IsOpaqueAt(local);
}

void XPushButton::Activate() {
  // The button pops up before the command is sent, as it may not exist afterwards.
  SetPressed(false);
  XButton::Activate();
}

// Holds up the caller for the given time. The first Update is needed for the 1 to be seen at all;
// the pressed flag is left alone and no command is sent.
void XPushButton::Flash(int32_t milliseconds) {
  SetValue(1, true);
  Update();
  XDelay(milliseconds);
  SetValue(0, true);
  Update();
}

// XCheckbox

XCheckbox::XCheckbox(uint32_t id, XPane* parent, XPoint position, int32_t imageId, int32_t cellCount)
    : XButton(id, parent, position, imageId, cellCount, true) {}

XCheckbox::XCheckbox(uint32_t id, XPane* parent, XPoint position, XImageGroup* pictures)
    : XButton(id, parent, position, pictures, true) {}

XCheckbox::XCheckbox(XInStream& s) : XButton(s) {
  m_extra = s.ReadULong();
}

void XCheckbox::Read(XInStream& s) {
  XButton::Read(s);
  m_extra = s.ReadULong();
}

void XCheckbox::Write(XOutStream& s) const {
  XButton::Write(s);
  s.WriteULong(m_extra);
}

int32_t XCheckbox::GetPressedValue() {
  const int32_t atPress = GetValueAtPress();
  // Always derived from the value at the press, so dragging off and on does not toggle twice. From
  // 0 it is 1 on the button and 0 off it; from 2 it is 0 on the button and 2 again off it.
  return IsPressed() ? (atPress == 0 ? 1 : 0) : atPress;
}

// XRadioButton

XRadioButton::XRadioButton(uint32_t id, XPane* parent, XPoint position, int32_t imageId, int32_t cellCount,
                           int32_t group)
    : XButton(id, parent, position, imageId, cellCount, true), m_group(group) {
  Enlist();
}

XRadioButton::XRadioButton(uint32_t id, XPane* parent, XPoint position, XImageGroup* pictures, int32_t group)
    : XButton(id, parent, position, pictures, true), m_group(group) {
  Enlist();
}

XRadioButton::XRadioButton(XInStream& s) : XButton(s) {
  m_group = static_cast<int32_t>(s.ReadULong());
  Enlist();
}

XRadioButton::~XRadioButton() {
  // Without the removal, ClearGroup would call a destroyed button.
  if (g_radioButtons) g_radioButtons->Remove(this);
}

void XRadioButton::Enlist() {
  if (!g_radioButtons) g_radioButtons = new XSortedByPtrList<XRadioButton*>;
  g_radioButtons->Add(this);
}

const XSortedByPtrList<XRadioButton*>* XRadioButton::GetList() {
  return g_radioButtons;
}

void XRadioButton::Read(XInStream& s) {
  XButton::Read(s);
  // Only the group changes; the constructor has already put the button in the list.
  m_group = static_cast<int32_t>(s.ReadULong());
}

void XRadioButton::Write(XOutStream& s) const {
  XButton::Write(s);
  s.WriteULong(static_cast<uint32_t>(m_group));
}

void XRadioButton::StoreValue(int32_t value, bool redraw) {
  const int32_t before = GetValue();
  XButton::StoreValue(value, redraw);
  // During a drag the others keep their values, so dragging off and releasing leaves the group as
  // it was; Activate clears it instead. Storing 0 does not clear, which keeps ClearGroup from
  // recursing.
  if (!IsTracking() && value != before && value == 1) ClearGroup();
}

void XRadioButton::Activate() {
  // Done before the command, so its receiver finds one button of the group set.
  if (GetValue() == 1) ClearGroup();
  XButton::Activate();
}

int32_t XRadioButton::GetPressedValue() {
  // A button already on stays on, pressed or not: a click cannot turn it off. One that was off is
  // on only while pressed.
  return GetValueAtPress() != 0 ? 1 : (IsPressed() ? 1 : 0);
}

// The list covers the whole program, so buttons with the same group number in different windows
// clear each other.
void XRadioButton::ClearGroup() {
  if (!g_radioButtons) return;
  ZRBNode* position = g_radioButtons->First();
  while (position) {
    XRadioButton* other = g_radioButtons->GetNext(position);
    if (other != this && other->m_group == m_group) other->SetValue(0, true);
  }
}

// XRepeaterButton

XRepeaterButton::XRepeaterButton(uint32_t id, XPane* parent, XPoint position, int32_t imageId,
                                 int32_t cellCount, bool transparentHitTest, int32_t repeatInterval,
                                 int32_t initialDelay)
    : XButton(id, parent, position, imageId, cellCount, transparentHitTest),
      m_repeatInterval(repeatInterval),
      m_initialDelay(initialDelay) {}

XRepeaterButton::XRepeaterButton(XInStream& s) : XButton(s) {
  ReadFields(s);
}

void XRepeaterButton::ReadFields(XInStream& s) {
  m_repeatInterval = static_cast<int32_t>(s.ReadULong());
  m_initialDelay = static_cast<int32_t>(s.ReadULong());
  // Overrides the flag the base class took from the record: a repeater read from one reacts over
  // its whole rectangle.
  SetTransparentHitTest(false);
}

void XRepeaterButton::Read(XInStream& s) {
  XButton::Read(s);
  ReadFields(s);
}

void XRepeaterButton::Write(XOutStream& s) const {
  XButton::Write(s);
  s.WriteULong(static_cast<uint32_t>(m_repeatInterval));
  s.WriteULong(static_cast<uint32_t>(m_initialDelay));
}

void XRepeaterButton::OnTrackBegin(XTracker& tracker, const XEvent& e) {
  XButton::OnTrackBegin(tracker, e);
  // The command may make the parent delete the button.
  XSafePtr<XBasicPane> self(this);
  Activate();
  if (!self) return;
  // The first repeat comes after the delay plus one interval: with 300 and 100, about 400 ms after
  // this line. Time spent in the command does not count.
  m_nextRepeatBase = XWrapAdd(XGetMilliseconds(), m_initialDelay);
}

void XRepeaterButton::OnTrack(XTracker&, const XEvent& e) {
  TrackPoint(e.GetWhere());
  // One repeat an event at most: an interval of 0 or less from a record
  // must not spin.
  const int32_t now = XGetMilliseconds();
  // While the point is off the button nothing is sent and the base stays put, so a repeat may
  // follow at once on return.
  if (!IsPressed() || XElapsed(now, m_nextRepeatBase) < m_repeatInterval) return;
  XSafePtr<XBasicPane> self(this);
  Activate();
  if (!self) return;
  m_nextRepeatBase = now;
}

// Sends nothing, unlike the base version: the commands went out at the press and while it was
// held.
void XRepeaterButton::OnTrackEnd(XTracker&, const XEvent&) {
  SetPressed(false);
  EndTracking();
}
