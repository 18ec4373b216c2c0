#pragma once
// What one switch steps over on the main menu and its sign-in panel beyond
// the framework's own references: a character, scanned while a click on it
// does something, and one visible row of the user list.

#include <cstdint>

#include "framework/app/XScanObjectRef.h"
#include "framework/core/XSafePtr.h"
#include "screens/ZClickableSequenceAnimation.h"

class FSignInUserList;

class FCharacterScanRef : public XScanLayerAnimationRef<ZClickableSequenceAnimation> {
 public:
  explicit FCharacterScanRef(ZClickableSequenceAnimation* character) : XScanLayerAnimationRef(character) {}
  // Also false while the character has no click message.
  bool CanScan() override;

 protected:
  // A sequence animation draws nothing itself: its tracks are measured.
  XRect GetTargetBounds(ZClickableSequenceAnimation& character) override;
};

// The row at that place among the visible ones, whichever entry it shows;
// scanned while it shows one.
class FListRowScanRef : public XScanObjectRef {
 public:
  FListRowScanRef(FSignInUserList* list, int32_t visibleRow);
  ~FListRowScanRef() override;
  bool CanScan() override;
  XPoint GetScanPoint() override;
  void Select() override;
  int32_t GetRow() const { return m_row; }

 private:
  XSafePtr<FSignInUserList> m_list;
  int32_t m_row;
};
