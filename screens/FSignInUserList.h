#pragma once
// The list of names a child signs in with: the default user first, the
// teacher unless removed or hidden, then every other user not hidden, in
// the order of their names in capitals. The adult area's list of users is
// made from it too, with "All Users" at its top.

#include <cstdint>

#include "framework/appbase/XCmdTarget.h"
#include "framework/core/XString.h"
#include "framework/panes/XStringListBox.h"

class XCmdTarget;

class FSignInUserList : public XStringListBox {
 public:
  static constexpr uint32_t kPaneID = 0x4C495354;  // 'LIST'
  static constexpr const char* kAllUsers = "All Users";

  FSignInUserList(XCmdTarget* owner, XPane* parent, const XRect& frame, const XColor& selectionColor,
                  const XColor& selectedTextColor, bool typeAhead, bool multiple, bool ownScrollBar,
                  bool showTeacher, bool showAllUsers);

  // Fills the list and selects the signed-in user (the default user when
  // nobody is signed in).
  virtual void Populate();
  virtual void FillList();
  // The entry equal to the text in capitals once trimmed of blanks; -1 for
  // a name that is no valid user name or matches nothing.
  int32_t FindName(const XString& text) const;
  // A found entry is selected and brought into view; a missing one selects
  // nothing.
  void SelectName(const XString& name);
  void SelectPrevious();
  void SelectNext();
  // Makes the row the first visible one when it can be; answers whether.
  bool ScrollToRow(int32_t row);
  XString GetSelectedName() const;
  // The middle of that visible row, in the list's own coordinates, where a
  // click picks its entry.
  XPoint GetRowPoint(int32_t visibleRow) const;
  // Entries before the users: "All Users", the default user.
  int32_t GetFixedCount() const { return m_showAllUsers ? 2 : 1; }

  void TypeAhead(const XString& typed) override;
  void OnSelectionChanged() override;
  void OnDoubleClick() override;
  void OnTakeFocus(XCmdTarget* previous) override;
  bool HandleKeyDown(XEvent* event) override;
  bool OnMouseDown(const XEvent& e) override;
  void DrawContent(XDrawer& d, const XRect* update) override;
  void DrawItem(XDrawer& d, const XRect& row, const SListItem& item, bool selected) override;

  XCmdTarget* GetOwner() const { return m_owner.Get(); }

 private:
  // The row under the local point, counted as the sign-in counts it.
  int32_t RowAt(XPoint p) const;

  XCmdTargetWatch m_owner;
  bool m_showAllUsers;
  bool m_showTeacher;
};

// The user's "Hide In SignIn List"; false for a name that is no user's.
bool IsHiddenInSignIn(const XString& name);
