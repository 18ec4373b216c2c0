#pragma once
// Test tooling for the list boxes: a list with 16-pixel rows that draws
// nothing of its own, and a fixture whose root logs the commands reaching
// it.

#include <string>

#include "framework/appbase/XEvent.h"
#include "framework/panes/ControlTesting.h"
#include "framework/panes/XListBox.h"

namespace panes_testing {

class RowList : public XListBox {
 public:
  static constexpr int16_t kRowHeight = 16;
  static constexpr XColor kSelection{100, 100, 100};

  RowList(XPane* parent, const XRect& frame, bool multiple = false, bool scrollBar = false)
      : XListBox(XMakeCode("List"), parent, frame, kSelection, multiple, scrollBar) {
    SetItemHeight(kRowHeight);
  }
  void DrawItem(XDrawer&, const XRect&, const SListItem&, bool) override {}
  using XListBox::SetItemHeight;
};

class ListBoxTest : public ControlTest {
 protected:
  void SetUp() override {
    ControlTest::SetUp();
    for (int32_t id = 200; id <= 201; ++id) AddPicture(id, Strip(3, 16, 16));
  }
  void TearDown() override {
    XCmdTarget::SetFocus(nullptr);
    ControlTest::TearDown();
  }

  // A list of n rows "0", "1", ... in the root, focused.
  RowList* MakeList(int32_t n, XRect frame = XRect(0, 0, 100, 110), bool multiple = false) {
    auto* list = new RowList(&root, frame, multiple);
    list->Initialize();
    for (int32_t i = 0; i < n; ++i) list->AppendItem(XString(std::to_string(i).c_str()), false);
    XCmdTarget::SetFocus(list);
    return list;
  }
  // The selected rows as text, "2,3,4".
  static std::string Selection(const XListBox& list) {
    std::string s;
    for (int32_t i = 0; i < list.GetCount(); ++i) {
      if (!list.IsSelected(i)) continue;
      if (!s.empty()) s += ",";
      s += std::to_string(i);
    }
    return s;
  }
  int Commands(const char* code) {
    int n = 0;
    for (const std::string& line : log)
      if (line.rfind(std::string("command ") + code, 0) == 0) ++n;
    return n;
  }
  // A key as the window sends it: to the focus and up its chain.
  bool Key(int32_t keyCode, int32_t modifiers = 0, int32_t character = 0, uint32_t time = 0) {
    XEvent e = KeyEvent(keyCode, character, modifiers, time);
    return XCmdTarget::GetFocus()->DispatchKeyDown(&e);
  }
  void Down(XBasicPane& pane, XPoint at, int32_t modifiers = 0, int32_t clicks = 1) {
    pane.DoMouseDown(MouseEvent(at, modifiers, clicks));
  }
  void Drag(XBasicPane& pane, XPoint at, int32_t modifiers = 0) {
    pane.DoMouseMove(MouseEvent(at, modifiers));
  }
  void Up(XBasicPane& pane, XPoint at, int32_t modifiers = 0) { pane.DoMouseUp(MouseEvent(at, modifiers)); }
  void Click(XBasicPane& pane, XPoint at, int32_t modifiers = 0, int32_t clicks = 1) {
    Down(pane, at, modifiers, clicks);
    Up(pane, at, modifiers);
  }
  // The middle of the drawn band of row i (top 0).
  static XPoint RowPoint(int32_t i) { return XPoint(20, XListBox::kInset + i * RowList::kRowHeight + 8); }
};

}  // namespace panes_testing
