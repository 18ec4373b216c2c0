#pragma once
// The sign-in's vertical slider over the rows of the list; it takes no
// press while a sound button is still playing its click.

#include <cstdint>

#include "framework/panes/XSlider.h"

class FSignInSlider : public XSlider {
 public:
  FSignInSlider(uint32_t id, XPane* parent, XPoint position, XSize size, uint32_t thumbPicture,
                XPoint thumbOffset, bool horizontal);
  bool OnMouseDown(const XEvent& e) override;
};
