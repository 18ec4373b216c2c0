/*
 * Calls the registration function of eight object kinds, so that T_EmbedRead can look up a factory
 * by keyword; a keyword whose kind has not registered by then gets the plain base object.
 */
#include "toolkit/T_EmbedKinds.h"

#include "toolkit/T_EmbedAnimation.h"
#include "toolkit/T_EmbedFontChange.h"
#include "toolkit/T_EmbedFraction.h"
#include "toolkit/T_EmbedHyperLink.h"
#include "toolkit/T_EmbedSprite.h"
#include "toolkit/T_EmbedTab.h"
#include "toolkit/T_EmbedUnderline.h"
#include "toolkit/T_FontColorChanger.h"

void T_RegisterEmbedKinds() {
  T_EmbedAnimation::RegisterKind();
  T_FontColorChanger::RegisterKind();
  T_EmbedFontChange::RegisterKind();
  T_EmbedFraction::RegisterKind();
  T_EmbedHyperLink::RegisterKind();
  T_EmbedSprite::RegisterKind();
  T_EmbedTab::RegisterKind();
  T_EmbedUnderline::RegisterKind();
}
