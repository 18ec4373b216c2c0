/*
 * Swaps the bar's buttons in answer to activity messages. HandleActivityMessage turns a message id
 * into a button set or a tool; the records are read, all the buttons are made, and only then do
 * the old ones go. SelectButtonSet finishes by broadcasting the tool that belongs to the new set,
 * and the handler maps that same message to SelectToolButtons. Broadcasts can change or delete the
 * bar, so state is stored before the last one and a safe pointer is checked after the others. One
 * global pointer owns the bar.
 */
#include "activity/FToolBar.h"

#include "activity/RTextAnimActMsgButton.h"
#include "framework/activitymsg/TActivityMsgDispatcher.h"
#include "framework/app/XApplication.h"
#include "framework/app/XModule.h"
#include "framework/core/XInHandleStream.h"
#include "framework/core/XResourceMgr.h"
#include "framework/graphics/XImageGroup.h"
#include "framework/graphics/XTextStyle.h"
#include "platform/Exceptions.h"
#include "platform/Trace.h"

namespace {

FToolBar* g_toolBar = nullptr;

// Program end deletes the bar once more, when the application did not.
struct ZToolBarReaper {
  // Runs when static objects are destroyed; after an earlier delete the pointer is null and this
  // does nothing.
  ~ZToolBarReaper() { DeleteGlobalToolBar(); }
} g_reaper;

constexpr uint32_t kCheckButton = TToolBarMessage::kValueOn;

// Ties a tool to the message that announces it and to the main button to be shown checked.
struct ToolAnnouncement {
  uint32_t tool;
  uint32_t message;
  uint32_t button;  // the tool's button of the button set
};

constexpr ToolAnnouncement kAnnouncements[] = {
    {FToolBar::kStickerTool, FToolBar::kStickerToolChosen, 410024},
    {FToolBar::kShapesTool, FToolBar::kShapesToolChosen, 410022},
    {FToolBar::kTextTool, FToolBar::kTextToolChosen, 410019},
    {FToolBar::kBackgroundTool, FToolBar::kBackgroundToolChosen, 410023},
};

XTextStyle SwissStyle(int32_t style) {
  return XTextStyle(0, XColor::kBlack, XFont("Swiss", 10, style));
}

void Broadcast(uint32_t id) {
  TActivityMessage message(id);
  TActivityMsgDispatcher::Instance().Broadcast(message, FToolBar::kEveryone);
}

}  // namespace

FToolBar::FToolBar() {
  m_toolButtonIds.reserve(4);
}

XAnimationLayer* FToolBar::GetButtonLayer() const {
  XModule* module = XApplication::GetCurrentModule();
  return module ? module->GetAnimationLayer() : nullptr;
}

void FToolBar::HandleActivityMessage(TActivityMessage& message, uint32_t mask) {
  const uint32_t id = message.GetId();
  // The five set messages run parallel to the set ids: 400102 is 1 past the first, which gives
  // 400000 + 1, the opened-work set.
  if (id >= kSelectFirstSet && id < kSelectFirstSet + 5)
    return SelectButtonSet(kNewActivitySet + (id - kSelectFirstSet));
  switch (id) {
    case kSelectNoSet:
      return SelectButtonSet(0);
    case kStickerToolChosen:
      return SelectToolButtons(kStickerTool);
    case kTextToolChosen:
      return SelectToolButtons(kTextTool);
    case kShapesToolChosen:
      return SelectToolButtons(kShapesTool);
    case kBackgroundToolChosen:
      return SelectToolButtons(kBackgroundTool);
    case kNoToolChosen:
      return SelectToolButtons(0);
    default:
      return TActMsgToolBar::HandleActivityMessage(message, mask);
  }
}

void FToolBar::SelectButtonSet(uint32_t set) {
  if (set == m_buttonSet) return;
  // Read before anything changes: a damaged set changes nothing at all.
  std::vector<FToolBarRecord> records;
  // Set 0 and a set without a resource count as missing: no buttons are installed, yet the set is
  // still recorded and its tool announced.
  const Load read = set != 0 ? ReadButtons(set, records) : Load::kMissing;
  if (read == Load::kDamaged) return;
  XSafePtr<FToolBar> self(this);
  Broadcast(kCloseToolSet);
  if (!self) return;
  // Saved now because a successful install clears m_toolButtons, and the page manager and browser
  // cases below still need it.
  const uint32_t previousTool = m_toolButtons;
  if (read == Load::kLoaded) {
    if (!InstallButtons(records, false)) return;
    // Every button went, the tool's with the rest: the tool is loaded again
    // when it is chosen again.
    m_toolButtons = 0;
  }
  m_buttonSet = set;
  uint32_t tool = 0;
  switch (set) {
    case kNewActivitySet:
      // With the text tool 400007 chosen, going to the browser stores 400007; coming back to this
      // set announces it again and forgets it. With nothing stored, the background tool is used.
      tool = m_rememberedTool != 0 ? m_rememberedTool : kBackgroundTool;
      m_rememberedTool = 0;
      break;
    case kOpenedWorkSet:
      tool = kStickerTool;
      m_rememberedTool = 0;
      break;
    case kPageManagerSet:
    case kBrowserSet:
      m_rememberedTool = previousTool;
      break;
    default:
      m_rememberedTool = 0;
      break;
  }
  // Last on purpose: the broadcasts may re-enter the bar or delete it, so the members are already
  // up to date and none is used afterwards.
  AnnounceTool(tool);
}

bool FToolBar::AnnounceTool(uint32_t tool) {
  XSafePtr<FToolBar> self(this);
  for (const ToolAnnouncement& a : kAnnouncements) {
    if (a.tool != tool) continue;
    Broadcast(a.message);
    if (!self) return false;
    // The tool's message goes first, then the check mark: for the text tool, message 400111 and
    // then button 410019.
    TToolBarMessage check(kCheckButton, a.button);
    TActivityMsgDispatcher::Instance().Broadcast(check, kEveryone);
    return bool(self);
  }
  // Reached for tool 0, which has no row in the table.
  Broadcast(kNoToolChosen);
  return bool(self);
}

void FToolBar::SelectToolButtons(uint32_t buttons) {
  if (buttons == m_toolButtons) return;
  if (buttons != 0) {
    std::vector<FToolBarRecord> records;
    const Load read = ReadButtons(buttons, records);
    if (read == Load::kDamaged) return;
    // A failed read or install returns before m_toolButtons changes, so choosing the same tool
    // again makes a new attempt.
    if (read == Load::kLoaded && !InstallButtons(records, true)) return;
    m_toolButtons = buttons;
    return;
  }
  m_toolButtons = 0;
  // The forgotten tool's buttons go with their ids: left on the bar they
  // would stay live on screen beside the next tool's.
  std::vector<uint32_t> ids;
  // Swapped out first, so the member is already empty while the buttons are being deleted and the
  // loop runs over a list of its own.
  ids.swap(m_toolButtonIds);
  for (uint32_t id : ids) DeleteButton(id);
}

FToolBar::Load FToolBar::ReadButtons(uint32_t id, std::vector<FToolBarRecord>& records) {
  if (!ResourceExists(kResourceType, int32_t(id))) return Load::kMissing;
  try {
    XInHandleStream in(kResourceType, int32_t(id));
    // Assigned only when the whole read succeeds; an exception leaves the caller's vector
    // untouched.
    records = ReadToolBarRecords(in);
  } catch (const CException& e) {
    XTrace("XException", "The tool-bar buttons %u cannot be read: %s", id, e.what());
    return Load::kDamaged;
  }
  return Load::kLoaded;
}

bool FToolBar::InstallButtons(const std::vector<FToolBarRecord>& records, bool toolButtons) {
  // Owns the new buttons until the bar takes them: if one cannot be made, those made before it are
  // freed on return.
  std::vector<std::unique_ptr<XAnimation>> made;
  try {
    XAnimationLayer* layer = GetButtonLayer();
    for (const FToolBarRecord& record : records) made.emplace_back(MakeButton(layer, record));
  } catch (const CException& e) {
    XTrace("XException", "A tool-bar button cannot be made: %s", e.what());
    return false;
  }
  if (toolButtons) {
    std::vector<uint32_t> ids;
    ids.swap(m_toolButtonIds);
    for (uint32_t old : ids) DeleteButton(old);
  } else {
    // Takes the tool's buttons along with the main ones, so their ids must be forgotten too.
    DeleteAll();
    m_toolButtonIds.clear();
  }
  for (size_t i = 0; i < records.size(); ++i) {
    // A tool's buttons are deleted by id: one under an id already on the
    // bar would take the other's place there and stay live on screen.
    if (toolButtons && made[i] && GetButton(records[i].buttonID)) {
      XTrace("XWarning", "The tool-bar button %u is there already", records[i].buttonID);
      continue;
    }
    // Ownership passes to the bar here. A button skipped above stays in the vector and is freed
    // with it, and its id is not listed, so dropping the tool later does not delete the main
    // button that has the same id.
    XAnimation* button = made[i].release();
    if (!button) continue;
    button->SetLayer(records[i].layer);
    AddButton(records[i].buttonID, button);
    if (toolButtons) m_toolButtonIds.push_back(records[i].buttonID);
  }
  return true;
}

// The choice goes by picture first, then by kind and sound. The message is held by a unique_ptr
// until a button's constructor receives it, so the kinds that give no button free it.
XAnimation* FToolBar::MakeButton(XAnimationLayer* layer, const FToolBarRecord& r) {
  // The pictures are tried first: a button whose pictures cannot be had
  // fails before it takes over its message, which would then be lost.
  if (r.pictureID != 0) XImageGroup probe(r.pictureCount, r.pictureID);
  auto message = std::make_unique<TActivityMessage>(r.messageID);
  const XPoint at(r.h, r.v);
  const bool sound = r.soundID != 0;
  // Without a picture the record becomes a text button, whatever its kind or sound.
  if (r.pictureID == 0)
    return new RTextAnimActMsgButton(layer, r.label, at, message.release(), kEveryone, SwissStyle(0),
                                     SwissStyle(XFont::kBold), true, XColor::kBlack, XPoint(-4, -2));
  switch (r.kind) {
    case FToolBarRecord::kPush:
      if (sound)
        return new TAnimSFXActMsgInteruptBtn(layer, r.pictureID, r.pictureCount, r.soundID, at,
                                             message.release(), kEveryone, kStopMask);
      return new FToolbarActMsgAnimButton(layer, r.pictureID, r.pictureCount, at, message.release(),
                                          kEveryone);
    case FToolBarRecord::kCheckbox:
      if (sound)
        return new TAnimSFXActMsgCheckbox(layer, r.pictureID, r.pictureCount, r.soundID, at,
                                          message.release(), kEveryone, kStopMask);
      return new TActMsgAnimCheckbox(layer, r.pictureID, r.pictureCount, at, message.release(), kEveryone);
    case FToolBarRecord::kRadio:
      if (sound)
        return new TAnimSFXActMsgRadioButton(layer, r.pictureID, r.pictureCount, r.soundID, at, r.radioGroup,
                                             message.release(), kEveryone, kStopMask);
      return new TActMsgAnimRadioButton(layer, r.pictureID, r.pictureCount, at, r.radioGroup,
                                        message.release(), kEveryone);
    case FToolBarRecord::kPushWithSound:
      // Unlike the other kinds with sound, this one passes the sound masks and not kStopMask;
      // without a sound it is the same button as a plain push.
      if (sound)
        return new FToolbarAnimSFXActMsgButton(layer, r.pictureID, r.pictureCount, r.soundID, at,
                                               message.release(), kEveryone, kSoundMask, kSoundButtonMask);
      return new FToolbarActMsgAnimButton(layer, r.pictureID, r.pictureCount, at, message.release(),
                                          kEveryone);
    default:
      // InstallButtons skips a null button, so an unknown kind does not spoil the rest of the set.
      return nullptr;
  }
}

FToolBar* MakeGlobalToolBar() {
  if (!g_toolBar) g_toolBar = new FToolBar;
  return g_toolBar;
}

FToolBar* FindGlobalToolBar() {
  return g_toolBar;
}

void DeleteGlobalToolBar() {
  FToolBar* bar = g_toolBar;
  // Cleared before the delete, so code run by the destructor finds no bar and a nested call does
  // nothing.
  g_toolBar = nullptr;
  delete bar;
}
