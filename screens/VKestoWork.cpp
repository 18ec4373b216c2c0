/*
 * Links the saved-work files to the activity screen: writing goes straight to the pane, while
 * reading fills a record held here until TakeInto hands it over.
 */
#include "screens/VKestoWork.h"

#include "activity/TActivity.h"
#include "activity/TInActFileStream.h"
#include "activity/TScene.h"
#include "framework/graphics/XPixelMap.h"

std::unique_ptr<XPixelMap> VKestoWork::MakeWorkPicture() {
  TActivity* activity = m_pane.GetActivity();
  TScene* first = activity ? activity->GetScene(0) : nullptr;
  if (!first) return nullptr;
  return std::unique_ptr<XPixelMap>(first->MakeThumbnail(kPictureWidth, kPictureHeight, true));
}

void VKestoWork::WriteWork(XOutStream& s) { m_pane.Write(s); }

void VKestoWork::ReadWork(TInActFileStream& s) {
  // Emptied before the read: if ReadPaneRecord throws, nothing from an earlier read is left for
  // TakeInto to hand over. The flag is cleared here too, since the read may set it through
  // ReportBadRecord.
  m_read = FKestoPane::PaneRecord();
  m_badRecord = false;
  FKestoPane::PaneRecord record = FKestoPane::ReadPaneRecord(s, this);
  m_read = std::move(record);
}

void VKestoWork::OnWorkSaved(const XFilePath& path) {
  if (TActivity* activity = m_pane.GetActivity()) activity->SetSoundSourceFile(path);
}

void VKestoWork::DetachSounds() {
  if (TActivity* activity = m_pane.GetActivity()) activity->DetachSounds();
}

void VKestoWork::OnSaveFailed() { m_pane.SaveFailed(kNoRoomText); }

bool VKestoWork::TakeInto(FKestoPane& pane) {
  if (!m_read.activity) return false;
  pane.TakeWork(std::move(m_read), m_badRecord);
  m_read = FKestoPane::PaneRecord();
  return true;
}
