#pragma once
// The activity screen's work as the saved works see it. Written, it is the
// screen's open activity; read, it is a fresh activity kept here until the
// whole work was read, and only then put in the open one's place (TakeInto),
// so that a work that breaks off leaves the open work as it was.

#include <memory>

#include "activity/FKestoPane.h"
#include "activity/TActivity.h"
#include "activity/TBadRecordSink.h"
#include "screens/VWorkContent.h"

class VKestoWork : public VWorkContent, public TBadRecordSink {
 public:
  static constexpr int32_t kPictureWidth = 79;
  static constexpr int32_t kPictureHeight = 70;
  static constexpr int32_t kNoRoomText = 8001005;

  explicit VKestoWork(FKestoPane& pane) : m_pane(pane) {}

  std::unique_ptr<XPixelMap> MakeWorkPicture() override;
  void WriteWork(XOutStream& s) override;
  void ReadWork(TInActFileStream& s) override;
  // The recorded sounds of the open work now read from the file at the path.
  void OnWorkSaved(const XFilePath& path) override;
  void DetachSounds() override;
  // The screen tells the child with the message of a full disk, and stays.
  void OnSaveFailed() override;
  void ReportBadRecord() override { m_badRecord = true; }

  bool HasReadWork() const { return m_read.activity != nullptr; }
  // The work read replaces the screen's open one; false when none was read.
  bool TakeInto(FKestoPane& pane);

 private:
  FKestoPane& m_pane;
  FKestoPane::PaneRecord m_read;
  bool m_badRecord = false;
};
