#pragma once
// Drags a text box with its embedded animations; it may re-sort the box
// first and put it back in its stacking place at the end.

#include "toolkit/T_SpriteAnimationTracker.h"

class T_TextBox;

class T_TextBoxTracker : public T_SpriteAnimationTracker {
 public:
  // Hides the pointer while dragging.
  T_TextBoxTracker(T_TextBox* box, const XEvent& event, bool resortOnBegin, bool keepStackPosition);

  void OnBegin(const XEvent& e) override;
  void OnTrack(const XEvent& e) override;
  void OnEnd(const XEvent& e) override;

  T_TextBox* GetBox() const;
  bool IsResortOnBegin() const { return m_resortOnBegin; }
  bool IsKeepStackPosition() const { return m_keepStackPosition; }

 private:
  bool m_resortOnBegin;
  bool m_keepStackPosition;
};
