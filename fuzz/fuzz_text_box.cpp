// Reads an input as a streamed text box record ('TxBx'), as a saved work or
// a resource would hold one. Every failure must be a refusal of the stream
// or a font that cannot be made, never a crash, a leak or a runaway loop; a
// box that reads must take keys, draw its geometry and write and read again
// to the same text.
#include <cstdint>
#include <memory>

#include "framework/core/XInHandleStream.h"
#include "framework/core/XMemHandle.h"
#include "framework/core/XOutHandleStream.h"
#include "framework/core/XStreamTesting.h"
#include "framework/panes/XReanimator.h"
#include "framework/panes/XTextBox.h"
#include "fuzz/FuzzRefusal.h"
#include "platform/Exceptions.h"
#include "platform/headless/HeadlessSession.h"

namespace {

std::unique_ptr<XStreamable> ReadRecord(const XMemHandle& handle) {
  XInHandleStream s(handle);
  return std::unique_ptr<XStreamable>(XReanimator::GetInstance().ReadObject(s));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static platform::HeadlessSession session;
  static const bool registered = [] {
    XReanimator::GetInstance().RegisterCreator(XTextBox::kClassTag, new TxtBoxClassCreatorFunctor);
    return true;
  }();
  (void)registered;

  const XMemHandle handle = HandleOf(StreamBytes(data, data + size));
  try {
    std::unique_ptr<XStreamable> object = ReadRecord(handle);
    auto* box = dynamic_cast<XTextBox*>(object.get());
    if (!box) return FuzzRefused();
    box->SetSelection(0, 1 << 20, false);
    box->GetSelectionRect();
    box->ScrollToShow(box->GetSelectionEnd() - 1);
    box->BoundaryAt(XPoint(1 << 14, 0));
    XOutHandleStream out;
    XReanimator::GetInstance().WriteObject(out, *box);
    std::unique_ptr<XStreamable> again = ReadRecord(out.GetHandle());
    auto* copy = dynamic_cast<XTextBox*>(again.get());
    if (!copy || copy->GetText() != box->GetText()) __builtin_trap();
  } catch (const CFileException&) {
    FuzzRefused();
    // The stream ended early or holds a record of the wrong kind.
  } catch (const XRangeException&) {
    FuzzRefused();
  } catch (const XDomainException&) {
    FuzzRefused();
    // A class tag that is unknown.
  } catch (const CResourceException&) {
    FuzzRefused();
    // A font that cannot be made.
  }
  return 0;
}
