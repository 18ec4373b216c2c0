/*
 * Puts the main-thread poster's calls into effect: it queues callbacks, builds commands aimed at
 * the current focus target and deletes discarded callbacks.
 */
#include "framework/app/ZPostedCallbackPoster.h"

#include "framework/app/XCmdTarget.h"
#include "framework/app/XPostedCallback.h"
#include "framework/app/XPostedCmd.h"

void ZPostedCallbackPoster::Post(XPostedCallback* callback) {
  callback->Post();
}

XPostedCallback* ZPostedCallbackPoster::MakeFocusCommand(uint32_t commandId) {
  return new XPostedCmd(XCmdTarget::GetFocus(), commandId);
}

void ZPostedCallbackPoster::Discard(XPostedCallback* callback) {
  delete callback;
}

void ZPostedCallbackPoster::Install(bool install) {
  // Static, so the installed pointer stays valid after this call returns.
  static ZPostedCallbackPoster poster;
  XMainThreadPoster::Install(install ? &poster : nullptr);
}
