/*
 * Gives the core's resource loader three functions, to post a completion, delete an unused one or
 * make the default, and so connects it to the posted callbacks.
 */
#include "framework/app/XResourceCompletion.h"

#include "framework/app/XPostedCmd.h"
#include "framework/core/XResourceHooks.h"

void XInstallResourceCompletion() {
  XCompletionHooks hooks;
  hooks.post = [](XPostedCallback* callback) { callback->Post(); };
  hooks.discard = [](XPostedCallback* callback) { delete callback; };
  hooks.makeDefault = []() -> XPostedCallback* { return new XPostedCmd(nullptr, kResourceLoadedCommand); };
  XSetCompletionHooks(hooks);
}
