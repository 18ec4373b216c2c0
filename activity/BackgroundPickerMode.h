#pragma once
// The background tool set: a panel of five thumbnails at the left edge that
// slides in when the tool set opens and out when it closes. Backgrounds
// come in categories (each with a tool-bar button); the paging buttons step
// five at a time and run on into the neighbouring category. A pressed
// thumbnail gives the current scene its background: the new background is
// posted (1600003) and the work is marked modified at once.

#include <cstdint>
#include <vector>

#include "activity/BackgroundPickerCategory.h"
#include "activity/FToolSet.h"
#include "framework/appbase/XCmdTarget.h"
#include "framework/core/XSafePtr.h"

class XAnimationLayer;
class XSpriteAnimation;

class BackgroundPickerMode : public FToolSet, public XCmdTarget, public MSafePtrTarget {
 public:
  static constexpr uint32_t kModeId = FToolSet::kBackgrounds;
  static constexpr uint32_t kPickerMask = 0x200000;
  static constexpr uint32_t kResourceType = 0x42475020u;  // 'BGP '
  static constexpr int32_t kResourceId = 2955001;
  static constexpr int32_t kPlaces = 5;
  static constexpr int32_t kThumbLayer = 990;
  static constexpr int32_t kFrameLayer = 998;
  static constexpr int32_t kFramePicture = 450020;
  static constexpr int32_t kSlidePicture = 450021;
  static constexpr uint32_t kSlidInSequence = 450020;
  static constexpr uint32_t kSlidOutSequence = 450021;
  static constexpr int32_t kSlideInSound = 1900900;
  static constexpr int32_t kSlideOutSound = 450090;
  static constexpr int32_t kClickSound = 450029;
  static constexpr int32_t kSlidePause = 75;
  static constexpr uint32_t kPreviousPage = 450001;
  static constexpr uint32_t kNextPage = 450002;
  static constexpr uint32_t kToolSelected = 400113;
  static constexpr uint32_t kHideA = 400114;
  static constexpr uint32_t kHideB = 400123;
  static constexpr uint32_t kSequenceEnded = 77777;

  // Nothing is read before the first 400113.
  explicit BackgroundPickerMode(FPane* pane);
  ~BackgroundPickerMode() override;

  void HandleActivityMessage(TActivityMessage& message, uint32_t mask) override;
  bool HandleCommand(uint32_t id, XCmdTarget* source) override;

  // Slides in; the picker shows when the slide ends (708000 follows).
  void Open() override;
  // Slides out; 708001 is posted when the slide ends.
  void Close() override;
  virtual void BuildThumbnails();
  virtual void DeleteThumbnails();
  virtual void ShowPicker();
  virtual void HidePicker();

  void ShowPage();
  void NextPage();
  void PreviousPage();
  // An empty place or an index outside the column does nothing.
  void SelectBackground(int32_t index);

  const std::vector<BackgroundPickerCategory>& GetCategories() const { return m_categories; }
  int32_t GetCurrentIndex() const { return m_currentIndex; }
  int32_t GetPageStart() const { return m_pageStart; }
  bool IsHidden() const { return m_hidden; }
  bool IsBuilt() const { return m_built; }
  // The picture each place shows (0: none); empty before the build.
  std::vector<int32_t> GetShownPictures() const;
  XSpriteAnimation* GetThumbnail(int32_t place) const;

 protected:
  // The pane's animation layer, else the activity screen's top layer.
  virtual XAnimationLayer* GetLayer() const;

 private:
  void ReadCategories();
  // Whether the mode is still there after the tool-bar message.
  bool ToolBar(uint32_t operation, uint32_t buttonID);
  // Whether the mode is still there after telling every button.
  bool ToolBarAll(uint32_t operation);
  const BackgroundPickerCategory* CurrentCategory() const;
  void ShowCategory(uint32_t categoryId);
  void Slide(bool out);
  void SetThumbnailsVisible(bool visible);

  std::vector<BackgroundPickerCategory> m_categories;
  std::vector<XSpriteAnimation*> m_thumbnails;  // owned
  XSpriteAnimation* m_frame = nullptr;           // owned
  bool m_hidden = true;
  bool m_built = false;
  int32_t m_pageStart = 0;
  int32_t m_currentIndex = 0;
};
