/*
 * Finds out whether a button's click is still pending, stops the screen's media sequences with one
 * broadcast, and picks the sign-in font's size from the screen's resolution.
 */
#include "screens/SignInSupport.h"

#include "framework/activitymsg/TActivityMsgDispatcher.h"
#include "framework/app/TAnimSFXActMsgButton.h"
#include "framework/media/TMediaSeqActMsgListener.h"
#include "platform/DeviceContext.h"
#include "platform/Window.h"

bool IsSoundButtonBusy() {
  TAnimSFXActMsgButtonVisitor visitor;
  visitor.VisitAll();
  return visitor.AnyPending();
}

void StopScreenSequences() {
  TMediaSeqStopMessage stop(false, true, true, true, 0);
  TActivityMsgDispatcher::Instance().Broadcast(stop, SignIn::kSequenceMask);
}

int32_t SignInFontSize(int32_t dpi) { return dpi >= SignIn::kLargeFontDpi ? 8 : 10; }

int32_t GetScreenDpi() {
  platform::ScopedDC screen(platform::kNoWindow);
  // Without a device context 96 stands in, below kLargeFontDpi, so the font gets 10 points.
  return screen.get() ? screen->GetDeviceCaps(platform::LOGPIXELSY) : 96;
}

XFont GetSignInFont(int32_t style) { return XFont("Arial", SignInFontSize(GetScreenDpi()), style); }
