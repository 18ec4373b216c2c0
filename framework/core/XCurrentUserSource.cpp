/*
 * Keeps one unowned pointer to the installed source; setting it returns the old one for later
 * restoring.
 */
#include "framework/core/XCurrentUserSource.h"

namespace {
XCurrentUserSource* g_source = nullptr;  // main thread only
}  // namespace

XCurrentUserSource* XSetCurrentUserSource(XCurrentUserSource* source) {
  XCurrentUserSource* previous = g_source;
  g_source = source;
  return previous;
}

XCurrentUserSource* XGetCurrentUserSource() {
  return g_source;
}
