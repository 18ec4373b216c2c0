/*
 * Turns commands and plain functions into posted callbacks, which are either posted to the queue
 * or discarded unposted.
 */
#include "framework/appbase/ZPostedCallbackPoster.h"

#include <utility>

#include "framework/appbase/XCmdTarget.h"
#include "framework/appbase/XPostedCallback.h"
#include "framework/appbase/XPostedCmd.h"

namespace {

class ZPostedWork : public XPostedCallback {
 public:
  explicit ZPostedWork(std::function<void()> work) : m_work(std::move(work)) {}
  void OnCallback() override { m_work(); }

 private:
  std::function<void()> m_work;
};

}  // namespace

void ZPostedCallbackPoster::Post(XPostedCallback* callback) {
  callback->Post();
}

XPostedCallback* ZPostedCallbackPoster::MakeFocusCommand(uint32_t commandId) {
  // The focus is read now, not at the run. If nothing has the focus, the null target makes the
  // command look for the focus again when it runs.
  return new XPostedCmd(XCmdTarget::GetFocus(), commandId);
}

XPostedCallback* ZPostedCallbackPoster::MakeWork(std::function<void()> work) {
  return new ZPostedWork(std::move(work));
}

void ZPostedCallbackPoster::Discard(XPostedCallback* callback) {
  // For callbacks that are not waiting in the queue, which would keep the pointer.
  delete callback;
}

void ZPostedCallbackPoster::Install(bool install) {
  // Static, so the installed pointer stays valid after this call returns.
  static ZPostedCallbackPoster poster;
  XMainThreadPoster::Install(install ? &poster : nullptr);
}
