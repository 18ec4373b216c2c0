#pragma once
// A window and a drawer for tests of the copy-progress display: the window
// keeps a top pane of 640 x 480 when it has one and records what is done
// to it; the drawer records every call as a line of text.

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "framework/core/XCopyProgressWindow.h"
#include "framework/core/XModuleCopyProgressPane.h"

namespace progresstest {

inline std::string RectText(const XRect& r) {
  std::ostringstream s;
  s << r.left << "," << r.top << "," << r.right << "," << r.bottom;
  return s.str();
}

inline std::string ColorText(XRgbColor c) {
  std::ostringstream s;
  s << int(c.red) << "/" << int(c.green) << "/" << int(c.blue);
  return s.str();
}

class RecordingDrawer : public XProgressDrawer {
 public:
  explicit RecordingDrawer(std::vector<std::string>& log) : m_log(log) {}
  void FrameRect(const XRect& r, XRgbColor c) override {
    m_log.push_back("frame " + RectText(r) + " " + ColorText(c));
  }
  void FillRect(const XRect& r, XRgbColor c) override {
    m_log.push_back("fill " + RectText(r) + " " + ColorText(c));
  }
  void DrawText(const XRect& r, const XString& text) override {
    m_log.push_back("text " + RectText(r) + " " + text.c_str());
  }

 private:
  std::vector<std::string>& m_log;
};

class FakeWindow : public XCopyProgressWindow {
 public:
  bool hasTopPane = false;
  std::vector<std::string> events;  // what happened to the panes
  std::vector<std::string> drawn;   // every drawing call
  XModuleCopyProgressPane* pane = nullptr;

  bool HasTopPane() override { return hasTopPane; }
  void MakeTopPane(uint32_t id) override {
    hasTopPane = true;
    events.push_back("make top " + std::to_string(id));
  }
  void DeleteTopPane() override {
    hasTopPane = false;
    events.push_back("delete top");
  }
  XRect GetTopPaneRect() override { return XRect(0, 0, 640, 480); }
  void AddPane(XModuleCopyProgressPane& p) override {
    pane = &p;
    m_fresh = true;
    events.push_back("add " + RectText(p.GetFrame()));
  }
  void RemovePane(XModuleCopyProgressPane& p) override {
    if (pane == &p) pane = nullptr;
    events.push_back("remove");
  }
  void UpdatePane(XModuleCopyProgressPane& p) override {
    events.push_back("update");
    if (!m_fresh) return;  // nothing invalid since it was drawn
    m_fresh = false;
    RecordingDrawer drawer(drawn);
    p.DrawContent(drawer);
  }
  std::unique_ptr<XProgressDrawer> MakePaneDrawer(XModuleCopyProgressPane&) override {
    return std::make_unique<RecordingDrawer>(drawn);
  }

 private:
  bool m_fresh = false;
};

}  // namespace progresstest
