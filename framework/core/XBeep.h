#pragma once
// The system's default beep, sounded when an input is refused.

void XBeep();
