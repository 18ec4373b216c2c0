/*
 * Sends error text to one replaceable handler, or to the trace while that handler is empty.
 */
#include "framework/core/XErrorBox.h"

#include <utility>

#include "platform/Trace.h"

namespace {

XErrorBoxHandler& Handler() {
  // Built on first call, so it is ready even during static initialization.
  static XErrorBoxHandler handler;
  return handler;
}

}  // namespace

void XShowErrorBox(const XString& text) {
  if (Handler()) {
    Handler()(text);
    return;
  }
  XTrace("XError", "%s\n", text.c_str());
}

XErrorBoxHandler XSetErrorBoxHandler(XErrorBoxHandler handler) {
  return std::exchange(Handler(), std::move(handler));
}
