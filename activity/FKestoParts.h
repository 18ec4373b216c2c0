#pragma once
// The parts of the activity screen that later work builds: the four tool
// sets, the page manager, the browser of saved works, the save prompt and
// its disk-space test, the spelling book and the record dialog. The screen
// makes them through this table; each entry starts as a stand-in that says
// on standard error that its part is not built yet and lets the child go
// on. The program (or a test) puts the real makers in.

#include <cstdint>

class FMode;
class FPane;
class FToolSet;
class TScene;
class TSceneItem;
class XAnimationLayer;
class XMemorySound;
class XSound;

// The sticker tool set's palette position, kept in a saved work.
class FStickerPalettePosition {
 public:
  virtual ~FStickerPalettePosition() = default;
  virtual uint16_t GetPaletteGroup() const = 0;
  virtual uint16_t GetPalettePage() const = 0;
  virtual void SetPalettePosition(uint16_t group, uint16_t page) = 0;
};

// The voice recorder of the selected item; the activity mode owns it and
// is told its end by activity message 430024.
class FRecordDialog {
 public:
  virtual ~FRecordDialog() = default;
  // The take, the caller's; none when the child cancelled.
  virtual XMemorySound* TakeRecording() = 0;
};

struct FKestoParts {
  using ToolSetMaker = FToolSet* (*)(FPane* pane);
  using PageManagerMaker = FMode* (*)(FPane* pane);
  using BrowserMaker = FMode* (*)(FPane* pane, bool save, bool importExport);
  // Opens the prompt; when it closes it tells everyone the answer
  // (100001 do not save, 100002 save first, 100003 abort).
  using SavePromptMaker = void (*)(FPane* pane);
  // Whether the screen's work fits on the disk.
  using SaveSpaceTest = bool (*)(FPane* pane);
  using SpellingBookMaker = void (*)(FPane* pane, TSceneItem* sticker);
  // Takes the sound (none allowed); the dialog tells 430024 when it ends.
  using RecordDialogMaker = FRecordDialog* (*)(XAnimationLayer* layer, XSound* sound);
  // Whether Control is down now.
  using KeyProbe = bool (*)();

  ToolSetMaker stickers;
  ToolSetMaker shapes;
  ToolSetMaker backgrounds;
  ToolSetMaker text;
  PageManagerMaker pageManager;
  BrowserMaker browser;
  SavePromptMaker savePrompt;
  SaveSpaceTest saveSpaceTest;
  SpellingBookMaker spellingBook;
  RecordDialogMaker recordDialog;
  KeyProbe controlDown;

  // The table in use.
  static FKestoParts& Get();
  // Every entry a stand-in.
  static FKestoParts StandIns();
  // The parts built so far (the sticker tool set with its spelling book,
  // the background picker, the page manager); stand-ins for the rest.
  static FKestoParts Built();
  // The answer the stand-in save prompt gives (100001 unless told).
  static void SetStandInPromptAnswer(uint32_t answer);
};
