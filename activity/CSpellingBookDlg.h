#pragma once
// The spelling book: a modal dialog that shows a sticker's picture fitted
// into its frame, writes the sticker's word below it and says the word
// after a short pause; the repeat button says it again at once. While it
// is open the adult-area chord and the closing of the activity screen are
// held back, and given back only by the dialog that held them.

#include <cstdint>
#include <memory>

#include "framework/activitymsg/TActivityMsgListener.h"
#include "framework/app/XAnimDialog.h"
#include "framework/core/XString.h"

class CSpellBookAnim;
class T_TextBox;
class TAnimSFXActMsgButton;
class TSticker;
class XPixMapAnimation;

class CSpellingBookDlg : public XAnimDialog, public TActivityMsgListener {
 public:
  static constexpr int32_t kPicture = 2000100;
  static constexpr int32_t kOKPicture = 1200014;
  static constexpr int32_t kRepeatPicture = 1200013;
  static constexpr int32_t kOKSound = 460020;
  static constexpr int32_t kRepeatSound = 1200006;
  static constexpr int32_t kBackdropPicture = 8888888;
  static constexpr int32_t kBackdropLayer = 2147473646;
  static constexpr int32_t kDialogLayer = 2147473647;
  static constexpr int32_t kControlLayer = 0x7FFFD8F0;
  static constexpr uint32_t kRepeat = 0x53525054;  // 'SRPT'
  static constexpr uint32_t kWordSequence = 430025;
  static constexpr int32_t kPauseMs = 300;
  static constexpr uint32_t kListenerMask = 2;

  // Without a sticker the book is empty and silent. CResourceException when
  // the dialog's picture is missing; a backdrop that cannot be made is left
  // out.
  CSpellingBookDlg(XAnimationLayer* layer, TSticker* sticker);
  ~CSpellingBookDlg() override;

  void OnOpen() override;
  void OnClose() override;
  bool HandleCommand(uint32_t id, XCmdTarget* source) override;
  void HandleActivityMessage(TActivityMessage& message, uint32_t mask) override;
  bool HitTest(XPoint) override { return true; }

  void ShowPicture();
  // Nothing without a word sound; the pause comes first when asked.
  void SayWord(bool withPause);

  CSpellBookAnim* GetPicture() const { return m_picture.get(); }
  T_TextBox* GetTextBox() const { return m_textBox.get(); }
  XPixMapAnimation* GetBackdrop() const { return m_backdrop.get(); }
  const XString& GetWord() const { return m_word; }
  bool TookAdultFlag() const { return m_tookAdultFlag; }

 private:
  std::unique_ptr<CSpellBookAnim> m_picture;
  TAnimSFXActMsgButton* m_okButton = nullptr;
  TAnimSFXActMsgButton* m_repeatButton = nullptr;
  XString m_word;
  std::unique_ptr<T_TextBox> m_textBox;
  int32_t m_soundId = 0;
  int32_t m_pictureId = 0;
  std::unique_ptr<XPixMapAnimation> m_backdrop;
  bool m_tookAdultFlag = false;
};
