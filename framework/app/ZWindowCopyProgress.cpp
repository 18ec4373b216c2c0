/*
 * Puts copy-progress panes into a window's top pane and gives them drawers. An added pane gets a
 * holder pane in the tree, and m_holders maps the one to the other. Updates and drawers go through
 * that holder, so a pane that was not added is skipped or gets null. A top pane must exist before
 * AddPane, which otherwise does nothing.
 */
#include "framework/app/ZWindowCopyProgress.h"

#include "framework/app/XTopPane.h"
#include "framework/app/XWindow.h"
#include "framework/core/XModuleCopyProgressPane.h"
#include "framework/graphics/XPortDrawer.h"
#include "framework/graphics/ZCopyProgressDrawer.h"

namespace {

// A drawer straight onto the window in a pane's coordinates; it gives the
// window's context back when it goes.
class ZWindowProgressDrawer : public XProgressDrawer {
 public:
  ZWindowProgressDrawer(XPortWindow& window, XPoint origin) : m_port(window), m_drawer(m_port) {
    m_port.SetOrigin(origin);
  }
  void FrameRect(const XRect& r, XRgbColor c) override { m_drawer.FrameRect(r, c); }
  void FillRect(const XRect& r, XRgbColor c) override { m_drawer.FillRect(r, c); }
  void DrawText(const XRect& r, const XString& text) override { m_drawer.DrawText(r, text); }
  bool HasContext() const { return m_port.GetDC() != nullptr; }

 private:
  // Declared before m_drawer, which is built on it: members are constructed in this order and
  // destroyed in reverse.
  XPortDrawer m_port;
  ZCopyProgressDrawer m_drawer;
};

// The progress pane's place in the pane tree.
class ZProgressHolder : public XBasicPane {
 public:
  ZProgressHolder(XPane* parent, XModuleCopyProgressPane& pane)
      : XBasicPane(XModuleCopyProgressPane::kClassTag, parent, pane.GetFrame()), m_pane(pane) {}
  uint32_t GetClassTag() const override { return XModuleCopyProgressPane::kClassTag; }
  void DrawContent(XDrawer& d, const XRect*) override {
    ZCopyProgressDrawer drawer(d);
    m_pane.DrawContent(drawer);
  }

 private:
  XModuleCopyProgressPane& m_pane;
};

}  // namespace

ZWindowCopyProgress::ZWindowCopyProgress(XWindow& window) : m_window(window) {}

ZWindowCopyProgress::~ZWindowCopyProgress() {
  for (auto& [pane, holder] : m_holders) delete holder.Get();
}

bool ZWindowCopyProgress::HasTopPane() {
  return m_window.GetTopPane() != nullptr;
}

void ZWindowCopyProgress::MakeTopPane(uint32_t id) {
  const XRect client = m_window.GetClientRect();
  // Only the size of the client rect is used; the top pane's own rect starts at (0, 0).
  new XTopPane(id, &m_window, XRect(0, 0, client.Width(), client.Height()));
}

void ZWindowCopyProgress::DeleteTopPane() {
  XTopPane* top = m_window.GetTopPane();
  if (!top) return;
  top->Hide(true);
  // The window lets go of the pane before the delete, so it holds no pointer to a dying pane.
  m_window.SetTopPane(nullptr);
  delete top;
}

XRect ZWindowCopyProgress::GetTopPaneRect() {
  XTopPane* top = m_window.GetTopPane();
  return top ? top->GetLocalRect() : XRect();
}

void ZWindowCopyProgress::AddPane(XModuleCopyProgressPane& pane) {
  XTopPane* top = m_window.GetTopPane();
  // GetHolder also answers null for an entry whose holder went with an earlier top pane, so the
  // pane can be added again; the assignment below then replaces the old entry.
  if (!top || GetHolder(pane)) return;
  m_holders[&pane] = XSafePtr<XBasicPane>(new ZProgressHolder(top, pane));
}

void ZWindowCopyProgress::RemovePane(XModuleCopyProgressPane& pane) {
  auto it = m_holders.find(&pane);
  if (it == m_holders.end()) return;
  // Deletes the holder only; the progress pane belongs to the caller's side and lives on.
  delete it->second.Get();
  m_holders.erase(it);
}

void ZWindowCopyProgress::UpdatePane(XModuleCopyProgressPane& pane) {
  if (XBasicPane* holder = GetHolder(pane)) holder->Update();
}

std::unique_ptr<XProgressDrawer> ZWindowCopyProgress::MakePaneDrawer(XModuleCopyProgressPane& pane) {
  XBasicPane* holder = GetHolder(pane);
  if (!holder) return nullptr;
  auto drawer = std::make_unique<ZWindowProgressDrawer>(*m_window.GetPaneHost(), holder->GetGlobalOrigin());
  // The port may have got no device context; the drawer just made is then dropped.
  if (!drawer->HasContext()) return nullptr;
  return drawer;
}

XBasicPane* ZWindowCopyProgress::GetHolder(XModuleCopyProgressPane& pane) {
  auto it = m_holders.find(&pane);
  return it == m_holders.end() ? nullptr : it->second.Get();
}
