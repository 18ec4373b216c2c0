#pragma once
// What the copy-progress display needs of a module's window and its pane
// tree. The display lives in the core library, below the panes and the
// drawers, so it reaches them only through this interface; the application
// framework implements it over XWindow and XTopPane (ZWindowCopyProgress),
// and its drawer is the graphics library's, on any drawer.

#include <cstdint>
#include <memory>

#include "framework/core/XGeometry.h"
#include "framework/core/XProgressDrawer.h"

class XModuleCopyProgressPane;

class XCopyProgressWindow {
 public:
  virtual ~XCopyProgressWindow() = default;

  virtual bool HasTopPane() = 0;
  // Makes a top pane with the id over the window's frame rectangle and
  // gives it to the window.
  virtual void MakeTopPane(uint32_t id) = 0;
  // Hides the top pane with a redraw, takes it from the window and deletes
  // it.
  virtual void DeleteTopPane() = 0;
  // The top pane's local rectangle.
  virtual XRect GetTopPaneRect() = 0;

  // Puts the pane into the top pane at its frame, and takes it out again;
  // the caller owns the pane.
  virtual void AddPane(XModuleCopyProgressPane& pane) = 0;
  virtual void RemovePane(XModuleCopyProgressPane& pane) = 0;
  // Shows the pane now: the window draws what of it needs drawing (all of
  // it after AddPane) through DrawContent.
  virtual void UpdatePane(XModuleCopyProgressPane& pane) = 0;
  // A drawer in the pane's coordinates that draws straight to the window.
  virtual std::unique_ptr<XProgressDrawer> MakePaneDrawer(XModuleCopyProgressPane& pane) = 0;
};
