#pragma once
// The activity screen's one tool bar, kept from one activity screen to the
// next. It holds a button set (the screen's main buttons for the mode it
// is in) and over it the buttons of the selected tool, both loaded from
// 'TBI ' resources when activity messages ask for them. The tool chosen
// before the page manager or the browser comes back with the activity's
// buttons.

#include <cstdint>
#include <memory>
#include <vector>

#include "activity/FToolBarRecord.h"
#include "activity/TActMsgControls.h"
#include "activity/TToolBar.h"
#include "framework/app/TAnimSFXActMsgButton.h"
#include "framework/core/XSafePtr.h"

class XAnimationLayer;

class FToolbarActMsgAnimButton : public TActMsgAnimButton {
 public:
  using TActMsgAnimButton::TActMsgAnimButton;
};

class FToolbarAnimSFXActMsgButton : public TAnimSFXActMsgButton {
 public:
  using TAnimSFXActMsgButton::TAnimSFXActMsgButton;
};

class FToolBar : public TActMsgToolBar, public MSafePtrTarget {
 public:
  static constexpr uint32_t kResourceType = 0x54424920;  // 'TBI '
  // Button sets 400000..400004, tool buttons 400005..400008.
  static constexpr uint32_t kNewActivitySet = 400000;
  static constexpr uint32_t kOpenedWorkSet = 400001;
  static constexpr uint32_t kPageManagerSet = 400002;
  static constexpr uint32_t kBrowserSet = 400003;
  static constexpr uint32_t kFifthSet = 400004;
  static constexpr uint32_t kStickerTool = 400005;
  static constexpr uint32_t kShapesTool = 400006;
  static constexpr uint32_t kTextTool = 400007;
  static constexpr uint32_t kBackgroundTool = 400008;
  // The messages that select them.
  static constexpr uint32_t kSelectFirstSet = 400101;
  static constexpr uint32_t kSelectNoSet = 400106;
  static constexpr uint32_t kStickerToolChosen = 400110;
  static constexpr uint32_t kTextToolChosen = 400111;
  static constexpr uint32_t kShapesToolChosen = 400112;
  static constexpr uint32_t kBackgroundToolChosen = 400113;
  static constexpr uint32_t kNoToolChosen = 400114;
  static constexpr uint32_t kCloseToolSet = 400124;
  static constexpr uint32_t kEveryone = 0xFFFFFFFFu;
  // The sound-effect buttons' sound and own masks.
  static constexpr uint32_t kSoundMask = 0xC0000000u;
  static constexpr uint32_t kSoundButtonMask = 0x40000000u;
  static constexpr uint32_t kStopMask = 0x80000100u;

  FToolBar();

  void HandleActivityMessage(TActivityMessage& message, uint32_t mask) override;
  void SelectButtonSet(uint32_t set);
  void SelectToolButtons(uint32_t buttons);

  uint32_t GetButtonSet() const { return m_buttonSet; }
  uint32_t GetToolButtons() const { return m_toolButtons; }
  uint32_t GetRememberedTool() const { return m_rememberedTool; }
  const std::vector<uint32_t>& GetToolButtonIds() const { return m_toolButtonIds; }

 protected:
  // Where the buttons are made: the current module's animation layer.
  virtual XAnimationLayer* GetButtonLayer() const;

 private:
  enum class Load { kMissing, kDamaged, kLoaded };
  // The whole resource is read before the bar changes; a damaged one is
  // traced and leaves everything as it was.
  Load ReadButtons(uint32_t id, std::vector<FToolBarRecord>& records);
  // Every button is made before the old ones go: a button that cannot be
  // made is traced and leaves the bar as it was (false).
  bool InstallButtons(const std::vector<FToolBarRecord>& records, bool toolButtons);
  // The button of a record in the layer; none for a kind without one.
  static XAnimation* MakeButton(XAnimationLayer* layer, const FToolBarRecord& record);
  // Announces the tool chosen with a button set; false when the bar went.
  bool AnnounceTool(uint32_t tool);

  uint32_t m_buttonSet = 0;
  uint32_t m_toolButtons = 0;
  uint32_t m_rememberedTool = 0;
  std::vector<uint32_t> m_toolButtonIds;
};

// The one tool bar, made when none is there yet.
FToolBar* MakeGlobalToolBar();
// The one tool bar, or none.
FToolBar* FindGlobalToolBar();
// Deletes it; nothing when there is none.
void DeleteGlobalToolBar();
