/*
 * Lets a scanning switch stop on a clickable character or a visible row of the user list, and
 * turns its choice of a row into a mouse press.
 */
#include "screens/FScanRefs.h"

#include "screens/FSignInUserList.h"

bool FCharacterScanRef::CanScan() {
  ZClickableSequenceAnimation* character = GetAnimation();
  return XScanLayerAnimationRef::CanScan() && character &&
         character->GetClickMessage() != ZClickableSequenceAnimation::kNoMessage;
}

XRect FCharacterScanRef::GetTargetBounds(ZClickableSequenceAnimation& character) {
  return character.GetTracksBounds();
}

FListRowScanRef::FListRowScanRef(FSignInUserList* list, int32_t visibleRow) : m_list(list), m_row(visibleRow) {}

FListRowScanRef::~FListRowScanRef() = default;

bool FListRowScanRef::CanScan() {
  // A row must fit the visible rows and also hold an entry: with the top at 5 and 10 entries, row
  // 4 shows entry 9, while row 5 would be past the end.
  FSignInUserList* list = m_list.Get();
  return XScanObjectRef::CanScan() && list && list->IsShownInTree() && m_row < list->GetVisibleCount() &&
         list->GetTop() + m_row < list->GetCount();
}

XPoint FListRowScanRef::GetScanPoint() {
  FSignInUserList* list = m_list.Get();
  if (!list) return GetOffset();
  return list->GetRowPoint(m_row) + list->GetOriginRelativeTo(list->GetRoot()) + GetOffset();
}

void FListRowScanRef::Select() {
  FSignInUserList* list = m_list.Get();
  if (!list) return;
  Click(list->GetRowPoint(m_row) + GetOffset(), [this](const XEvent& e) {
    if (FSignInUserList* l = m_list.Get()) l->DoMouseDown(e);
  });
}
