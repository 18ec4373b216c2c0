#include "framework/app/XPaneDialogStack.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "framework/core/XSafePtr.h"
#include "framework/panes/XBasicPane.h"

namespace {

using DialogList = std::vector<std::unique_ptr<XSafePtr<XBasicPane>>>;

// Safe pointers, so a dialog deleted while open drops out. Never destroyed:
// the safe pointers' registry may already be gone at exit.
DialogList& Dialogs() {
  static DialogList* dialogs = new DialogList;
  return *dialogs;
}

void DropDead() {
  auto& d = Dialogs();
  d.erase(std::remove_if(d.begin(), d.end(), [](const auto& p) { return p->Get() == nullptr; }), d.end());
}

}  // namespace

void XPaneDialogStack::Push(XBasicPane* dialog) {
  if (!dialog) return;
  Remove(dialog);
  Dialogs().push_back(std::make_unique<XSafePtr<XBasicPane>>(dialog));
}

void XPaneDialogStack::Remove(XBasicPane* dialog) {
  auto& d = Dialogs();
  d.erase(std::remove_if(d.begin(), d.end(), [dialog](const auto& p) { return p->Get() == dialog; }),
          d.end());
  DropDead();
}

XBasicPane* XPaneDialogStack::GetFront() {
  DropDead();
  return Dialogs().empty() ? nullptr : Dialogs().back()->Get();
}

int XPaneDialogStack::GetCount() {
  DropDead();
  return static_cast<int>(Dialogs().size());
}
