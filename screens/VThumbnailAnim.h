#pragma once
// A work's thumbnail in the browser of saved works, with its name under
// it, and the drag that carries it in the save browser. A drop changes
// only records; the disk changes when the save is confirmed.

#include <cstdint>
#include <memory>

#include "framework/app/XAnimationTracker.h"
#include "framework/media/XPixMapAnimation.h"
#include "screens/VWorkRecord.h"

class T_TextBox;
class VTabMgr;
class XPixelMap;

class VThumbnailAnim : public XPixMapAnimation {
 public:
  static constexpr int32_t kCaptionHeight = 30;
  static constexpr int32_t kCellWidth = 78;
  static constexpr int32_t kCellHeight = 99;
  static constexpr int32_t kLiftedLayer = 2147483646;
  static constexpr XPoint kNewWorkPoint{31, 40};

  // Takes the picture. For a record on a page the point is its cell's top
  // left; for the new work, where it stands.
  VThumbnailAnim(XAnimationLayer* layer, std::unique_ptr<XPixelMap> picture, XPoint point, const VWorkRecord& record,
                 VTabMgr* manager, bool draggable);
  ~VThumbnailAnim() override;

  void SetRecord(const VWorkRecord& record);
  VWorkRecord GetRecord() const { return m_record; }
  const VWorkRecord& Record() const { return m_record; }
  XPoint GetHome() const { return m_home; }
  T_TextBox* GetCaption() const { return m_caption.get(); }
  bool IsDraggable() const { return m_draggable; }
  // The thumbnail and its caption together.
  void Show();
  void Hide();
  void SetVisible(bool on) override;

  bool HandleMouseDown(const XEvent& event) override;
  virtual void BeginDrag(const XEvent& event);
  virtual void TrackDrag(const XEvent& event);
  // May delete this thumbnail.
  virtual void EndDrag(const XEvent& event);
  virtual void RestoreView();

 private:
  void LayOut(XPoint point);
  void MakeCaption();
  XPoint HomeOf(XPoint cellTopLeft) const;

  XAnimationLayer* m_layer;
  VTabMgr* m_manager;
  XPoint m_home;
  std::unique_ptr<T_TextBox> m_caption;
  bool m_draggable;
  std::unique_ptr<XPixelMap> m_kept;
  VWorkRecord m_record;
};

// Drags a thumbnail: the base moves it with the mouse, lifted to the front;
// then the thumbnail hears of each step.
class VThumbnailTracker : public XAnimationTracker {
 public:
  VThumbnailTracker(VThumbnailAnim* thumbnail, const XEvent& event);

  void OnBegin(const XEvent& e) override;
  void OnTrack(const XEvent& e) override;
  void OnEnd(const XEvent& e) override;

 private:
  XSafePtr<VThumbnailAnim> m_thumbnail;
};
