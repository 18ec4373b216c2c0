/*
 * Builds and runs a list box of sign-in names. Populate has FillList empty the list and append the
 * fixed entries, the teacher and the sorted users, and then selects a name. Mouse, keys and
 * type-ahead move the selection; OnSelectionChanged tells the owner directly, while Enter, double
 * clicks and focus are posted to it. Since selecting or notifying may destroy the list, an
 * XSafePtr is tested before the list is touched again.
 */
#include "screens/FSignInUserList.h"

#include <map>

#include "activity/RPrefs.h"
#include "framework/app/XKidTracker.h"
#include "framework/appbase/XEvent.h"
#include "framework/appbase/XPostedCmd.h"
#include "framework/core/XPrefs.h"
#include "framework/core/XSafePtr.h"
#include "framework/core/XStringUtils.h"
#include "framework/graphics/XDrawer.h"
#include "screens/SignInNames.h"
#include "screens/SignInSupport.h"

namespace {

const XColor kListBackground(232, 208, 152);

XTextStyle ListStyle() { return XTextStyle(4, XColor::kBlack, GetSignInFont()); }

// Gives the text without its outer blanks: "  bob " has its first other character at 2 and its
// last at 4, so Mid(2, 3) yields "bob". Past the npos check the second search is sure to find
// something.
XString Blanks(const XString& text) {
  static const char* const kBlanks = " \t\r\n";
  const uint32_t first = text.find_first_not_of(kBlanks);
  if (first == XString::npos) return XString();
  return text.Mid(first, text.find_last_not_of(kBlanks) - first + 1);
}

}  // namespace

bool IsHiddenInSignIn(const XString& name) {
  XKidTracker* tracker = GetKidTracker();
  if (!tracker || !tracker->HasCurrentUser()) return false;
  // FindUserIndex compares exactly with trimmed names, so the name must come in trimmed. A teacher
  // who is not among the users gets -1 and therefore stays visible.
  const int32_t index = FindUserIndex(name);
  if (index < 0) return false;
  RPrefs::RUserPrefs prefs(index);
  return prefs.GetStore().GetBool(KestoPrefs::kUserInfo, KestoPrefs::kHideInSignIn, false);
}

FSignInUserList::FSignInUserList(XCmdTarget* owner, XPane* parent, const XRect& frame,
                                 const XColor& selectionColor, const XColor& selectedTextColor, bool typeAhead,
                                 bool multiple, bool ownScrollBar, bool showTeacher, bool showAllUsers)
    : XStringListBox(kPaneID, parent, frame, selectionColor, selectedTextColor, typeAhead, multiple, ListStyle(),
                     ownScrollBar),
      m_owner(owner),
      m_showAllUsers(showAllUsers),
      m_showTeacher(showTeacher) {
  SetBackgroundColor(kListBackground, false);
}

void FSignInUserList::Populate() {
  XSafePtr<XBasicPane> self(this);
  // Initialize runs only while a wanted scroll bar does not exist yet, so refilling a list that
  // has one skips it.
  if (WantsScrollBar() && !GetScrollBar()) Initialize();
  FillList();
  if (!self) return;
  XKidTracker* tracker = GetKidTracker();
  if (!tracker) return;
  const XString current = GetTrimmedCurrentUserName();
  SelectName(current.length() ? current : tracker->GetDefaultUserName());
}

void FSignInUserList::FillList() {
  XSafePtr<XBasicPane> self(this);
  while (self && GetCount() > 0) RemoveItem(GetCount() - 1, false);
  if (!self) return;
  XKidTracker* tracker = GetKidTracker();
  if (m_showAllUsers) AppendItem(kAllUsers, false);
  const XString defaultName = tracker ? tracker->GetDefaultUserName() : XString();
  // Appended even when there is no tracker and the name is empty, so that the row count given by
  // GetFixedCount holds.
  AppendItem(defaultName, false);
  const XString teacher = GetTeacherName();
  if (m_showTeacher && !IsHiddenInSignIn(teacher)) AppendItem(teacher, false);
  // Capitals first, so that names differing only in case sit together;
  // equal keys keep the order they came in.
  std::multimap<std::string, XString> sorted;
  for (int32_t i = 0; tracker && i < tracker->GetUserCount(); ++i) {
    const XString name = GetTrimmedUserName(i);
    // The default user already has a row, and the teacher's name is skipped here even when
    // m_showTeacher is false.
    if (name == defaultName || IsTeacherName(name) || IsHiddenInSignIn(name)) continue;
    // The line feed sorts below letters and digits, so a name precedes its longer forms:
    // "BOB\nbob" comes before "BOB2\nBob2". Joined without it, "BOB2Bob2" would come before
    // "BOBbob".
    sorted.emplace((XStringToUpper(name) + '\n' + name).c_str(), name);
  }
  for (const auto& entry : sorted) AppendItem(entry.second, false);
  InvalidateAll(false);
}

int32_t FSignInUserList::FindName(const XString& text) const {
  XKidTracker* tracker = GetKidTracker();
  if (!tracker || !tracker->IsValidUserName(text)) return -1;
  const XString wanted = XStringToUpper(Blanks(text));
  for (int32_t i = 0; i < GetCount(); ++i)
    if (XStringToUpper(GetItem(i).text) == wanted) return i;
  return -1;
}

void FSignInUserList::SelectName(const XString& name) {
  int32_t index = -1;
  if (!FindItem(name, index)) return;
  XSafePtr<XBasicPane> self(this);
  SelectOnly(index, true);
  if (self) ScrollTo(index);
}

void FSignInUserList::SelectPrevious() {
  const int32_t index = GetFirstSelected();
  // Covers both an empty selection and the first row.
  if (index <= 0) return;
  XSafePtr<XBasicPane> self(this);
  SelectOnly(index - 1, true);
  if (self) ScrollTo(index - 1);
}

void FSignInUserList::SelectNext() {
  const int32_t index = GetFirstSelected();
  if (index < 0 || index + 1 >= GetCount()) return;
  XSafePtr<XBasicPane> self(this);
  SelectOnly(index + 1, true);
  if (self) ScrollTo(index + 1);
}

bool FSignInUserList::ScrollToRow(int32_t row) {
  // With 22 entries and 10 visible, the last row allowed is 12. A list with fewer entries than
  // visible rows refuses even row 0.
  if (row < 0 || row > GetCount() - GetVisibleCount()) return false;
  SetTop(row);
  return true;
}

XString FSignInUserList::GetSelectedName() const {
  const int32_t index = GetFirstSelected();
  return index >= 0 ? GetItem(index).text : XString();
}

void FSignInUserList::TypeAhead(const XString& typed) {
  const int32_t count = GetCount();
  if (count == 0) return;
  const int32_t start = GetFixedCount();
  // The last row is the answer when no entry reaches the typed text, and row 0 when there are only
  // fixed entries.
  int32_t row = count - 1;
  if (count <= start) row = 0;
  for (int32_t i = start; i < count; ++i) {
    const XString text = XStringToUpper(GetItem(i).text);
    // Only as many characters as were typed are compared, and the typed text must already be in
    // capitals to match.
    if (text.Mid(0, typed.length()).compare(typed) >= 0) {
      row = i;
      break;
    }
  }
  XSafePtr<XBasicPane> self(this);
  SelectOnly(row, true);
  if (self) ScrollTo(row);
  if (self) InvalidateAll(false);
}

void FSignInUserList::OnSelectionChanged() {
  XSafePtr<XBasicPane> self(this);
  SendCommand(kSelectionChanged);
  if (!self) return;
  if (XCmdTarget* owner = m_owner.Get()) owner->DoCommand(kSelectionChanged, this);
}

void FSignInUserList::OnDoubleClick() {
  if (IsSoundButtonBusy()) return;
  if (XCmdTarget* owner = m_owner.Get()) PostCommand(owner, SignIn::kDoubleClicked);
}

void FSignInUserList::OnTakeFocus(XCmdTarget* previous) {
  XStringListBox::OnTakeFocus(previous);
  if (XCmdTarget* owner = m_owner.Get()) PostCommand(owner, SignIn::kListTookFocus);
}

bool FSignInUserList::HandleKeyDown(XEvent* event) {
  if (IsSoundButtonBusy()) return false;
  if (event->GetKeyCode() == int32_t(SignIn::kEnterKey)) {
    if (XCmdTarget* owner = m_owner.Get()) PostCommand(owner, SignIn::kEnterPressed);
    return true;
  }
  return XStringListBox::HandleKeyDown(event);
}

int32_t FSignInUserList::RowAt(XPoint p) const {
  XRect inner = GetLocalRect();
  inner.Inset(kInset, kInset);
  const int32_t height = inner.Height();
  if (height <= 0) return GetTop();
  // Scales the height to rows: with an inner height of 100, 5 visible rows and top row 3, a point
  // 45 below the inset gives 45 * 5 / 100 = 2, hence row 5. The result can lie past the last
  // entry, which OnMouseDown checks.
  const int32_t row = (p.y - kInset) * GetVisibleCount() / height + GetTop();
  return row < 0 ? 0 : row;
}

XPoint FSignInUserList::GetRowPoint(int32_t visibleRow) const {
  XRect inner = GetLocalRect();
  inner.Inset(kInset, kInset);
  const int32_t rows = GetVisibleCount() > 0 ? GetVisibleCount() : 1;
  // A row's middle lies an odd number of half rows down: height 100, 5 rows and visible row 2 give
  // 5 * 100 / 10 = 50 below the inset, which RowAt maps back to the same row.
  const int32_t y = kInset + (2 * visibleRow + 1) * inner.Height() / (2 * rows);
  return XPoint((inner.left + inner.right) / 2, y);
}

bool FSignInUserList::OnMouseDown(const XEvent& e) {
  if (IsSoundButtonBusy()) return true;
  XSafePtr<XBasicPane> self(this);
  if (!IsFocused()) SetFocus(this);
  if (!self) return true;
  StopScreenSequences();
  // Stopping the sequences may destroy the list or move the focus, so both are tested again before
  // the press is used.
  if (!self || !IsFocused()) return true;
  XRect inner = GetLocalRect();
  inner.Inset(kInset, kInset);
  if (!inner.Contains(e.GetWhere())) return true;
  const int32_t row = RowAt(e.GetWhere());
  // A press below the last entry clears the selection.
  if (row >= GetCount()) {
    SelectAll(false, true);
  } else if (e.GetClickCount() > 1 && IsSelected(row)) {
    // Reached only when the repeated click lands on a row that is already selected.
    OnDoubleClick();
  } else {
    new ZListBoxTracker(this);
  }
  return true;
}

void FSignInUserList::DrawContent(XDrawer& d, const XRect* update) {
  XStringListBox::DrawContent(d, update);
  d.FrameRect(GetLocalRect(), XColor::kBlack);
}

void FSignInUserList::DrawItem(XDrawer& d, const XRect& row, const SListItem& item, bool selected) {
  XTextStyle style = GetTextStyle();
  XKidTracker* tracker = GetKidTracker();
  const bool bold = item.text == kAllUsers ||
                    (tracker && XStringToUpper(item.text) == XStringToUpper(tracker->GetDefaultUserName()));
  if (bold) style.GetFont().SetStyle(XFont::kBold);
  if (selected && IsFocused()) style.SetColor(GetHighlightTextColor());
  // Fitted after the bold style is set, so that the width is measured in the font being drawn.
  const XString text = style.GetFont().FitText(item.text, row.Width(), 1);
  d.DrawText(text.c_str(), row, style);
}
