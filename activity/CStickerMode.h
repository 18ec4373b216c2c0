#pragma once
// The sticker tool set: it makes the sticker palette the first time the
// sticker tool is chosen, slides the palette in and out as the tool set
// opens and closes, adds the stickers taken out of the palette to the
// current scene and selects a sticker once it has been dragged. The
// palette's position outlives the palette and is stored in a saved work.

#include <cstdint>
#include <functional>
#include <memory>

#include "activity/FToolSet.h"

class CStickerPalette;
class TScene;

class CStickerMode : public FToolSet {
 public:
  static constexpr uint32_t kStickerToolSelected = 400110;
  static constexpr int32_t kFirstSlide = 410123;
  static constexpr int32_t kSlide = 410124;
  static constexpr int32_t kSlideInSound = 1900900;
  static constexpr int32_t kSlideOutSound = 450090;
  static constexpr int32_t kSlidePause = 75;
  static constexpr uint32_t kSlideMask = 0x100000;

  // The scene the child works on, none between scenes.
  using SceneSource = std::function<TScene*()>;

  CStickerMode(FPane* pane, SceneSource currentScene);
  ~CStickerMode() override;

  void HandleActivityMessage(TActivityMessage& message, uint32_t mask) override;
  void Open() override;
  void Close() override;

  uint16_t GetPaletteGroup();
  uint16_t GetPalettePage();
  void SetPalettePosition(uint16_t group, uint16_t page);

  // 410124 before the first section's last group, else 410123.
  int32_t GetSlideSprite() const;
  CStickerPalette* GetPalette() const { return m_palette.get(); }
  bool IsHidden() const { return m_hidden; }

 private:
  // The slide picture goes from off the screen to (0, 0) or back again.
  void Slide(bool in);

  SceneSource m_currentScene;
  std::unique_ptr<CStickerPalette> m_palette;
  uint16_t m_savedGroup = 0;
  uint16_t m_savedPage = 0;
  bool m_hidden = true;
};
