#pragma once
// The module's copy-progress display: a 320 x 80 pane centred in the
// window's top pane. A window without a top pane gets one ('TopP') for the
// time of the copy, and is left without one afterwards.

#include <cstdint>
#include <memory>

#include "framework/core/XFileListCopyProgress.h"
#include "framework/core/XModuleCopyProgressPane.h"

class XCopyProgressWindow;

class XModuleCopyProgress : public XFileListCopyProgress {
 public:
  static constexpr uint32_t kTopPaneId = 0x546F7050;  // 'TopP'
  static constexpr uint32_t kPaneId = 0x50726772;     // 'Prgr'
  static constexpr XSize kPaneSize{320, 80};

  XModuleCopyProgress(XFileListCopier& copier, XCopyProgressWindow& window);
  // Removes the pane, and the top pane when this object made it.
  ~XModuleCopyProgress() override;

  // Finds or makes the top pane, then the progress pane, and shows it.
  virtual void Open();
  // The copier's figures into the pane; without one, a diagnostic line.
  void Update() override;

  XModuleCopyProgressPane* GetPane() const { return m_pane.get(); }
  bool MadeTopPane() const { return m_madeTopPane; }

 protected:
  // The pane, centred in the parent's rectangle.
  virtual std::unique_ptr<XModuleCopyProgressPane> CreatePane(const XRect& parentRect);

 private:
  XCopyProgressWindow& m_window;
  bool m_madeTopPane = false;
  std::unique_ptr<XModuleCopyProgressPane> m_pane;
};
