/*
 * The screen built last is the current one, and destroying an older screen leaves it registered.
 */
#include "activity/TActivityScreen.h"

namespace {

TActivityScreen* g_current = nullptr;

}  // namespace

TActivityScreen::TActivityScreen() {
  g_current = this;
}

TActivityScreen::~TActivityScreen() {
  if (g_current == this) g_current = nullptr;
}

TActivityScreen* TActivityScreen::GetCurrent() {
  return g_current;
}
