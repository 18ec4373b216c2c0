#include "activity/FKestoParts.h"

#include <exception>

#include "activity/BackgroundPickerMode.h"
#include "activity/CSpellingBookDlg.h"
#include "activity/CStickerMode.h"
#include "activity/FKestoPane.h"
#include "activity/FMode.h"
#include "activity/PPageMgrMode.h"
#include "activity/TActivity.h"
#include "activity/TSticker.h"
#include "activity/FPane.h"
#include "activity/FSafePanePostedCmd.h"
#include "activity/FToolSet.h"
#include "framework/activitymsg/TActivityMsgDispatcher.h"
#include "framework/appbase/XPostedCallback.h"
#include "framework/media/XSound.h"
#include "platform/Input.h"
#include "platform/Trace.h"

namespace {

constexpr uint32_t kDoNotSave = 100001;
constexpr uint32_t kLeavePageManager = 440001;
constexpr uint32_t kBrowserDone = 460010;
constexpr uint32_t kRecordingDone = 430024;
constexpr uint32_t kControlKey = 17;

uint32_t g_promptAnswer = kDoNotSave;

// Said whatever the trace setting, so that a button that seems to do
// nothing is explained.
void SayMissing(const char* what) { XReportFailure("the %s is not built yet.", what); }

class StandInToolSet : public FToolSet {
 public:
  StandInToolSet(FPane* pane, uint32_t id, const char* name) : FToolSet(pane), m_name(name) { SetModeId(id); }
  void Open() override {
    SayMissing(m_name);
    FToolSet::Open();
  }

 private:
  const char* m_name;
};

// Keeps the palette position a saved work carries, so that it survives a
// save and a reopen until the real palette is there.
class StandInStickerTools : public StandInToolSet, public FStickerPalettePosition {
 public:
  explicit StandInStickerTools(FPane* pane) : StandInToolSet(pane, FToolSet::kStickers, "sticker tool set") {}
  uint16_t GetPaletteGroup() const override { return m_group; }
  uint16_t GetPalettePage() const override { return m_page; }
  void SetPalettePosition(uint16_t group, uint16_t page) override {
    m_group = group;
    m_page = page;
  }

 private:
  uint16_t m_group = 0;
  uint16_t m_page = 0;
};

// Says so and hands the screen back at once, by the command the real mode
// sends when the child is done.
class StandInMode : public FMode {
 public:
  StandInMode(FPane* pane, uint32_t id, const char* name, uint32_t doneCommand) : FMode(pane) {
    SetModeID(id);
    SayMissing(name);
    PostSafePaneCommand(pane, doneCommand);
  }
};

class PostedAnswer : public XPostedCallback {
 public:
  explicit PostedAnswer(uint32_t answer) : m_answer(answer) {}
  void OnCallback() override {
    TActivityMessage message(m_answer);
    TActivityMsgDispatcher::Instance().Broadcast(message, 0xFFFFFFFFu);
  }

 private:
  uint32_t m_answer;
};

// Ends as a cancelled take would, on the next idle pass.
class StandInRecordDialog : public FRecordDialog {
 public:
  explicit StandInRecordDialog(XSound* sound) : m_sound(sound) { (new PostedAnswer(kRecordingDone))->Post(); }
  ~StandInRecordDialog() override { delete m_sound; }
  XMemorySound* TakeRecording() override { return nullptr; }

 private:
  XSound* m_sound;
};

// The sticker tool set as the pane stores its palette position.
class StickerTools : public CStickerMode, public FStickerPalettePosition {
 public:
  explicit StickerTools(FKestoPane* pane)
      : CStickerMode(pane, [pane]() -> TScene* {
          TActivity* activity = pane->GetActivity();
          return activity ? activity->GetCurrentScene() : nullptr;
        }) {}
  // Reading the position only copies the palette's into the saved one.
  uint16_t GetPaletteGroup() const override { return const_cast<StickerTools*>(this)->CStickerMode::GetPaletteGroup(); }
  uint16_t GetPalettePage() const override { return const_cast<StickerTools*>(this)->CStickerMode::GetPalettePage(); }
  void SetPalettePosition(uint16_t group, uint16_t page) override { CStickerMode::SetPalettePosition(group, page); }
};

// The book goes by itself when closed.
void OpenSpellingBook(FPane* pane, TSceneItem* item) {
  XAnimationLayer* layer = pane ? pane->GetAnimationLayer() : nullptr;
  if (!layer) return;
  CSpellingBookDlg* book = nullptr;
  try {
    book = new CSpellingBookDlg(layer, dynamic_cast<TSticker*>(item));
  } catch (const std::exception& e) {
    XReportFailure("the spelling book cannot be shown: %s", e.what());
    return;
  }
  try {
    book->Open();
  } catch (const std::exception& e) {
    // A failed open has closed the book and posted its deletion.
    XReportFailure("the spelling book cannot be shown: %s", e.what());
  }
}

}  // namespace

FKestoParts FKestoParts::Built() {
  FKestoParts parts = StandIns();
  parts.stickers = [](FPane* pane) -> FToolSet* {
    auto* kesto = dynamic_cast<FKestoPane*>(pane);
    if (!kesto) return new StandInStickerTools(pane);
    return new StickerTools(kesto);
  };
  parts.spellingBook = &OpenSpellingBook;
  parts.backgrounds = [](FPane* pane) -> FToolSet* { return new BackgroundPickerMode(pane); };
  // Without an activity there are no pages to show.
  parts.pageManager = [](FPane* pane) -> FMode* {
    auto* kesto = dynamic_cast<FKestoPane*>(pane);
    if (!kesto || !kesto->GetActivity())
      return new StandInMode(pane, FMode::kPageManagerMode, "page manager", kLeavePageManager);
    return new PPageMgrMode(pane, *kesto->GetActivity());
  };
  return parts;
}

FKestoParts FKestoParts::StandIns() {
  FKestoParts parts{};
  parts.stickers = [](FPane* pane) -> FToolSet* { return new StandInStickerTools(pane); };
  parts.shapes = [](FPane* pane) -> FToolSet* { return new StandInToolSet(pane, FToolSet::kShapes, "shapes tool set"); };
  parts.backgrounds = [](FPane* pane) -> FToolSet* {
    return new StandInToolSet(pane, FToolSet::kBackgrounds, "background picker");
  };
  parts.text = [](FPane* pane) -> FToolSet* { return new StandInToolSet(pane, FToolSet::kText, "text tool set"); };
  parts.pageManager = [](FPane* pane) -> FMode* {
    return new StandInMode(pane, FMode::kPageManagerMode, "page manager", kLeavePageManager);
  };
  parts.browser = [](FPane* pane, bool, bool) -> FMode* {
    return new StandInMode(pane, FMode::kOpenSaveMode, "browser of saved works", kBrowserDone);
  };
  parts.savePrompt = [](FPane*) {
    SayMissing("save prompt");
    (new PostedAnswer(g_promptAnswer))->Post();
  };
  parts.saveSpaceTest = [](FPane*) { return true; };
  parts.spellingBook = [](FPane*, TSceneItem*) { SayMissing("spelling book"); };
  parts.recordDialog = [](XAnimationLayer*, XSound* sound) -> FRecordDialog* {
    SayMissing("record dialog");
    return new StandInRecordDialog(sound);
  };
  parts.controlDown = []() { return platform::GetKeyState(kControlKey) < 0; };
  return parts;
}

FKestoParts& FKestoParts::Get() {
  static FKestoParts parts = StandIns();
  return parts;
}

void FKestoParts::SetStandInPromptAnswer(uint32_t answer) { g_promptAnswer = answer; }
