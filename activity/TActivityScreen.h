#pragma once
// What the activity document asks of the screen it is shown on: the mode
// that has the screen, the two animation layers, whether recording is
// allowed, whether a media sequence plays, an immediate redraw and the
// printing of pages. The activity screen's pane is the one screen while it
// lives; without one the document works off screen (tests, saved-work
// thumbnails) and these answers are the quiet ones.

#include <cstdint>

class TActivity;
class TScene;
class XAnimationLayer;

class TActivityScreen {
 public:
  // Becomes the current screen.
  TActivityScreen();
  // Stops being the current screen when it is.
  virtual ~TActivityScreen();
  TActivityScreen(const TActivityScreen&) = delete;
  TActivityScreen& operator=(const TActivityScreen&) = delete;

  // None while no activity screen lives.
  static TActivityScreen* GetCurrent();

  // 700101 or 700102 while the child works on a page; another mode's id
  // while the page manager or the saved-work browser has the screen.
  virtual uint32_t GetCurrentModeID() = 0;
  // The layer the current scene's background and items are drawn in.
  virtual XAnimationLayer* GetLowerAnimationLayer() = 0;
  // The layer of ornaments and dialogs.
  virtual XAnimationLayer* GetTopAnimationLayer() = 0;
  virtual bool IsRecordingAllowed() = 0;
  virtual bool NoMediaSequenceRunning() = 0;
  // Redraws what is damaged at once.
  virtual void UpdateNow() = 0;
  // The print options dialog, centred in the top animation layer.
  virtual void OpenPrintOptions() = 0;
  virtual void PrintScene(TScene& scene) = 0;
  virtual void PrintActivity(TActivity& activity) = 0;
};
