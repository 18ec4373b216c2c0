#pragma once
// Test tooling for the picture controls: button strips in an in-memory
// fetcher, the manual clock, a root that logs the commands reaching it, and
// reading back a pane through the class registry.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "content/kit/ImageWriter.h"
#include "content/kit/PaneRecordWriter.h"
#include "framework/core/XClock.h"
#include "framework/core/XInHandleStream.h"
#include "framework/core/XMemHandle.h"
#include "framework/core/XOutHandleStream.h"
#include "framework/core/XStringUtils.h"
#include "framework/graphics/CPalId.h"
#include "framework/graphics/GraphicsTesting.h"
#include "framework/panes/PaneTesting.h"
#include "framework/panes/XReanimator.h"
#include "platform/Clock.h"

namespace panes_testing {

// A window's root that logs the commands reaching it.
class CommandRoot : public HostedRoot {
 public:
  CommandRoot(XPaneHost* host, Log* log) : HostedRoot(host, XRect(0, 0, 400, 400)), m_log(log) {}
  bool HandleCommand(uint32_t id, XCmdTarget* source) override {
    m_log->push_back(std::string("command ") + XCodeToString(id) + " at " +
                     std::to_string(XGetMilliseconds()));
    return true;
  }

 private:
  Log* m_log;
};

// Cells of width x height; every pixel is 1 + the cell's index, except
// the top-left pixel of each cell, which is 0 (transparent).
inline kit::Picture Strip(int32_t cells, int32_t width, int32_t height) {
  kit::Picture p{cells * width, height, {}};
  for (int32_t y = 0; y < height; ++y)
    for (int32_t x = 0; x < cells * width; ++x)
      p.pixels.push_back(uint8_t(x % width == 0 && y == 0 ? 0 : 1 + x / width));
  return p;
}

class ControlTest : public GraphicsTest {
 protected:
  void SetUp() override {
    GraphicsTest::SetUp();
    // A grey ramp, so that every grey the controls draw has its own index.
    std::vector<uint8_t> rgb(768);
    for (int i = 0; i < 768; ++i) rgb[size_t(i)] = uint8_t(i / 3);
    m_palette.CreateFromRGB(rgb.data());
    XPixelMap::SetStaticPalette(&m_palette);
    XResetMilliseconds();
    XRegisterImageCreator(XPcxResource::kType, &XPcxResource::Create);
    m_fetcher = AddFetcher();
    XReanimator& r = XReanimator::GetInstance();
    if (!r.IsRegistered(XPane::kClassTag)) r.RegisterPaneClasses();
  }
  void TearDown() override {
    delete XBaseTracker::GetCurrentBase();
    XPixelMap::SetStaticPalette(nullptr);
    GraphicsTest::TearDown();
  }

  void AddPicture(int32_t id, const kit::Picture& picture) {
    m_fetcher->Add(XPcxResource::kType, id, kit::WritePcx(picture));
  }
  // A press, tracking events and a release, each at the time given.
  void Press(XBasicPane& pane, XPoint at) { pane.DoMouseDown(MouseAt(at.x, at.y)); }
  void Move(XBasicPane& pane, XPoint at) { pane.DoMouseMove(MouseAt(at.x, at.y)); }
  void Release(XBasicPane& pane, XPoint at) { pane.DoMouseUp(MouseAt(at.x, at.y)); }

  // Written through the registry and read back.
  template <class T>
  std::unique_ptr<T> RoundTrip(const XStreamable& object) {
    XOutHandleStream out;
    XReanimator::GetInstance().WriteObject(out, object);
    XInHandleStream in(out.GetHandle());
    return Take<T>(XReanimator::GetInstance().ReadObject(in));
  }
  template <class T>
  std::unique_ptr<T> ReadRecord(const kit::PaneRecord& record) {
    const kit::Bytes bytes = kit::PaneStream(record);
    XMemHandle handle(static_cast<int32_t>(bytes.size()));
    {
      XLockGuard lock(handle);
      std::copy(bytes.begin(), bytes.end(), static_cast<uint8_t*>(handle.GetData()));
    }
    XInHandleStream in(handle);
    return Take<T>(XReanimator::GetInstance().ReadObject(in));
  }

  platform::ManualClock clock;
  platform::ScopedClock clockScope{clock};
  FakeHost host;
  Log log;
  CommandRoot root{&host, &log};

 private:
  template <class T>
  static std::unique_ptr<T> Take(XStreamable* object) {
    std::unique_ptr<XStreamable> owned(object);
    T* typed = dynamic_cast<T*>(owned.get());
    if (typed) owned.release();
    return std::unique_ptr<T>(typed);
  }

  kit::MemoryFetcher* m_fetcher = nullptr;
  CPalId m_palette;
};

}  // namespace panes_testing
