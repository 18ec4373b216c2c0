/*
 * Keeps one global back-end pointer that it never owns or deletes.
 */
#include "framework/app/XAppBackEnd.h"

namespace {
XAppBackEnd* g_backEnd = nullptr;
}  // namespace

void XAppBackEnd::Install(XAppBackEnd* backEnd) {
  g_backEnd = backEnd;
}

XAppBackEnd* XAppBackEnd::Get() {
  return g_backEnd;
}
