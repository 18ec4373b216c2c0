/*
 * Keeps the installed layer maker in one process-wide pointer, null until set.
 */
#include "framework/app/XModuleLayers.h"

namespace {
XModuleLayerMaker* g_maker = nullptr;
}  // namespace

void XModuleLayerMaker::Install(XModuleLayerMaker* maker) {
  g_maker = maker;
}

XModuleLayerMaker* XModuleLayerMaker::Get() {
  return g_maker;
}
