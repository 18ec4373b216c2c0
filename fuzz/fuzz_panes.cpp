// Reads an input as a streamed pane tree, as a saved work or a resource
// would hold one. Pictures 128 to 133 and 200 to 203 exist (small PCX
// images), so the sliders', scroll bars' and picture dialogs' pictures load;
// any other id is missing. Every failure must be a refusal of the stream or a
// missing resource, never a crash, a leak, a memory exception or a runaway
// loop; a tree that reads must take the scroll commands in its bars and write
// and read again to the same shape.
#include <cstdint>
#include <iterator>
#include <memory>

#include "content/kit/ImageWriter.h"
#include "content/kit/MemoryFetcher.h"
#include "framework/app/XPictDialog.h"
#include "framework/core/XInHandleStream.h"
#include "framework/core/XMemHandle.h"
#include "framework/core/XOutHandleStream.h"
#include "framework/core/XResourceMgr.h"
#include "framework/core/XStreamTesting.h"
#include "framework/graphics/XImageResource.h"
#include "framework/panes/XPane.h"
#include "framework/panes/XReanimator.h"
#include "framework/panes/XScrollBar.h"
#include "fuzz/FuzzRefusal.h"
#include "platform/Exceptions.h"
#include "platform/headless/HeadlessSession.h"

namespace {

// A streamed class that is not a pane: a child record of it must be refused.
class NotAPane : public XStreamable {
 public:
  explicit NotAPane(XInStream& s) : XStreamable(s) {}
  uint32_t GetClassTag() const override { return 0x4E6F7450; }  // 'NotP'
};

// Every bar of the tree takes each of its parts' commands once.
void ScrollBars(XBasicPane& pane) {
  if (auto* bar = dynamic_cast<XScrollBar*>(&pane)) {
    for (uint32_t id : {XScrollBar::kUpId, XScrollBar::kDownId, XScrollBar::kPageUpId,
                        XScrollBar::kPageDownId, XScrollBar::kThumbId})
      bar->HandleCommand(id, nullptr);
  }
  if (auto* container = dynamic_cast<XPane*>(&pane))
    for (int32_t i = 0; i < container->GetChildCount(); ++i) ScrollBars(*container->GetChild(i));
}

int32_t CountPanes(XBasicPane& pane) {
  auto* container = dynamic_cast<XPane*>(&pane);
  int32_t n = 1;
  if (container)
    for (int32_t i = 0; i < container->GetChildCount(); ++i) n += CountPanes(*container->GetChild(i));
  return n;
}

// Serves the pictures the seeds name: sizes from 1 x 1 to 40 x 24.
void ServePictures() {
  XRegisterImageCreator(XPcxResource::kType, &XPcxResource::Create);
  auto* fetcher = new kit::MemoryFetcher();
  const int32_t sides[][2] = {{16, 16}, {40, 24}, {1, 1}, {7, 33}, {48, 16}, {16, 48}};
  // 128 to 133 for the sliders and the Mac-look bars, 200 to 203 for the
  // arrows that the Windows-look bars make.
  const uint32_t ids[] = {128, 129, 130, 131, 132, 133, 200, 201, 202, 203};
  for (uint32_t i = 0; i < std::size(ids); ++i) {
    kit::Picture picture;
    picture.width = sides[i % std::size(sides)][0];
    picture.height = sides[i % std::size(sides)][1];
    picture.pixels.resize(size_t(picture.width) * size_t(picture.height));
    for (size_t p = 0; p < picture.pixels.size(); ++p) picture.pixels[p] = uint8_t(p * 7 + i);
    fetcher->Add(XPcxResource::kType, XResId(ids[i]), kit::WritePcx(picture));
  }
  AddResourceFetcher(fetcher);
}

std::unique_ptr<XStreamable> ReadTree(const XMemHandle& handle) {
  XInHandleStream s(handle);
  return std::unique_ptr<XStreamable>(XReanimator::GetInstance().ReadObject(s));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Pictures are mapped to the system palette of a display.
  static platform::HeadlessSession session;
  static const bool registered = [] {
    XReanimator::GetInstance().RegisterPaneClasses();
    XPictDialog::RegisterClass(XReanimator::GetInstance());
    XReanimator::GetInstance().RegisterCreator(0x4E6F7450, new XClassCreator<NotAPane>);
    ServePictures();
    return true;
  }();
  (void)registered;

  const XMemHandle handle = HandleOf(StreamBytes(data, data + size));
  try {
    std::unique_ptr<XStreamable> object = ReadTree(handle);
    auto* pane = dynamic_cast<XBasicPane*>(object.get());
    if (!pane) return FuzzRefused();
    ScrollBars(*pane);
    XOutHandleStream out;
    XReanimator::GetInstance().WriteObject(out, *pane);
    std::unique_ptr<XStreamable> again = ReadTree(out.GetHandle());
    auto* copy = dynamic_cast<XBasicPane*>(again.get());
    if (!copy || CountPanes(*copy) != CountPanes(*pane)) __builtin_trap();
  } catch (const CFileException&) {
    FuzzRefused();
    // The stream ended early or holds a record of the wrong kind.
  } catch (const XRangeException&) {
    FuzzRefused();
  } catch (const XDomainException&) {
    FuzzRefused();
    // A class tag that is unknown or names no pane.
  } catch (const CResourceException&) {
    FuzzRefused();
    // A picture that does not exist.
  }
  return 0;
}
