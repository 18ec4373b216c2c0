#pragma once
// The items of one scene in stacking order: the head is the front-most
// item (drawn last). The list owns its items. Its record 'tSIL' is u16
// version 1, u32 count, then the items as tagged records from the head to
// the tail, so the stacking order survives a save; a record of another
// class is dropped.

#include <cstdint>

#include "framework/core/XGeometry.h"
#include "framework/core/XPtrList.h"
#include "framework/panes/XStreamable.h"

class TSceneItem;
class XInStream;
class XOutStream;
class XPixelMapDrawer;

class TSceneItemList : public XPtrList<TSceneItem*>, public XStreamable {
 public:
  static constexpr uint32_t kClassTag = 0x7453494Cu;  // 'tSIL'
  static constexpr uint16_t kRecordVersion = 1;
  // Lists nested deeper inside each other's records are refused.
  static constexpr int32_t kMaxReadDepth = 64;

  TSceneItemList() = default;
  explicit TSceneItemList(XInStream& s);
  // Deletes every item, last to first.
  ~TSceneItemList() override;

  // Appends the record's items at the tail; on a failure none of them stays.
  // Lists nested too deeply throw XRangeException.
  void Read(XInStream& s) override;
  void Write(XOutStream& s) const override;
  uint32_t GetClassTag() const override { return kClassTag; }

  // Back to front, so the front-most item goes on the screen last.
  void ActivateAll();
  // Front to back.
  void DeactivateAll();
  // The front-most selected item, or none.
  TSceneItem* GetSelectedItem() const;
  // Back to front.
  void DrawAll(XPixelMapDrawer& drawer, const XRect* clip);
  // Unlinks the front-most selected item and gives it to the caller.
  TSceneItem* RemoveSelectedItem();
  void DeleteSelectedItem();
  // Unlinks the item when it is here and deletes it in any case.
  void DeleteItem(TSceneItem* item);
};
