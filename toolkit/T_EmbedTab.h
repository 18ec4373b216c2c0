#pragma once
// "tabb": sets or appends one tab stop of the box that owns the text when
// layout meets it.

#include <cstdint>

#include "toolkit/T_EmbedObj.h"
#include "toolkit/T_TextOwner.h"

class T_EmbedTab : public T_EmbedObj {
 public:
  static constexpr uint32_t kKeyword = 0x74616262;  // 'tabb'
  static void RegisterKind();

  void Read(T_Text& content, int32_t& pos) override;
  void Write(T_Text& out) override;
  bool ApplyToBox(T_Text& text, int32_t pos) override;

  const T_TabStop& GetTabStop() const { return m_tabStop; }
  int16_t GetTabNumber() const { return m_tabNumber; }

 private:
  T_TabStop m_tabStop;
  int16_t m_tabNumber = 0;
};
