#pragma once
// Which way the activity screen opens: a new activity (true) or the browser
// of saved works first. The main menu sets it before the switch.
extern bool gStartNewActivity;
