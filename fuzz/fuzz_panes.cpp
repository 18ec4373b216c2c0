// Reads an input as a streamed pane tree, as a saved work or a resource
// would hold one. Every failure must be one of the framework's exceptions,
// never a crash, a leak or a runaway loop; a tree that reads must write and
// read again to the same shape.
#include <cstdint>
#include <cstring>
#include <memory>

#include "framework/core/XInHandleStream.h"
#include "framework/core/XLockable.h"
#include "framework/core/XMemHandle.h"
#include "framework/core/XOutHandleStream.h"
#include "framework/panes/XPane.h"
#include "framework/panes/XReanimator.h"
#include "platform/Exceptions.h"

namespace {

// A streamed class that is not a pane: a child record of it must be refused.
class NotAPane : public XStreamable {
 public:
  explicit NotAPane(XInStream& s) : XStreamable(s) {}
  uint32_t GetClassTag() const override { return 0x4E6F7450; }  // 'NotP'
};

int32_t CountPanes(XBasicPane& pane) {
  auto* container = dynamic_cast<XPane*>(&pane);
  int32_t n = 1;
  if (container)
    for (int32_t i = 0; i < container->GetChildCount(); ++i) n += CountPanes(*container->GetChild(i));
  return n;
}

std::unique_ptr<XStreamable> ReadTree(const XMemHandle& handle) {
  XInHandleStream s(handle);
  return std::unique_ptr<XStreamable>(XReanimator::GetInstance().ReadObject(s));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool registered = [] {
    XReanimator::GetInstance().RegisterPaneClasses();
    XReanimator::GetInstance().RegisterCreator(0x4E6F7450, new XClassCreator<NotAPane>);
    return true;
  }();
  (void)registered;

  XMemHandle handle(static_cast<int32_t>(size));
  if (size) {
    XLockGuard lock(handle);
    std::memcpy(handle.GetData(), data, size);
  }
  try {
    std::unique_ptr<XStreamable> object = ReadTree(handle);
    auto* pane = dynamic_cast<XBasicPane*>(object.get());
    if (!pane) return 0;
    XOutHandleStream out;
    XReanimator::GetInstance().WriteObject(out, *pane);
    std::unique_ptr<XStreamable> again = ReadTree(out.GetHandle());
    auto* copy = dynamic_cast<XBasicPane*>(again.get());
    if (!copy || CountPanes(*copy) != CountPanes(*pane)) __builtin_trap();
  } catch (const CException&) {
  }
  return 0;
}
