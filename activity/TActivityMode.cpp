/*
 * Puts the frame pictures around the work and handles the spelling book and recording requests of
 * the page on show. A recording goes in two steps: StartRecording checks the disk space and opens
 * the dialog, and a later message makes AttachRecording take the sound out of it and give it to
 * the selected item. The open dialog in m_recordDialog links the two: while it is there no second
 * one starts, and without it there is nothing to attach.
 */
#include "activity/TActivityMode.h"

#include <exception>

#include "activity/FKestoPane.h"
#include "activity/FKestoParts.h"
#include "activity/KestoApplication.h"
#include "activity/TActivity.h"
#include "activity/TAnimationCursor.h"
#include "activity/TRecordedSound.h"
#include "activity/TScene.h"
#include "activity/TSceneItem.h"
#include "activity/TSticker.h"
#include "activity/TStickerRef.h"
#include "framework/activitymsg/TActivityMessage.h"
#include "framework/activitymsg/TActivityMsgDispatcher.h"
#include "framework/core/XCursor.h"
#include "framework/core/XFile.h"
#include "framework/core/XFileSystem.h"
#include "framework/media/XMemorySound.h"
#include "platform/Exceptions.h"
#include "platform/Trace.h"

namespace {

constexpr uint32_t kWaitCursor = 32514;
// This id and the mask below equal TActivity::kModified and TActivity::kListenerMask. They must
// stay equal, or the activity no longer learns that a new recording changed the work.
constexpr uint32_t kModifiedMessage = 490000;
constexpr uint32_t kDocumentMask = 4;
constexpr uint32_t kTypeCode = 0x7456524Bu;     // 'tVRK'
constexpr uint32_t kCreatorCode = 0x54455854u;  // 'TEXT'
constexpr int32_t kTestNameLimit = 31;

struct FramePicture {
  int32_t opened;
  int32_t fresh;
  XPoint at;
};

// Matched to m_frame by index, so the constructor needs a row here for each frame picture. The
// last two rows look the same in both modes.
constexpr FramePicture kFrame[4] = {
    {3000994, 3000999, {0, 0}},
    {3000995, 3000998, {114, 407}},
    {3000996, 3000996, {114, 0}},
    {3000997, 3000997, {114, 391}},
};

// These causes lead to the kNotRecordedFull text; other causes give kNotRecorded.
bool IsFullDiskCause(int cause) {
  return cause == CFileException::directoryFull || cause == CFileException::diskFull ||
         cause == CFileException::endOfFile;
}

// Null without a pane, an activity or an active page. A page that is current by index but
// deactivated does not count.
TScene* CurrentScene(FKestoPane* pane) {
  TActivity* activity = pane ? pane->GetActivity() : nullptr;
  return activity ? activity->GetCurrentScene() : nullptr;
}

}  // namespace

TInterfaceBackAnim::TInterfaceBackAnim(XAnimationLayer* layer, int32_t picture, XPoint at) : XSpriteAnimation(layer) {
  SetSpriteIDAndMoveTo(picture, at);
  SetLayer(TActivityMode::kFrameLayer);
  SetEnabled(true);
}

TActivityMode::TActivityMode(FKestoPane* pane, uint32_t modeId) : FMode(pane) {
  SetModeID(modeId);
  XAnimationLayer* layer = pane ? pane->GetAnimationLayer() : nullptr;
  // Without a layer the frame entries stay null, which is why the destructor tests each one.
  if (!layer) return;
  TAnimationCursor* cursor = GetAnimationCursor();
  for (size_t i = 0; i < m_frame.size(); ++i) {
    const FramePicture& spec = kFrame[i];
    m_frame[i] = std::make_unique<TInterfaceBackAnim>(
        layer, modeId == kOpenedWorkMode ? spec.opened : spec.fresh, spec.at);
    if (cursor) cursor->AddRegion(m_frame[i].get(), 0, 0, 0, true);
  }
}

// The cursor finds a region by its picture's address, so the regions are removed while the
// pictures still exist.
TActivityMode::~TActivityMode() {
  if (TAnimationCursor* cursor = FindAnimationCursor())
    for (auto& picture : m_frame)
      if (picture)
        if (const TAnimationCursor::Region* region = cursor->FindRegion(picture.get())) cursor->RemoveRegion(region);
  for (auto& picture : m_frame) picture.reset();
  m_recordDialog.reset();
}

// Null when the pane is of another kind, so callers check the result.
FKestoPane* TActivityMode::GetKestoPane() const { return dynamic_cast<FKestoPane*>(GetPane()); }

void TActivityMode::ShowMessage(int32_t textId) {
  if (FKestoPane* pane = GetKestoPane()) pane->ShowMessage(textId);
}

// Requests that arrive while a media sequence runs are dropped, not kept for later. The end of a
// recording is handled in any case, so that the dialog is closed.
void TActivityMode::HandleActivityMessage(TActivityMessage& message, uint32_t mask) {
  FKestoPane* pane = GetKestoPane();
  switch (message.GetId()) {
    case kSpellingBook:
    case kSpellingBookOpened:
      if (pane && pane->NoMediaSequenceRunning()) OpenSpellingBook();
      return;
    case kRecord:
    case kRecordOpened:
      if (pane && pane->NoMediaSequenceRunning()) StartRecording();
      return;
    case kRecordingDone:
      AttachRecording();
      return;
    default:
      FMode::HandleActivityMessage(message, mask);
  }
}

void TActivityMode::OpenSpellingBook() {
  TScene* scene = CurrentScene(GetKestoPane());
  TSceneItem* item = scene ? scene->GetSelectedItem() : nullptr;
  if (!item || item->GetClassTag() != kStickerTag) return;
  auto* sticker = dynamic_cast<TSticker*>(item);
  TStickerRef* ref = sticker ? sticker->GetStickerRef() : nullptr;
  // The book opens only for a sticker that has a word sound, that is, an id above 0.
  if (!ref || ref->GetWordSoundId() <= 0) return;
  FKestoParts::Get().spellingBook(GetPane(), item);
}

// Tries it out by reserving kRecordSpace in a new file. A failure on the way, even in making the
// folder, counts as no room. The file object is closed when the first try block ends, before the
// test file is deleted.
bool TActivityMode::RecordingSpaceFits(const XDirPath& folder) {
  XFilePath path;
  bool fits = false;
  try {
    if (!XFileSystem::DirectoryExists(folder)) XFileSystem::CreateDirectory(folder);
    path = XFilePath(folder, XFileSystem::MakeCopyName(folder, "tvlnTmpFile00", kTestNameLimit));
    XFile file(path);
    file.Create(kTypeCode, kCreatorCode, 1);
    // A file system that cannot reserve cannot tell: the recording goes on.
    file.Reserve(kRecordSpace);
    fits = true;
  } catch (const std::exception& e) {
    XTrace("XWarning", "5 MB for a recording do not fit: %s\n", e.what());
  }
  try {
    // The path is empty if the failure came before a name was found, and then there is nothing to
    // delete. A failed delete does not change the answer.
    if (path.length() > 0 && XFileSystem::FileExists(path)) XFileSystem::DeleteFile(path);
  } catch (const std::exception&) {
  }
  return fits;
}

void TActivityMode::StartRecording() {
  if (m_recordDialog) return;
  FKestoPane* pane = GetKestoPane();
  if (!pane) return;
  const XDirPath folder = gKestoApplication ? gKestoApplication->GetTempFolder() : XDirPath();
  if (!RecordingSpaceFits(folder)) {
    ShowMessage(kNoRoomToRecord);
    return;
  }
  // Stays null when no item is selected or the item has no sound; otherwise the dialog is given
  // the item's present recording.
  XSound* sound = nullptr;
  TScene* scene = CurrentScene(pane);
  if (TSceneItem* item = scene ? scene->GetSelectedItem() : nullptr)
    if (TRecordedSound* recorded = item->GetSound()) sound = recorded->CreateSound();
  m_recordDialog.reset(FKestoParts::Get().recordDialog(pane->GetAnimationLayer(), sound));
}

void TActivityMode::AttachRecording() {
  if (!m_recordDialog) return;
  XTempCursor wait(kWaitCursor);
  // Taken out before the dialog is destroyed. Null means nothing was recorded, and the item keeps
  // the sound it had.
  std::unique_ptr<XMemorySound> take(m_recordDialog->TakeRecording());
  m_recordDialog.reset();
  if (!take) return;
  int32_t textId = 0;
  try {
    // Takes the take; on a failure it is gone with its file.
    auto* recorded = new TRecordedSound(take.release());
    TScene* scene = CurrentScene(GetKestoPane());
    if (!scene) {
      delete recorded;
      return;
    }
    // The scene takes the sound either way (deleted without a selection).
    if (!scene->SetSelectedItemSound(recorded)) return;
    TActivityMessage modified(kModifiedMessage);
    TActivityMsgDispatcher::Instance().Broadcast(modified, kDocumentMask);
    return;
  } catch (const CFileException& e) {
    textId = IsFullDiskCause(e.m_cause) ? kNotRecordedFull : kNotRecorded;
  } catch (const std::exception&) {
    textId = kNotRecorded;
  }
  // Reached only from the two handlers, since each path through the try block returns.
  ShowMessage(textId);
}
