#pragma once
// The main menu's screen: the background, the title, the buttons to a new
// activity, a saved work, the adult area and the exit, the name plate of
// the signed-in child, and the sign-in panel, which opens by itself on the
// first showing after start-up and afterwards when the plate is clicked.
// Music plays once somebody has signed in.

#include <cstdint>
#include <memory>
#include <vector>

#include "activity/FPane.h"
#include "framework/core/XDirPath.h"
#include "framework/core/XSafePtr.h"
#include "screens/FSignInDialog.h"
#include "screens/ZClickableSequenceAnimation.h"
#include "screens/ZIdleTimer.h"

class FNamePlate;
class FSignInDialog;
class RMouseDownActMsgSpriteAnim;
class TAnimSFXActMsgButton;
class XAnimation;
class XSequence;

// True until the first main menu after start-up has appeared.
extern bool gFirstMenuShowing;

class FMenuPane : public FPane {
 public:
  static constexpr int32_t kBackground = 200000;
  static constexpr int32_t kTitlePicture = 200010;
  static constexpr int32_t kNamePlatePicture = 200004;
  static constexpr int32_t kMusic = 200998;
  static constexpr int32_t kTitleSound = 200050;
  static constexpr uint16_t kCDTrack = 3;
  static constexpr uint32_t kTitleClicked = 200020;
  static constexpr uint32_t kTitleSoundSequence = 430027;
  static constexpr uint32_t kExit = 200000;
  static constexpr uint32_t kNamePlateClicked = 200002;
  static constexpr uint32_t kNewActivity = 700001;
  static constexpr uint32_t kOpenWork = 700002;
  static constexpr uint32_t kAdultArea = 700005;
  static constexpr int32_t kTopLayer = 2147473757;
  static constexpr int32_t kOpenLayer = -5;
  static constexpr uint32_t kButtonMask = 1;
  static constexpr uint32_t kButtonStopMask = 0xc0000000u;
  static constexpr uint32_t kButtonOwnMask = 0x40000000u;
  // The sign-in panel slides in from below and back down to the plate.
  static constexpr int32_t kPanelX = 171;
  static constexpr int32_t kPanelLayer = 990;
  static constexpr int32_t kSlideStep = 60;
  static constexpr int32_t kSlidePause = 75;
  static constexpr int32_t kSlideInSound = 210050;
  static constexpr int32_t kSlideOutSound = 210051;
  static constexpr uint32_t kSlidInEnd = 200011;
  static constexpr uint32_t kSlidOutEnd = 200012;
  // The characters, and their bits in the idle-timer masks.
  enum Character { kA, kB, kC, kD, kE, kCharacterCount };
  static constexpr uint32_t kAllCharacters = 31;
  static constexpr int32_t kCharacterLayer = 2147473747;
  static constexpr int32_t kGreeting = 200050;        // A on the first showing
  static constexpr uint32_t kGreetingEnd = 200010;
  static constexpr int32_t kAfterSignIn = 200052;     // B once the panel went
  static constexpr int32_t kSayTypeName = 200051;     // C, when names may be typed
  static constexpr int32_t kSayPickName = 200053;     // C, when they may not
  static constexpr uint32_t kReplayEnd = 200091;      // A's greeting played again
  static constexpr uint32_t kAClicked = 200090;
  static constexpr uint32_t kBClicked = 200082;
  static constexpr uint32_t kBClickedQuiet = 200081;
  static constexpr uint32_t kCClickedTyping = 100010;
  static constexpr uint32_t kCClickedPicking = 100011;
  static constexpr int32_t kInstructionDelay = 750;
  static constexpr int32_t kAfterSignInDelay = 500;

  explicit FMenuPane(XPane* parent);
  ~FMenuPane() override;

  void AttachModuleLayer() override;
  void OnPostAppearance() override;
  void HandleActivityMessage(TActivityMessage& message, uint32_t mask) override;
  bool HandleCommand(uint32_t id, XCmdTarget* source) override;
  bool OnMouseDown(const XEvent& e) override;

  // Does nothing while the panel is open.
  void OpenSignIn();
  void ShowSignedInUser();
  // Plays the 'ANIM' on the character after the delay; its end comes back
  // as the end of media sequence endId.
  void PlayAnimSequence(Character who, int32_t sequence, uint32_t endId, int32_t delay);
  // Bit 1 << character; a timer is made the first time it is started.
  void StartIdleTimers(uint32_t mask);
  void StopIdleTimers(uint32_t mask);

  bool MayClose() const { return m_mayClose; }
  bool IsFirstShowing() const { return m_firstShowing; }
  bool IsReadOnlyFolder() const { return m_readOnlyFolder; }
  FSignInDialog* GetSignInDialog() const { return m_signInDialog.Get(); }
  FNamePlate* GetNamePlate() const { return m_namePlate.get(); }
  RMouseDownActMsgSpriteAnim* GetTitleSprite() const { return m_titleSprite.get(); }
  TAnimSFXActMsgButton* GetExitButton() const { return m_exitButton.get(); }
  TAnimSFXActMsgButton* GetNewActivityButton() const { return m_newActivityButton.get(); }
  TAnimSFXActMsgButton* GetOpenWorkButton() const { return m_openWorkButton.get(); }
  TAnimSFXActMsgButton* GetAdultButton() const { return m_adultButton.get(); }
  ZClickableSequenceAnimation* GetCharacter(Character who) const { return m_characters[who].get(); }
  ZIdleTimer* GetIdleTimer(Character who) const { return m_idleTimers[who].get(); }

  // Whether a file can be made in the folder; the test file has a name of
  // its own, so no file of the folder is touched.
  static bool CanWriteFolder(const XDirPath& folder);
  // The panel's heights on its way in or out, the last one its rest.
  static std::vector<int32_t> GetSlideSteps(bool closing);

 private:
  void MakeSavedWorkFolders();
  void BuildButtons();
  void BuildCharacters();
  void PreloadSequences();
  // Frame 0 of the sequence, with nothing left queued.
  void ShowAtRest(Character who, int32_t sequence);
  void SetClickMessage(Character who, int32_t message);
  void RegisterScanTargets();
  void EnableControls(bool on);
  void SlideSignInPanel(bool closing);
  void CreateSignInDialog();
  void OnSequenceEnded(uint32_t id);
  void OnSignInPanelClosed();
  void OnGreetingDone();
  void StartMusic();
  void StopMusicOnClick();
  void SwitchTo(uint32_t command);

  std::unique_ptr<FNamePlate> m_namePlate;
  std::unique_ptr<RMouseDownActMsgSpriteAnim> m_titleSprite;
  std::unique_ptr<TAnimSFXActMsgButton> m_exitButton;
  std::unique_ptr<TAnimSFXActMsgButton> m_newActivityButton;
  std::unique_ptr<TAnimSFXActMsgButton> m_openWorkButton;
  std::unique_ptr<TAnimSFXActMsgButton> m_adultButton;
  std::unique_ptr<ZClickableSequenceAnimation> m_characters[kCharacterCount];
  std::unique_ptr<ZIdleTimer> m_idleTimers[kCharacterCount];
  std::vector<std::unique_ptr<XSequence>> m_preloaded;
  bool m_firstShowing;
  // The dialog deletes itself once closed.
  XSafePtr<FSignInDialog> m_signInDialog;
  bool m_mayClose = true;
  bool m_readOnlyFolder = false;
  bool m_cdOpen = false;
  // Set once the pane is going: the ends its characters report then are
  // no longer followed.
  bool m_going = false;
};
