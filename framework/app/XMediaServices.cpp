/*
 * One pointer selects the sound services; installing the silent device stores null, so the next
 * Install answers null for it.
 */
#include "framework/app/XMediaServices.h"

namespace {
XMediaServices* g_installed = nullptr;
}  // namespace

XMediaServices& XMediaServices::Silent() {
  static ZSilentMedia silent;
  return silent;
}

XMediaServices& XMediaServices::Get() {
  return g_installed ? *g_installed : Silent();
}

XMediaServices* XMediaServices::Install(XMediaServices* services) {
  XMediaServices* previous = g_installed;
  g_installed = services == &Silent() ? nullptr : services;
  return previous;
}
