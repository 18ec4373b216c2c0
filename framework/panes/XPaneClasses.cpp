#include "framework/panes/XPane.h"
#include "framework/panes/XReanimator.h"
#include "framework/panes/XSlider.h"

void XReanimator::RegisterPaneClasses() {
  RegisterCreator(XPane::kClassTag, new PaneClassCreatorFunctor);
  RegisterCreator(XSlider::kClassTag, new SliderClassCreatorFunctor);
}
