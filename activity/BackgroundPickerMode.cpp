/*
 * Runs the background tool set as reactions to activity messages. The first tool-selected message
 * reads the categories and builds one column of animations; paging then only changes their
 * pictures. The category index and the page start together decide what is shown, and paging,
 * category buttons and selection all work from that pair. Opening and closing hide the picker,
 * play a slide and finish when the sequence-ended message comes back. A listener may delete the
 * mode during a broadcast, so code that goes on afterwards first checks that the mode is still
 * there.
 */
#include "activity/BackgroundPickerMode.h"

#include <memory>

#include "activity/CBackgroundThumbActMsg.h"
#include "activity/FPane.h"
#include "activity/RAnimButton.h"
#include "activity/TActivity.h"
#include "activity/TActivityScreen.h"
#include "activity/TBackground.h"
#include "activity/TSoundStarter.h"
#include "activity/TToolBar.h"
#include "framework/activitymsg/TActivityMsgDispatcher.h"
#include "framework/appbase/XPostedCmd.h"
#include "framework/core/XInHandleStream.h"
#include "framework/core/XResourceMgr.h"
#include "framework/media/TClAnimMediaPlayer.h"
#include "framework/media/TInstPreloadQueue.h"
#include "framework/media/TMediaCenter.h"
#include "framework/media/TMediaSeqActMsgListener.h"
#include "framework/media/XInstruction.h"
#include "framework/media/XSprite.h"
#include "platform/Exceptions.h"

namespace {

constexpr XPoint kFirstPlace(32, 47);
constexpr int32_t kPlaceStep = 68;

// The start of the last page of n backgrounds.
int32_t LastPageStart(int32_t n) {
  // A full last page leaves no remainder and steps back one whole page instead: 12 backgrounds
  // give 12 - 2 = 10, and 10 give 10 - 5 = 5. There must be at least one background, as 0 would
  // give -5.
  return n % BackgroundPickerMode::kPlaces ? n - n % BackgroundPickerMode::kPlaces
                                           : n - BackgroundPickerMode::kPlaces;
}

}  // namespace

BackgroundPickerMode::BackgroundPickerMode(FPane* pane) : FToolSet(pane) {
  SetModeId(kModeId);
  // Thumbnail presses and the ends of the slides are sent on this mask, so it is added to the one
  // the tool set already listens on.
  SetMask(GetMask() | kPickerMask);
}

BackgroundPickerMode::~BackgroundPickerMode() {
  DeleteThumbnails();
}

XAnimationLayer* BackgroundPickerMode::GetLayer() const {
  if (FPane* pane = GetPane()) return pane->GetAnimationLayer();
  TActivityScreen* screen = TActivityScreen::GetCurrent();
  return screen ? screen->GetTopAnimationLayer() : nullptr;
}

bool BackgroundPickerMode::ToolBar(uint32_t operation, uint32_t buttonID) {
  // The local pointer goes null if a listener deletes the mode, and it can still be asked when the
  // members no longer can.
  XSafePtr<BackgroundPickerMode> self(this);
  BroadcastToolBarMessage(operation, buttonID);
  return self.Get() != nullptr;
}

bool BackgroundPickerMode::ToolBarAll(uint32_t operation) {
  // Copied: a listener may delete the mode and its categories.
  std::vector<uint32_t> ids;
  for (const BackgroundPickerCategory& c : m_categories) ids.push_back(c.categoryId);
  // The paging buttons are told even when there are no categories.
  ids.push_back(kPreviousPage);
  ids.push_back(kNextPage);
  for (uint32_t id : ids)
    if (!ToolBar(operation, id)) return false;
  return true;
}

const BackgroundPickerCategory* BackgroundPickerMode::CurrentCategory() const {
  // The index is 0 before the build and for an empty picker too, so this range test is what turns
  // "no category" into null.
  if (m_currentIndex < 0 || m_currentIndex >= int32_t(m_categories.size())) return nullptr;
  return &m_categories[size_t(m_currentIndex)];
}

void BackgroundPickerMode::ReadCategories() {
  if (!m_categories.empty() || !ResourceExists(kResourceType, kResourceId)) return;
  try {
    XInHandleStream in(kResourceType, kResourceId);
    // Assigned once the whole resource is read, so an exception leaves the list empty.
    m_categories = ReadBackgroundPickerCategories(in);
  } catch (const CFileException&) {
    // A damaged resource is a picker without categories.
  } catch (const XRangeException&) {
  }
}

void BackgroundPickerMode::BuildThumbnails() {
  if (!m_built) {
    // Set before the read, so a missing or damaged resource is not tried again at the next tool
    // selection. DeleteThumbnails clears it.
    m_built = true;
    ReadCategories();
    XAnimationLayer* layer = GetLayer();
    if (!m_categories.empty() && layer) {
      m_currentIndex = 0;
      m_pageStart = 0;
      for (int32_t i = 0; i < kPlaces; ++i) {
        // The message carries the place in the column and not a background id, so it stays right
        // when the page changes. The places start at y = 47, 115, 183, 251 and 319.
        auto* thumb = new RMouseDownActMsgSpriteAnim(layer, new CBackgroundThumbActMsg(i), kPickerMask, 0,
                                                     kFirstPlace.x, kFirstPlace.y + kPlaceStep * i);
        thumb->SetLayer(kThumbLayer);
        thumb->SetVisible(false);
        m_thumbnails.push_back(thumb);
      }
      m_frame = new XSpriteAnimation(layer);
      m_frame->SetSpriteIDAndMoveTo(kFramePicture, XPoint(0, 0));
      m_frame->SetLayer(kFrameLayer);
      m_frame->SetVisible(false);
      XSafePtr<BackgroundPickerMode> self(this);
      ShowPage();
      // ShowPage ends in a tool-bar broadcast, so the mode is checked before its categories are
      // used, and again after the second broadcast.
      if (!self || !ToolBar(TToolBarMessage::kValueOn, m_categories[size_t(m_currentIndex)].categoryId)) return;
    }
  }
  ShowPicker();
}

void BackgroundPickerMode::DeleteThumbnails() {
  // Brings the mode back to its unbuilt state, so the next tool selection reads and builds afresh.
  // The destructor uses it too, to free the animations.
  delete m_frame;
  m_frame = nullptr;
  m_categories.clear();
  for (XSpriteAnimation* thumb : m_thumbnails) delete thumb;
  m_thumbnails.clear();
  m_currentIndex = 0;
  m_pageStart = 0;
  m_built = false;
  m_hidden = true;
}

void BackgroundPickerMode::SetThumbnailsVisible(bool visible) {
  for (XSpriteAnimation* thumb : m_thumbnails) thumb->SetVisible(visible);
  if (m_frame) m_frame->SetVisible(visible);
}

void BackgroundPickerMode::ShowPicker() {
  // The hidden flag makes repeated calls harmless: the buttons are told when the state changes and
  // not again.
  if (!m_hidden) return;
  SetThumbnailsVisible(true);
  // The flag is written after the broadcasts, and not at all if one of them deleted the mode.
  if (!ToolBarAll(TToolBarMessage::kShowStored)) return;
  m_hidden = false;
  if (const BackgroundPickerCategory* c = CurrentCategory()) ToolBar(TToolBarMessage::kValueOn, c->categoryId);
}

void BackgroundPickerMode::HidePicker() {
  if (m_hidden) return;
  SetThumbnailsVisible(false);
  if (!ToolBarAll(TToolBarMessage::kHideStored)) return;
  m_hidden = true;
}

void BackgroundPickerMode::ShowPage() {
  const BackgroundPickerCategory* c = CurrentCategory();
  if (!c) return;
  for (int32_t i = 0; i < int32_t(m_thumbnails.size()); ++i) {
    const size_t at = size_t(m_pageStart + i);
    // Places past the end get picture 0, which leaves nothing to press. With 12 backgrounds and a
    // page start of 10, places 0 and 1 are filled and 2 to 4 are empty.
    const int32_t picture = at < c->backgrounds.size() ? int32_t(c->backgrounds[at].thumbnailSpriteId) : 0;
    m_thumbnails[size_t(i)]->SetSpriteID(picture);
  }
  // Kept as the last step, because a listener may delete the mode here and no member may be used
  // afterwards.
  ToolBar(TToolBarMessage::kValueOn, c->categoryId);
}

void BackgroundPickerMode::NextPage() {
  const BackgroundPickerCategory* c = CurrentCategory();
  if (!c) return;
  m_pageStart += kPlaces;
  // With 12 backgrounds the starts run 0, 5, 10; then 15 is past the end and the next category
  // begins at 0. A single category wraps round to itself.
  if (m_pageStart >= int32_t(c->backgrounds.size())) {
    m_currentIndex = (m_currentIndex + 1) % int32_t(m_categories.size());
    m_pageStart = 0;
  }
  ShowPage();
}

void BackgroundPickerMode::PreviousPage() {
  if (!CurrentCategory()) return;
  m_pageStart -= kPlaces;
  if (m_pageStart < 0) {
    const int32_t count = int32_t(m_categories.size());
    // The count is added first to keep the dividend from going negative: index 0 of 2 gives (0 + 2
    // - 1) % 2 = 1.
    m_currentIndex = (m_currentIndex + count - 1) % count;
    // Every category kept holds a background, so the start is never below 0.
    m_pageStart = LastPageStart(int32_t(CurrentCategory()->backgrounds.size()));
  }
  ShowPage();
}

void BackgroundPickerMode::ShowCategory(uint32_t categoryId) {
  const BackgroundPickerCategory* current = CurrentCategory();
  // Of categories sharing an id (and so a button), the current one stays.
  int32_t shown = current && current->categoryId == categoryId ? m_currentIndex : -1;
  for (int32_t i = 0; shown < 0 && i < int32_t(m_categories.size()); ++i)
    if (m_categories[size_t(i)].categoryId == categoryId) shown = i;
  // An unknown id, or the button of a category already on its first page, changes nothing and
  // sends nothing. On a later page the current category's button goes back to the first.
  if (shown < 0 || (shown == m_currentIndex && m_pageStart == 0)) return;
  m_currentIndex = shown;
  m_pageStart = 0;
  ShowPage();
}

void BackgroundPickerMode::SelectBackground(int32_t index) {
  const BackgroundPickerCategory* c = CurrentCategory();
  if (!c || index < 0 || index >= kPlaces) return;
  // Place 1 on the page that starts at 5 is background 6. A place past the end of a short last
  // page is turned away below.
  const size_t at = size_t(m_pageStart + index);
  if (at >= c->backgrounds.size()) return;
  auto background = std::make_unique<TBackground>(int32_t(c->backgrounds[at].backgroundId));
  // The message owns the background until a scene takes it. It is delivered later, so listeners
  // hear the modified message below while the scene still has its old background.
  PostActivityMessage(new TBackgroundMsg(TBackgroundMsg::kPickedId, std::move(background)), 1);
  TActivityMessage modified(TActivity::kModified);
  TActivityMsgDispatcher::Instance().Broadcast(modified, TActivity::kListenerMask);
}

std::vector<int32_t> BackgroundPickerMode::GetShownPictures() const {
  std::vector<int32_t> ids;
  for (XSpriteAnimation* thumb : m_thumbnails) ids.push_back(thumb->GetSpriteID());
  return ids;
}

XSpriteAnimation* BackgroundPickerMode::GetThumbnail(int32_t place) const {
  if (place < 0 || place >= int32_t(m_thumbnails.size())) return nullptr;
  return m_thumbnails[size_t(place)];
}

void BackgroundPickerMode::Slide(bool out) {
  XAnimationLayer* layer = GetLayer();
  int32_t width = 0;
  try {
    // This sprite only measures the panel. A missing picture throws and is then treated like a
    // missing layer.
    if (layer) width = XSprite(kSlidePicture).GetSize().width;
  } catch (const CResourceException&) {
    layer = nullptr;
  }
  if (!layer) {
    // No screen or no picture to slide: the slide ends at once.
    TMediaSeqMessage ended;
    ended.id = out ? kSlidOutSequence : kSlidInSequence;
    TMediaSeqActMessage message(ended);
    // Handed straight to the handler, so both ways of ending a slide share one path. The handler
    // may delete the mode, so nothing follows but the return.
    HandleActivityMessage(message, kPickerMask);
    return;
  }
  // A panel 100 wide moves in steps of 20: in from -100 through -80, -60, -40 and -20 to 0, out
  // from 0 to -100. The division rounds down, so 103 also ends at -100.
  const int32_t step = width / kPlaces;
  auto* queue = new TInstPreloadQueue;
  queue->AddInstruction(new XIPlaySound(out ? kSlideOutSound : kSlideInSound));
  for (int32_t k = 1; k <= kPlaces; ++k) {
    queue->AddInstruction(new XIMoveTo(out ? -k * step : (k - kPlaces) * step, 0));
    if (k < kPlaces) queue->AddInstruction(new XIPause(kSlidePause));
  }
  // Picture 0 shows nothing, so no strip left by the rounded step stays at the edge.
  if (out) queue->AddInstruction(new XISetSpriteID(0));
  auto* panel = new TClassicAnimation(layer, out ? 0 : -kPlaces * step, 0, kSlidePicture, 0);
  panel->SetLayer(kFrameLayer);
  // The sequence id tells the message handler which of the two slides has ended.
  StartClassicAnimMediaSeq(queue, out ? kSlidOutSequence : kSlidInSequence,
                           new TMediaSeqActMsgListener(kPickerMask, kPickerMask, kPickerMask), true, nullptr, panel,
                           kSlidePicture);
}

void BackgroundPickerMode::Open() {
  XSafePtr<BackgroundPickerMode> self(this);
  // Hidden before the slide for two reasons: the thumbnails must not show without their panel, and
  // ShowPicker does nothing at the end unless the picker is hidden.
  HidePicker();
  if (self) Slide(false);
}

void BackgroundPickerMode::Close() {
  XSafePtr<BackgroundPickerMode> self(this);
  HidePicker();
  if (self) Slide(true);
}

bool BackgroundPickerMode::HandleCommand(uint32_t id, XCmdTarget* source) {
  // Paging arrives here from the posted command, after the button's own message has been dealt
  // with.
  switch (id) {
    case kPreviousPage:
      PreviousPage();
      return true;
    case kNextPage:
      NextPage();
      return true;
    default:
      return XCmdTarget::HandleCommand(id, source);
  }
}

void BackgroundPickerMode::HandleActivityMessage(TActivityMessage& message, uint32_t mask) {
  const uint32_t id = message.GetId();
  if (id == kSequenceEnded) {
    // The id is common to the ends of all media sequences, so the type and then the sequence id
    // decide whether this one concerns the picker.
    auto* ended = dynamic_cast<TMediaSeqActMessage*>(&message);
    if (!ended) return;
    XSafePtr<BackgroundPickerMode> self(this);
    if (ended->GetMessage().id == kSlidInSequence) {
      ShowPicker();
      if (!self) return;
      TActivityMessage opened(kOpened);
      TActivityMsgDispatcher::Instance().Broadcast(opened, kPaneMask);
    } else if (ended->GetMessage().id == kSlidOutSequence) {
      HidePicker();
      if (!self) return;
      PostActivityMessage(new TActivityMessage(kClosed), kPaneMask);
    }
    return;
  }
  if (id == kToolSelected) return BuildThumbnails();
  if (id == kHideA || id == kHideB || id == kCloseToolSet) return HidePicker();
  // Posted and not run here, so the page changes after this broadcast is over.
  if (id == kPreviousPage || id == kNextPage) return PostCommand(this, id);
  if (id == CBackgroundThumbActMsg::kId) {
    auto* pressed = dynamic_cast<CBackgroundThumbActMsg*>(&message);
    if (!pressed) return;
    const int32_t index = pressed->GetIndex();
    XSafePtr<BackgroundPickerMode> self(this);
    StartActivitySound(XMakeResType("IMA "), kClickSound, kClickSound, kPickerMask);
    // The place was read before the sound was started, and the mode is checked again in case
    // starting it led to its deletion.
    if (self) SelectBackground(index);
    return;
  }
  // Category ids come from the resource and are compared last, so the fixed ids above win. The
  // loop is left at once, because ShowCategory may end with the mode and this list deleted.
  for (const BackgroundPickerCategory& c : m_categories)
    if (c.categoryId == id) return ShowCategory(id);
}
