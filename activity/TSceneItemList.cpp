/*
 * Stores, restores and walks the stacked items of a scene. Drawing and activation run from the
 * tail so that the front-most item comes last, while searches for the selection run from the head
 * and stop at the first hit. Read appends straight to the list and takes its own additions off the
 * tail again when it fails.
 */
#include "activity/TSceneItemList.h"

#include <memory>

#include "activity/TInActFileStream.h"
#include "activity/TSceneItem.h"
#include "framework/core/XInStream.h"
#include "framework/core/XOutStream.h"
#include "framework/core/XReadDepthScope.h"
#include "framework/core/XStringUtils.h"
#include "framework/panes/XReanimator.h"
#include "platform/Exceptions.h"
#include "platform/Trace.h"

namespace {

// Each entry holds at least its tag (a record of another class, dropped,
// may be shorter than an item's).
constexpr int64_t kMinEntryBytes = 4;

XReanimatorRegistrar g_registrar(TSceneItemList::kClassTag, new XClassCreator<TSceneItemList>);

// How deep the list being read lies inside other lists: a damaged work can
// nest them without end, ten bytes a level.
thread_local int32_t t_readDepth = 0;


}  // namespace

TSceneItemList::TSceneItemList(XInStream& s) {
  TSceneItemList::Read(s);
}

TSceneItemList::~TSceneItemList() {
  DeleteAll();
}

void TSceneItemList::Read(XInStream& s) {
  XReadDepthScope depth(t_readDepth, TSceneItemList::kMaxReadDepth, "Item lists of the work are");
  if (s.ReadUShort() != kRecordVersion) TInActFileStream::ReportBadRecord(s);
  const uint32_t count = s.ReadULong();
  // Refuses a damaged count before any item is built: 1000 entries need at least 4000 bytes. The
  // product is taken in 64 bits, as a count of 0x40000000 times 4 would wrap to 0 in 32.
  s.RequireRemaining(int64_t(count) * kMinEntryBytes);
  // Marks where this record's items begin: with 2 items here before and 3 added when a read fails,
  // the handler removes those 3 and keeps the 2.
  const int32_t before = GetCount();
  try {
    for (uint32_t i = 0; i < count; ++i) {
      const uint32_t tag = s.ReadULong();
      std::unique_ptr<XStreamable> object(XReanimator::GetInstance().CreateObject(tag, s));
      auto* item = dynamic_cast<TSceneItem*>(object.get());
      if (!item) {
        XTrace("XWarning", "An item record of class '%s' is not a scene item.\n", XCodeToString(tag));
        continue;
      }
      // Linked first and released after, so that the unique_ptr still deletes the item if AddTail
      // throws.
      AddTail(item);
      object.release();
    }
  } catch (...) {
    while (GetCount() > before) delete RemoveTail();
    throw;
  }
}

void TSceneItemList::Write(XOutStream& s) const {
  s.WriteUShort(kRecordVersion);
  s.WriteULong(uint32_t(GetCount()));
  for (XPosition p = GetHeadPosition(); p;) {
    const TSceneItem* item = GetNext(p);
    s.WriteULong(item->GetClassTag());
    item->Write(s);
  }
}

void TSceneItemList::ActivateAll() {
  for (XPosition p = GetTailPosition(); p;) GetPrev(p)->Activate();
}

void TSceneItemList::DeactivateAll() {
  for (XPosition p = GetHeadPosition(); p;) GetNext(p)->Deactivate();
}

TSceneItem* TSceneItemList::GetSelectedItem() const {
  for (XPosition p = GetHeadPosition(); p;) {
    TSceneItem* item = GetNext(p);
    if (item->IsSelected()) return item;
  }
  return nullptr;
}

void TSceneItemList::DrawAll(XPixelMapDrawer& drawer, const XRect* clip) {
  for (XPosition p = GetTailPosition(); p;) GetPrev(p)->DrawInto(drawer, clip);
}

TSceneItem* TSceneItemList::RemoveSelectedItem() {
  for (XPosition p = GetHeadPosition(); p;) {
    // GetNext moves p on to the following entry, so the item's own position is kept for RemoveAt.
    XPosition at = p;
    TSceneItem* item = GetNext(p);
    if (!item->IsSelected()) continue;
    RemoveAt(at);
    return item;
  }
  return nullptr;
}

void TSceneItemList::DeleteSelectedItem() {
  delete RemoveSelectedItem();
}

void TSceneItemList::DeleteItem(TSceneItem* item) {
  if (!item) return;
  // Unlinked before the delete, so the list never holds a pointer to a deleted item.
  if (XPosition p = Find(item)) RemoveAt(p);
  delete item;
}
