#include "framework/app/ZWindowCopyProgress.h"

#include "framework/app/XPortDrawerMaker.h"
#include "framework/app/XTopPane.h"
#include "framework/app/XWindow.h"
#include "framework/core/XModuleCopyProgressPane.h"
#include "framework/graphics/XDrawer.h"
#include "framework/graphics/XTextStyle.h"
#include "platform/DeviceContext.h"

namespace {

XColor ToColor(XRgbColor c) {
  return XColor(c.red, c.green, c.blue);
}

// The progress pane's drawing through a framework drawer.
class ZProgressDrawer : public XProgressDrawer {
 public:
  explicit ZProgressDrawer(XDrawer& drawer) : m_drawer(drawer) {}
  void FrameRect(const XRect& r, XRgbColor c) override { m_drawer.FrameRect(r, ToColor(c)); }
  void FillRect(const XRect& r, XRgbColor c) override { m_drawer.FillRect(r, ToColor(c)); }
  void DrawText(const XRect& r, const XString& text) override {
    m_drawer.DrawText(text.c_str(), r, XTextStyle());
  }

 private:
  XDrawer& m_drawer;
};

// A drawer straight onto the window, in a pane's coordinates; gives the
// window's context back when it goes.
class ZWindowProgressDrawer : public ZProgressDrawer {
 public:
  ZWindowProgressDrawer(XWindow& window, platform::DeviceContext* dc, std::unique_ptr<XDrawer> drawer)
      : ZProgressDrawer(*drawer), m_window(window), m_dc(dc), m_drawer(std::move(drawer)) {}
  ~ZWindowProgressDrawer() override {
    m_drawer.reset();
    m_window.ReleaseDC(m_dc);
  }

 private:
  XWindow& m_window;
  platform::DeviceContext* m_dc;
  std::unique_ptr<XDrawer> m_drawer;
};

// The progress pane's place in the pane tree.
class ZProgressHolder : public XBasicPane {
 public:
  ZProgressHolder(XPane* parent, XModuleCopyProgressPane& pane)
      : XBasicPane(XModuleCopyProgressPane::kClassTag, parent, pane.GetFrame()), m_pane(pane) {}
  uint32_t GetClassTag() const override { return XModuleCopyProgressPane::kClassTag; }
  void DrawContent(XDrawer& d, const XRect*) override {
    ZProgressDrawer drawer(d);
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
  new XTopPane(id, &m_window, XRect(0, 0, client.Width(), client.Height()));
}

void ZWindowCopyProgress::DeleteTopPane() {
  XTopPane* top = m_window.GetTopPane();
  if (!top) return;
  top->Hide(true);
  m_window.SetTopPane(nullptr);
  delete top;
}

XRect ZWindowCopyProgress::GetTopPaneRect() {
  XTopPane* top = m_window.GetTopPane();
  return top ? top->GetLocalRect() : XRect();
}

void ZWindowCopyProgress::AddPane(XModuleCopyProgressPane& pane) {
  XTopPane* top = m_window.GetTopPane();
  if (!top || GetHolder(pane)) return;
  m_holders[&pane] = XSafePtr<XBasicPane>(new ZProgressHolder(top, pane));
}

void ZWindowCopyProgress::RemovePane(XModuleCopyProgressPane& pane) {
  auto it = m_holders.find(&pane);
  if (it == m_holders.end()) return;
  delete it->second.Get();
  m_holders.erase(it);
}

void ZWindowCopyProgress::UpdatePane(XModuleCopyProgressPane& pane) {
  if (XBasicPane* holder = GetHolder(pane)) holder->Update();
}

std::unique_ptr<XProgressDrawer> ZWindowCopyProgress::MakePaneDrawer(XModuleCopyProgressPane& pane) {
  XBasicPane* holder = GetHolder(pane);
  if (!holder) return nullptr;
  platform::DeviceContext* dc = m_window.GetDC();
  if (!dc) return nullptr;
  std::unique_ptr<XDrawer> drawer = XMakePortDrawer(*dc, holder);
  if (!drawer) {
    m_window.ReleaseDC(dc);
    return nullptr;
  }
  return std::make_unique<ZWindowProgressDrawer>(m_window, dc, std::move(drawer));
}

XBasicPane* ZWindowCopyProgress::GetHolder(XModuleCopyProgressPane& pane) {
  auto it = m_holders.find(&pane);
  return it == m_holders.end() ? nullptr : it->second.Get();
}
