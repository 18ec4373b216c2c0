#pragma once
// Follows the mouse from a press on a link: the link shows its clicked
// colours while the pointer is over it, and a release over it sends its
// command.

#include <cstdint>

#include "framework/core/XSafePtr.h"
#include "framework/panes/XTracker.h"
#include "toolkit/T_EmbedRef.h"

class T_EmbedHyperLink;
class T_TextBox;

class T_HyperLinkTracker : public XTracker {
 public:
  // On the pane of the box's layer; the reference keeps the link alive.
  T_HyperLinkTracker(T_TextBox* box, const T_EmbedRef& reference);

  void OnBegin(const XEvent& e) override;
  void OnTrack(const XEvent& e) override;
  void OnEnd(const XEvent& e) override;
  // The point (pane coordinates) is in the box's text area on a character
  // from just after the link to colorSpan + 1 after it.
  virtual bool IsOverLink(const XEvent& e);

  T_EmbedHyperLink* GetLink() const { return m_link; }

 private:
  XSafePtr<T_TextBox> m_box;
  T_EmbedRef m_reference;
  T_EmbedHyperLink* m_link;
};
