/*
 * Keeps one process-wide function pointer that does the making; whoever replaces it gets the
 * earlier one back and can restore it.
 */
#include "framework/app/XPortDrawerMaker.h"

#include "framework/graphics/XDrawer.h"

namespace {
XPortDrawerMakerFn g_maker = nullptr;
}  // namespace

XPortDrawerMakerFn XSetPortDrawerMaker(XPortDrawerMakerFn maker) {
  XPortDrawerMakerFn previous = g_maker;
  g_maker = maker;
  return previous;
}

std::unique_ptr<XDrawer> XMakePortDrawer(platform::DeviceContext& dc, XBasicPane* pane) {
  return g_maker ? g_maker(dc, pane) : nullptr;
}
