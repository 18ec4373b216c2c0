/*
 * Keeps the latest constructed screen in one file-wide pointer; an older screen destroyed later
 * leaves the newer one current.
 */
#include "activity/TStickerScreen.h"

namespace {
TStickerScreen* g_current = nullptr;
}  // namespace

TStickerScreen::TStickerScreen() { g_current = this; }

TStickerScreen::~TStickerScreen() {
  if (g_current == this) g_current = nullptr;
}

TStickerScreen* TStickerScreen::GetCurrent() { return g_current; }

uint32_t TStickerScreen::CurrentModeID() { return g_current ? g_current->GetCurrentModeID() : 0; }
