/*
 * Turns tool and sticker messages into changes of the palette and the current scene. The first
 * choice of the sticker tool makes the palette at the stored group and page; other tools only hide
 * it. Until it exists, Open and Close leave the work to the base tool set. With a palette they
 * start a slide sequence instead, and the palette itself reacts when that sequence ends.
 */
#include "activity/CStickerMode.h"

#include "activity/CStickerPalette.h"
#include "activity/CStickerPaletteAnim.h"
#include "activity/TActivityScreen.h"
#include "activity/TScene.h"
#include "activity/TSticker.h"
#include "activity/TStickerMessage.h"
#include "framework/media/TClAnimMediaPlayer.h"
#include "framework/media/TInstPreloadQueue.h"
#include "framework/media/TMediaCenter.h"
#include "framework/media/TMediaSeqActMsgListener.h"
#include "framework/media/XInstruction.h"
#include "framework/media/XSprite.h"

CStickerMode::CStickerMode(FPane* pane, SceneSource currentScene)
    : FToolSet(pane), m_currentScene(std::move(currentScene)) {
  SetModeId(kStickers);
}

CStickerMode::~CStickerMode() {
  if (m_palette) {
    m_savedGroup = uint16_t(m_palette->GetCurrentGroup());
    m_savedPage = uint16_t(m_palette->GetCurrentPage());
  }
  m_palette.reset();
}

uint16_t CStickerMode::GetPaletteGroup() {
  if (m_palette) m_savedGroup = uint16_t(m_palette->GetCurrentGroup());
  return m_savedGroup;
}

uint16_t CStickerMode::GetPalettePage() {
  if (m_palette) m_savedPage = uint16_t(m_palette->GetCurrentPage());
  return m_savedPage;
}

// Without a palette the numbers wait for the first choice of the tool. With one, ShowPage may
// settle on another page, such as 0 for page 9 of a two-page group, and the getters then report
// that.
void CStickerMode::SetPalettePosition(uint16_t group, uint16_t page) {
  m_savedGroup = group;
  m_savedPage = page;
  if (!m_palette) return;
  m_palette->ShowPage(group, false, page);
  if (m_hidden) m_palette->HidePalette();
}

void CStickerMode::Open() {
  if (!m_palette) {
    FToolSet::Open();
    return;
  }
  m_palette->HideButtons();
  Slide(true);
}

void CStickerMode::Close() {
  if (!m_palette) {
    FToolSet::Close();
    return;
  }
  m_palette->HideButtons();
  Slide(false);
}

// With two groups in the first section, group 0 gives kSlide, while group 1 and the second section
// give kFirstSlide.
int32_t CStickerMode::GetSlideSprite() const {
  if (!m_palette) return kFirstSlide;
  return m_palette->GetCurrentGroup() < m_palette->GetFirstSectionCount() - 1 ? kSlide : kFirstSlide;
}

void CStickerMode::Slide(bool in) {
  const int32_t sprite = GetSlideSprite();
  TActivityScreen* screen = TActivityScreen::GetCurrent();
  XAnimationLayer* layer = screen ? screen->GetTopAnimationLayer() : nullptr;
  auto* animation = new TClassicAnimation(layer, 0, 0, sprite, 0);
  animation->SetLayer(CStickerPalette::kBodyLayer);
  // A picture 103 wide gives a step of 20: sliding in starts at -100 and stops at -80, -60, -40,
  // -20 and 0, sliding out runs from -20 to -100.
  const int32_t step = animation->GetSpriteID() ? animation->GetSprite().GetSize().width / 5 : 0;
  auto* queue = new TInstPreloadQueue;
  queue->AddInstruction(new XIPlaySound(in ? kSlideInSound : kSlideOutSound));
  if (in) animation->MoveTo(XPoint(-5 * step, 0));
  for (int32_t k = 1; k <= 5; ++k) {
    queue->AddInstruction(new XIMoveTo(in ? (k - 5) * step : -k * step, 0));
    if (k < 5) queue->AddInstruction(new XIPause(kSlidePause));
  }
  // The step is rounded down, so a strip can remain in view after the last move; sprite 0 takes it
  // away.
  if (!in) queue->AddInstruction(new XISetSpriteID(0));
  const uint32_t sequence = in ? CStickerPalette::kSlideInSequence : CStickerPalette::kSlideOutSequence;
  StartClassicAnimMediaSeq(queue, sequence, new TMediaSeqActMsgListener(kSlideMask, kSlideMask, kSlideMask), true,
                           nullptr, animation, sprite);
}

void CStickerMode::HandleActivityMessage(TActivityMessage& message, uint32_t) {
  TScene* scene = m_currentScene ? m_currentScene() : nullptr;
  switch (message.GetId()) {
    case kStickerToolSelected:
      if (!m_palette) m_palette = std::make_unique<CStickerPalette>(CStickerPalette::kResourceId, m_savedGroup, m_savedPage);
      // m_hidden starts out true, so a new palette is shown here too, and choosing the tool again
      // changes nothing.
      if (!m_hidden) return;
      m_hidden = false;
      m_palette->ShowPalette();
      return;
    case 400114:
    case 400120:
    case kCloseToolSet:
      if (m_hidden || !m_palette) return;
      m_hidden = true;
      m_palette->HidePalette();
      return;
    case TStickerTrackMessage::kBeginId:
      if (scene) scene->SelectItem(nullptr);
      return;
    case TStickerTrackMessage::kEndId:
      if (auto* track = dynamic_cast<TStickerTrackMessage*>(&message); track && scene)
        scene->SelectItem(track->GetSticker());
      return;
    case TStickerMessage::kId: {
      auto* taken = dynamic_cast<TStickerMessage*>(&message);
      if (!taken || !taken->GetSticker() || !scene) return;
      // The thumbnail that sent the message deletes a sticker nobody marks as taken, so the mark
      // goes with adding it to the scene.
      if (auto* fresh = dynamic_cast<CNewStickerMessage*>(taken)) fresh->SetTaken();
      scene->AddItem(taken->GetSticker());
      return;
    }
    default:
      return;
  }
}
