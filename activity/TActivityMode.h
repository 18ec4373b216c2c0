#pragma once
// The activity screen's working mode (700101 for a new work, 700102 for an
// opened one). It frames the scene with four interface pictures that eat
// the clicks on them, and runs the two item commands that need a dialog:
// the spelling book of a sticker with a word, and the voice recording of
// the selected item (after a test that 5 MB fit on the disk), which it
// attaches to the item when the recorder ends (430024).

#include <array>
#include <cstdint>
#include <memory>

#include "activity/FMode.h"
#include "framework/media/XSpriteAnimation.h"

class FKestoPane;
class FRecordDialog;
class XDirPath;

// A frame picture: it takes every click on it and does nothing with it.
class TInterfaceBackAnim : public XSpriteAnimation {
 public:
  TInterfaceBackAnim(XAnimationLayer* layer, int32_t picture, XPoint at);
  bool HandleMouseDown(const XEvent&) override { return true; }
};

class TActivityMode : public FMode {
 public:
  static constexpr int32_t kFrameLayer = 980;
  static constexpr uint32_t kSpellingBook = 410008;
  static constexpr uint32_t kSpellingBookOpened = 430008;
  static constexpr uint32_t kRecord = 410009;
  static constexpr uint32_t kRecordOpened = 430009;
  static constexpr uint32_t kRecordingDone = 430024;
  static constexpr uint32_t kRecordSpace = 0x500000;
  static constexpr int32_t kNotRecorded = 8001000;
  static constexpr int32_t kNotRecordedFull = 8001001;
  static constexpr int32_t kNoRoomToRecord = 8001006;
  static constexpr uint32_t kStickerTag = 0x7453544Bu;  // 'tSTK'

  // The frame of the mode's variant, registered with the shared cursor.
  TActivityMode(FKestoPane* pane, uint32_t modeId);
  // The cursor regions go, then the pictures; a record dialog still open
  // goes with the mode.
  ~TActivityMode() override;

  void HandleActivityMessage(TActivityMessage& message, uint32_t mask) override;

  void OpenSpellingBook();
  void StartRecording();
  void AttachRecording();

  // Whether 5 MB fit in the folder (made when it is missing); the test
  // file is removed again.
  static bool RecordingSpaceFits(const XDirPath& folder);

  TInterfaceBackAnim* GetFramePicture(int index) const { return m_frame[index].get(); }
  FRecordDialog* GetRecordDialog() const { return m_recordDialog.get(); }

 private:
  FKestoPane* GetKestoPane() const;
  void ShowMessage(int32_t textId);

  std::unique_ptr<FRecordDialog> m_recordDialog;
  std::array<std::unique_ptr<TInterfaceBackAnim>, 4> m_frame;
};
