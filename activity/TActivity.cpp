/*
 * Keeps the pages of a work in order, with an index for the current page and a separate pointer to
 * the page that is active. Tool bar messages and direct calls both change pages through
 * SelectScene, which deactivates the old page, activates the new one and then updates the page
 * buttons. Broadcasts and page changes can run listeners that delete the activity or move its
 * pages, so methods hold an XSafePtr to themselves across such calls and touch no member once it
 * is empty. The page list owns the scenes; the pointer to the active one must be cleared before
 * that scene goes.
 */
#include "activity/TActivity.h"

#include <algorithm>
#include <typeinfo>

#include "activity/PSceneDeleteMessage.h"
#include "activity/TActivityScreen.h"
#include "activity/TBackground.h"
#include "activity/TInActFileStream.h"
#include "activity/TOutActFileStream.h"
#include "activity/TRecordedSound.h"
#include "activity/TScene.h"
#include "activity/TSceneItem.h"
#include "activity/TSceneItemList.h"
#include "activity/TToolBar.h"
#include "framework/activitymsg/TActivityMsgDispatcher.h"
#include "framework/core/XCursor.h"
#include "framework/core/XInStream.h"
#include "framework/core/XOutStream.h"
#include "framework/core/XReadDepthScope.h"
#include "framework/core/XStringUtils.h"
#include "framework/panes/XReanimator.h"
#include "platform/Trace.h"

namespace {

XReanimatorRegistrar g_registrar(TActivity::kClassTag, new XClassCreator<TActivity>);

// A work holds one activity; a damaged one can nest them without end.
constexpr int32_t kMaxReadDepth = 8;
// Nested reads on one thread share this count, which is how XReadDepthScope can see the depth;
// reads on another thread do not add to it.
thread_local int32_t t_readDepth = 0;

constexpr uint32_t kWaitCursor = 32514;
constexpr uint32_t kAddPageButton = 440003;

enum : uint32_t {
  kPrint = 410012,
  kPrint2 = 430012,
  kPrintPosted = 410062,
  kPreviousPage = 410015,
  kPreviousPage2 = 430015,
  kNextPage = 410016,
  kNextPage2 = 430016,
  kPageManager = 410020,
  kLeavingScreen = 490002,
  kPrintScene = 500012,
  kPrintAll = 500013,
};

}  // namespace

TActivity::TActivity() : TActivityMsgListener(kListenerMask, 0) {
  TActivityMsgDispatcher::Instance().AddListener(this);
}

// Delegates first, so the object is already complete and listening when the record is read. If
// Read throws, the destructor therefore runs.
TActivity::TActivity(XInStream& s) : TActivity() {
  TActivity::Read(s);
}

TActivity::~TActivity() {
  m_currentScene = nullptr;
  m_scenes.reset();
}

void TActivity::Read(XInStream& s) {
  auto& file = dynamic_cast<TInActFileStream&>(s);
  XReadDepthScope depth(t_readDepth, kMaxReadDepth, "Activities of the work are");
  if (s.ReadUShort() != kRecordVersion) TInActFileStream::ReportBadRecord(s);
  s.ReadLong();  // the page that was current: a work reopens on its first
  const uint32_t tag = s.ReadULong();
  // Holds the object until its class is known. After a successful cast both pointers name the same
  // list, so this one lets go. A record of another class is deleted here and the work ends up
  // without pages.
  std::unique_ptr<XStreamable> object(XReanimator::GetInstance().CreateObject(tag, s));
  std::unique_ptr<TSceneArray> scenes(dynamic_cast<TSceneArray*>(object.get()));
  if (scenes)
    object.release();
  else
    XTrace("XWarning", "A work holds a record of class '%s' where its pages were expected.\n",
           XCodeToString(tag));
  // Read whole: only now does the open work go.
  XSafePtr<TActivity> alive(this);
  DeactivateCurrentScene();
  if (!alive.Get()) return;
  // Deactivation has already cleared this, but a listener may have selected a page again. The next
  // line frees the old pages, and the pointer must not outlast them.
  m_currentScene = nullptr;
  m_scenes = std::move(scenes);
  m_filePath = file.GetFilePath();
  // Only the index is set. No page is active until SelectScene is called.
  m_currentIndex = GetSceneCount() > 0 ? 0 : -1;
  m_modified = false;
}

void TActivity::Write(XOutStream& s) const {
  s.WriteUShort(kRecordVersion);
  s.WriteLong(m_currentIndex);
  s.WriteULong(TSceneArray::kClassTag);
  if (m_scenes) {
    m_scenes->Write(s);
  } else {
    // Without a list an empty one is written, because Read expects a list after the tag.
    TSceneArray none;
    none.Write(s);
  }
}

namespace {

// Null scenes and scenes without an item list are skipped. GetNext moves the position on before
// the visit runs, so the loop no longer depends on the item being visited.
template <class Visit>
void ForEachItem(const TSceneArray* scenes, Visit visit) {
  if (!scenes) return;
  for (int32_t i = 0; i < scenes->GetCount(); ++i) {
    TSceneItemList* items = scenes->GetAt(i) ? scenes->GetAt(i)->GetItems() : nullptr;
    if (!items) continue;
    for (XPosition p = items->GetHeadPosition(); p;) visit(*items->GetNext(p));
  }
}

}  // namespace

void TActivity::DetachSounds() {
  ForEachItem(m_scenes.get(), [](TSceneItem& item) { item.DetachSound(); });
}

void TActivity::SetSoundSourceFile(const XFilePath& path) {
  ForEachItem(m_scenes.get(), [&](TSceneItem& item) {
    if (TRecordedSound* sound = item.GetSound()) sound->SetSourceFile(path);
  });
}

// After false the caller must return at once without touching a member. The cast is there because
// XSafePtr wants a non-const target.
bool TActivity::Tell(TActivityMessage& message, uint32_t mask) const {
  XSafePtr<TActivity> alive(const_cast<TActivity*>(this));
  TActivityMsgDispatcher::Instance().Broadcast(message, mask);
  return alive.Get() != nullptr;
}

void TActivity::AppendScene(TScene* scene) {
  InsertScene(GetSceneCount(), scene);
}

// Leaves m_currentIndex as it is, so a caller that inserts at or before the current page has to
// select afterwards. The page limit is checked in NewScene and CopyScene, before a scene is built.
void TActivity::InsertScene(int32_t index, TScene* scene) {
  if (!scene) return;
  if (!m_scenes) m_scenes = std::make_unique<TSceneArray>();
  m_scenes->InsertAt(std::clamp(index, 0, m_scenes->GetCount()), scene);
}

// Right behind the current page: index 1 of 4 pages gives 2. With no pages, -1 gives 0, and an
// index of 0 left by SetCurrentIndex is clamped from 1 to 0 as well.
int32_t TActivity::InsertionIndex() const {
  return std::clamp(m_currentIndex + 1, 0, GetSceneCount());
}

TScene* TActivity::NewScene(int32_t backgroundId, bool select, bool stayActive) {
  if (GetSceneCount() >= kMaxScenes) return nullptr;
  auto* scene = new TScene(new TBackground(backgroundId));
  const int32_t index = InsertionIndex();
  InsertScene(index, scene);
  if (!select) return scene;
  XSafePtr<TActivity> alive(this);
  XSafePtr<TScene> made(scene);
  SelectScene(index);
  // Selecting and then deactivating leaves the new page current by index but not active. The
  // result is null if a listener deleted the page on the way.
  if (alive.Get() && !stayActive) DeactivateCurrentScene();
  return made.Get();
}

TScene* TActivity::CopyScene(TScene* scene) {
  if (!scene) return nullptr;
  XTempCursor wait(kWaitCursor);
  if (GetSceneCount() >= kMaxScenes) return nullptr;
  auto* copy = new TScene(*scene);
  const int32_t index = InsertionIndex();
  InsertScene(index, copy);
  XSafePtr<TActivity> alive(this);
  XSafePtr<TScene> made(copy);
  SelectScene(index);
  if (alive.Get()) DeactivateCurrentScene();
  return made.Get();
}

void TActivity::PrintCurrentScene() {
  TScene* scene = GetScene(m_currentIndex);
  if (!scene) return;
  if (TActivityScreen* screen = TActivityScreen::GetCurrent()) screen->PrintScene(*scene);
}

void TActivity::PrintActivity() {
  if (GetSceneCount() == 0) return;
  if (TActivityScreen* screen = TActivityScreen::GetCurrent()) screen->PrintActivity(*this);
}

// Works on the page at the index, active or not. An active page is deactivated while it is still
// in the list, then taken out, deleted and announced, so listeners of the delete message find the
// list already shortened.
void TActivity::DeleteCurrentScene() {
  const int32_t index = m_currentIndex;
  TScene* removed = GetScene(index);
  if (!removed) return;
  if (removed == m_currentScene) {
    XSafePtr<TActivity> alive(this);
    DeactivateCurrentScene();
    if (!alive.Get()) return;
    // A listener of the deactivation may have moved the pages.
    if (GetScene(index) != removed) return;
  }
  m_scenes->RemoveAt(index);
  // Otherwise the index stays and names the page that moved up: after deleting page 1 of pages 0
  // to 3, index 1 is the former page 2.
  if (m_scenes->GetCount() == 0) m_currentIndex = -1;
  delete removed;
  PSceneDeleteMessage deleted(index);
  if (!Tell(deleted, PSceneDeleteMessage::kMask)) return;
  TToolBarMessage enable(TToolBarMessage::kEnableStored, kAddPageButton);
  Tell(enable, TToolBarMessage::kToolBarMask);
}

// Selecting the page that is already active deactivates and activates it again, which
// ReselectCurrentScene relies on.
void TActivity::SelectScene(int32_t index) {
  TScene* scene = GetScene(index);
  if (!scene) return;
  XTempCursor wait(kWaitCursor);
  XSafePtr<TActivity> alive(this);
  DeactivateCurrentScene();
  // Deactivation may have run listeners. If the index now holds another page, the selection is
  // dropped, as the scene pointer may no longer be valid.
  if (!alive.Get() || GetScene(index) != scene) return;
  // Index and pointer are set before Activate, so code that runs during the activation already
  // sees the new page as current.
  m_currentIndex = index;
  m_currentScene = scene;
  XSafePtr<TScene> shown(scene);
  scene->Activate();
  if (!alive.Get()) return;
  // The page was deleted during its own activation. The pointer is cleared only if it still names
  // that page, since a listener may have selected another one meanwhile.
  if (!shown.Get() && m_currentScene == scene) m_currentScene = nullptr;
  UpdatePageButtons();
}

// On the last page the index falls outside the list and SelectScene does nothing; PreviousScene
// stops at page 0 in the same way.
void TActivity::NextScene() {
  SelectScene(m_currentIndex + 1);
}

void TActivity::PreviousScene() {
  SelectScene(m_currentIndex - 1);
}

void TActivity::ReselectCurrentScene() {
  if (m_currentIndex >= 0) SelectScene(m_currentIndex);
}

void TActivity::DeactivateCurrentScene() {
  TScene* scene = m_currentScene;
  if (!scene) return;
  // Cleared before the call, so a nested deactivation returns at once. The index is kept, which
  // lets ReselectCurrentScene bring the page back.
  m_currentScene = nullptr;
  scene->Deactivate();
}

// With 3 pages, index 0 hides the previous buttons and index 2 the next buttons (3 == 2 + 1). A
// single page hides both pairs.
void TActivity::UpdatePageButtons() {
  using Op = TToolBarMessage::Operation;
  const bool first = m_currentIndex == 0;
  const bool last = GetSceneCount() == m_currentIndex + 1;
  const struct {
    uint32_t button;
    bool hide;
  } pages[] = {{kPreviousPage, first}, {kPreviousPage2, first}, {kNextPage, last}, {kNextPage2, last}};
  for (const auto& page : pages) {
    TToolBarMessage message(page.hide ? Op::kHideStored : Op::kShowStored, page.button);
    if (!Tell(message, TToolBarMessage::kToolBarMask)) return;
  }
}

TScene* TActivity::GetScene(int32_t index) const {
  if (!m_scenes || index < 0 || index >= m_scenes->GetCount()) return nullptr;
  return m_scenes->GetAt(index);
}

// Changes the index alone; neither the active page nor the page buttons follow.
void TActivity::SetCurrentIndex(int32_t index) {
  m_currentIndex = index >= 0 && index < GetSceneCount() ? index : 0;
}

void TActivity::HandleActivityMessage(TActivityMessage& message, uint32_t mask) {
  switch (message.GetId()) {
    case kPrint:
    case kPrint2:
      // Posted instead of handled here, so the print options open after the handling of this
      // message is over.
      PostActivityMessage(new TActivityMessage(kPrintPosted), kListenerMask);
      return;
    case kPrintPosted: {
      TActivityScreen* screen = TActivityScreen::GetCurrent();
      if (!screen || !screen->NoMediaSequenceRunning()) return;
      if (m_currentScene) {
        XSafePtr<TActivity> alive(this);
        // Drops the selection before printing. This can run listeners, so the activity is checked
        // and the screen is fetched again afterwards.
        m_currentScene->SelectItem(nullptr);
        if (!alive.Get()) return;
      }
      if (TActivityScreen* still = TActivityScreen::GetCurrent()) still->OpenPrintOptions();
      return;
    }
    case kPreviousPage:
    case kPreviousPage2:
      PreviousScene();
      return;
    case kNextPage:
    case kNextPage2:
      NextScene();
      return;
    case kPageManager:
    case kLeavingScreen:
      DeactivateCurrentScene();
      return;
    case kModified:
      m_modified = true;
      return;
    case kSaved:
      m_modified = false;
      return;
    case kPrintScene:
      PrintCurrentScene();
      return;
    case kPrintAll:
      PrintActivity();
      return;
    default:
      return;
  }
}
