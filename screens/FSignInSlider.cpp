/*
 * Swallows a mouse press while a sound button is busy by answering true without calling XSlider,
 * which handles the press otherwise.
 */
#include "screens/FSignInSlider.h"

#include "screens/SignInSupport.h"

FSignInSlider::FSignInSlider(uint32_t id, XPane* parent, XPoint position, XSize size, uint32_t thumbPicture,
                             XPoint thumbOffset, bool horizontal)
    : XSlider(id, parent, position, size, thumbPicture, thumbOffset, horizontal) {}

bool FSignInSlider::OnMouseDown(const XEvent& e) {
  if (IsSoundButtonBusy()) return true;
  return XSlider::OnMouseDown(e);
}
