#pragma once
// The copy-progress display's window: the module's framework window and its
// top pane. The progress pane goes into the top pane inside a pane of its
// own, drawn with the window's drawers.

#include <map>
#include <memory>

#include "framework/core/XCopyProgressWindow.h"
#include "framework/core/XSafePtr.h"
#include "framework/panes/XBasicPane.h"

class XTopPane;
class XWindow;

class ZWindowCopyProgress : public XCopyProgressWindow {
 public:
  explicit ZWindowCopyProgress(XWindow& window);
  ~ZWindowCopyProgress() override;

  bool HasTopPane() override;
  // A top pane over the window's client area.
  void MakeTopPane(uint32_t id) override;
  void DeleteTopPane() override;
  XRect GetTopPaneRect() override;
  void AddPane(XModuleCopyProgressPane& pane) override;
  void RemovePane(XModuleCopyProgressPane& pane) override;
  void UpdatePane(XModuleCopyProgressPane& pane) override;
  // Null while the window cannot be drawn on.
  std::unique_ptr<XProgressDrawer> MakePaneDrawer(XModuleCopyProgressPane& pane) override;

  // The pane that stands for the progress pane in the tree (none when it
  // was not added).
  XBasicPane* GetHolder(XModuleCopyProgressPane& pane);

 private:
  XWindow& m_window;
  // Safe: deleting the top pane deletes the holders with it.
  std::map<XModuleCopyProgressPane*, XSafePtr<XBasicPane>> m_holders;
};
