#pragma once
// The page manager: every page of the activity at once as a small picture,
// one of them selected. The child reorders pages by dragging; adding,
// copying and deleting are done by the activity and the pane and only
// announced here, and the grid keeps in step.

#include <cstdint>
#include <memory>

#include "activity/FMode.h"
#include "activity/PThumbnailGrid.h"
#include "framework/core/XSafePtr.h"

class PThumbnailAnim;
class TActivity;
class TScene;
class TSceneArray;
class XAnimationLayer;
class XSpriteAnimation;

class PPageMgrMode : public FMode, public MSafePtrTarget {
 public:
  static constexpr int32_t kCellWidth = 73;
  static constexpr int32_t kCellHeight = 52;
  static constexpr int32_t kMarkerLayer = 995;
  static constexpr int32_t kMarkerPicture = 7100002;
  static constexpr int32_t kBackdropLayer = 985;
  static constexpr int32_t kBackdropPicture = 7100102;
  static constexpr int32_t kPickUpSound = 440080;
  static constexpr int32_t kDropSound = 440081;
  static constexpr uint32_t kCopyPageButton = 440003;
  static constexpr uint32_t kLastPageDeleted = 440002;

  // On the activity the pane shows (not owned), drawn in the layer (the
  // pane's when none is given).
  PPageMgrMode(FPane* pane, TActivity& activity, XAnimationLayer* layer = nullptr);
  ~PPageMgrMode() override;

  void HandleActivityMessage(TActivityMessage& message, uint32_t mask) override;

  // An index outside the pages selects nothing.
  void SelectIndex(int32_t index);
  void SelectThumbnail(PThumbnailAnim* picture);

  PThumbnailGrid& GetGrid() { return m_grid; }
  int32_t GetSelected() const { return m_selected; }
  XSpriteAnimation* GetMarker() const { return m_marker.get(); }

 private:
  PThumbnail* MakeThumbnail(TScene& scene);
  void OnDrop(PThumbnailAnim* picture, int32_t target);
  void OnSceneAdded(TScene* scene);
  void OnSceneDeleted(int32_t index);

  // Asked each time: the activity makes its scene array with its first page.
  TSceneArray* Scenes() const;

  XSafePtr<TActivity> m_activity;
  XAnimationLayer* m_layer;
  PThumbnailGrid m_grid{kCellWidth, kCellHeight};
  int32_t m_selected = -1;
  std::unique_ptr<XSpriteAnimation> m_marker;
  std::unique_ptr<XSpriteAnimation> m_backdrop;
};
