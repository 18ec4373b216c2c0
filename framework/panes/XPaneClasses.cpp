/*
 * Ties each pane class tag to a creator, so that a tag read from a record can be turned back into
 * a pane of the right class. XPane::Write stores the tag a child returns from GetClassTag, and
 * XPane::ReadChildren hands it to the reanimator. Registration therefore has to come before any
 * pane record with children is read.
 */
#include "framework/panes/XButton.h"
#include "framework/panes/XMacScrollBar.h"
#include "framework/panes/XMoviePane.h"
#include "framework/panes/XPane.h"
#include "framework/panes/XPixPane.h"
#include "framework/panes/XReanimator.h"
#include "framework/panes/XSlider.h"
#include "framework/panes/XStaticText.h"
#include "framework/panes/XStringListBox.h"
#include "framework/panes/XWinScrollBar.h"

// A pane class that is to be read as a child needs its own entry here, under the tag its
// GetClassTag returns; a child that cannot be made fails the whole read.
void XReanimator::RegisterPaneClasses() {
  RegisterCreator(XPane::kClassTag, new PaneClassCreatorFunctor);
  RegisterCreator(XSlider::kClassTag, new SliderClassCreatorFunctor);
  RegisterCreator(XButton::kClassTag, new ButtonClassCreatorFunctor);
  RegisterCreator(XPushButton::kClassTag, new PushButtonClassCreatorFunctor);
  RegisterCreator(XCheckbox::kClassTag, new CheckBoxClassCreatorFunctor);
  RegisterCreator(XRadioButton::kClassTag, new RadioButtonClassCreatorFunctor);
  RegisterCreator(XRepeaterButton::kClassTag, new XRepeaterButtonClassCreatorFunctor);
  RegisterCreator(XStaticText::kClassTag, new StatTxtClassCreatorFunctor);
  RegisterCreator(XPixPane::kClassTag, new PixPaneClassCreatorFunctor);
  RegisterCreator(XWinScrollBar::kClassTag, new WinScrollBarClassCreatorFunctor);
  RegisterCreator(XWinScrollBarSlider::kClassTag, new WinScrollBarSliderClassCreatorFunctor);
  RegisterCreator(XMacScrollBar::kClassTag, new MacScrollBarClassCreatorFunctor);
  RegisterCreator(XMacScrollBarSlider::kClassTag, new MacScrollBarSliderClassCreatorFunctor);
  RegisterCreator(XStringListBox::kClassTag, new StrListBoxClassCreatorFunctor);
  RegisterCreator(XMoviePane::kClassTag, new MoviePaneClassCreatorFunctor);
  // Registered apart from its base class, or the pane would come back without showing and hiding
  // itself.
  RegisterCreator(XAutoMoviePane::kClassTag, new AutoMoviePaneClassCreatorFunctor);
}
