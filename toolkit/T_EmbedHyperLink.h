#pragma once
// "link": the characters after the object take the link's colours, the
// clicked ones while it is highlighted; a release over it posts its
// command to the focus target.

#include <cstdint>

#include "toolkit/T_EmbedObj.h"

class T_TextBox;

class T_EmbedHyperLink : public T_EmbedObj {
 public:
  static constexpr uint32_t kKeyword = 0x6C696E6B;  // 'link'
  // The least time the clicked colours show after a press.
  static constexpr int32_t kMinHighlight = 133;
  static void RegisterKind();

  T_EmbedHyperLink();

  void Read(T_Text& content, int32_t& pos) override;
  void Write(T_Text& out) override;
  T_ColorMapRef& GetColorMap() override;

  // Answers the previous state. Switching off waits, busy, until the
  // clicked colours have shown for kMinHighlight since the press.
  virtual bool SetHighlighted(T_TextBox* box, bool on);
  virtual void Activate();
  virtual uint32_t GetCommandID() const { return m_commandID; }

  bool IsHighlighted() const { return m_highlighted != 0; }
  // A press time of -1 means none.
  void SetPressTime(int32_t time) { m_pressTime = time; }
  int32_t GetPressTime() const { return m_pressTime; }
  T_FontColorMap& GetNormalMap() { return *m_normalMap.map; }
  T_FontColorMap& GetClickedMap() { return *m_clickedMap.map; }

  // Pairs "index=value" separated by commas; indexes are held to 0..255.
  static void ReadMap(const T_Text& text, T_FontColorMap& map);
  static void WriteMap(const T_FontColorMap& map, T_Text& out);

 private:
  uint32_t m_commandID = 0;
  int16_t m_highlighted = 0;
  uint8_t m_underline = 1;
  int32_t m_pressTime = -1;
  T_ColorMapRef m_normalMap;
  T_ColorMapRef m_clickedMap;
};
