#include "screens/VKestoWork.h"

#include "activity/TActivity.h"
#include "activity/TInActFileStream.h"
#include "activity/TRecordedSound.h"
#include "activity/TScene.h"
#include "activity/TSceneItem.h"
#include "activity/TSceneItemList.h"
#include "framework/graphics/XPixelMap.h"

std::unique_ptr<XPixelMap> VKestoWork::MakeWorkPicture() {
  TActivity* activity = m_pane.GetActivity();
  TScene* first = activity ? activity->GetScene(0) : nullptr;
  if (!first) return nullptr;
  return std::unique_ptr<XPixelMap>(first->MakeThumbnail(kPictureWidth, kPictureHeight, true));
}

void VKestoWork::WriteWork(XOutStream& s) { m_pane.Write(s); }

void VKestoWork::ReadWork(TInActFileStream& s) {
  m_read = FKestoPane::PaneRecord();
  m_badRecord = false;
  FKestoPane::PaneRecord record = FKestoPane::ReadPaneRecord(s, this);
  m_read = std::move(record);
}

namespace {

// Every scene item of every page of the screen's work.
template <class Visit>
void ForEachItem(FKestoPane& pane, Visit visit) {
  TActivity* activity = pane.GetActivity();
  if (!activity) return;
  for (int32_t i = 0; i < activity->GetSceneCount(); ++i) {
    TScene* scene = activity->GetScene(i);
    TSceneItemList* items = scene ? scene->GetItems() : nullptr;
    if (!items) continue;
    for (XPosition p = items->GetHeadPosition(); p;)
      if (TSceneItem* item = items->GetNext(p)) visit(*item);
  }
}

}  // namespace

void VKestoWork::OnWorkSaved(const XFilePath& path) {
  ForEachItem(m_pane, [&path](TSceneItem& item) {
    if (TRecordedSound* sound = item.GetSound()) sound->SetSourceFile(path);
  });
}

void VKestoWork::DetachSounds() {
  ForEachItem(m_pane, [](TSceneItem& item) { item.DetachSound(); });
}

void VKestoWork::OnSaveFailed() { m_pane.ShowMessage(kNoRoomText); }

bool VKestoWork::TakeInto(FKestoPane& pane) {
  if (!m_read.activity) return false;
  pane.TakeWork(std::move(m_read), m_badRecord);
  m_read = FKestoPane::PaneRecord();
  return true;
}
