#pragma once
// A ranged control drawn as a track picture with a thumb picture that the
// user drags, or clicks to, along one axis. A value change is reported by
// dispatching the slider's own pane id as a command: at the end of every
// drag, and with notify-while-dragging also at each change during it. Its
// record, tag 'Sldr', adds the horizontal flag, the thumb offset, the
// notify flag and the two picture ids.

#include <cstdint>
#include <memory>

#include "framework/panes/XRangedControl.h"
#include "framework/panes/XTracker.h"

class XPixelMap;
class ZThumbTracker;

class XSlider : public XRangedControl {
 public:
  static constexpr uint32_t kClassTag = 0x536C6472;  // 'Sldr'
  // How far outside the slider the mouse may go before the thumb stops.
  static constexpr int32_t kDragSlop = 20;

  // A thumb loaded from its id when not 0; no track.
  XSlider(uint32_t id, XPane* parent, XPoint topLeft, XSize size, uint32_t thumbPictureId, XPoint thumbOffset,
          bool horizontal);
  // The given thumb (owned, may be null); no track.
  XSlider(uint32_t id, XPane* parent, XPoint topLeft, XSize size, XPixelMap* thumb, XPoint thumbOffset,
          bool horizontal);
  // Both pictures from their ids; the slider takes the track's size and is
  // horizontal when the track is at least as wide as it is high.
  XSlider(uint32_t id, XPane* parent, XPoint topLeft, uint32_t trackPictureId, uint32_t thumbPictureId,
          XPoint thumbOffset);
  // The given pictures (owned; the track must not be null).
  XSlider(uint32_t id, XPane* parent, XPoint topLeft, XPixelMap* track, XPixelMap* thumb, XPoint thumbOffset);
  explicit XSlider(XInStream& s);
  ~XSlider() override;

  uint32_t GetClassTag() const override { return kClassTag; }
  void Read(XInStream& s) override;
  void Write(XOutStream& s) const override;

  void DrawContent(XDrawer& d, const XRect* update) override;
  bool OnMouseDown(const XEvent& e) override;
  void SetFrame(const XRect& frame, bool redraw) override;
  // Invalidates the old and new thumb only, not the whole slider.
  void SetValue(int32_t value, bool redraw) override;
  // Places the thumb for the value, unless this slider's thumb is being
  // dragged (the thumb follows the mouse then).
  void StoreValue(int32_t value, bool redraw) override;
  void StoreRange(int32_t minimum, int32_t maximum, bool redraw) override;

  // Moves the thumb with the drag and sets the value from its place.
  virtual void DragThumb(ZThumbTracker& tracker, const XRect& startThumb);
  virtual void SetThumbSize(XPoint size);
  // Recomputes the track and the thumb's place across the axis.
  virtual void LayoutThumb(bool redraw);
  // Places the thumb along the axis for the value.
  virtual void PositionThumb(bool redraw);
  // Sent during a drag with notify-while-dragging, when the value changed.
  virtual void OnValueTracked();
  // Sent at the end of every drag.
  virtual void OnTrackDone();
  // The value whose thumb place is nearest the point, inside the range.
  virtual int32_t PointToValue(XPoint p);

  bool IsHorizontal() const { return m_horizontal; }
  XPoint GetThumbOffset() const { return m_thumbOffset; }
  const XRect& GetThumbRect() const { return m_thumbRect; }
  int32_t GetTrackStart() const { return m_trackStart; }
  int32_t GetTrackEnd() const { return m_trackEnd; }
  float GetPixelsPerUnit() const { return m_pixelsPerUnit; }
  bool GetNotifyWhileDragging() const { return m_notifyWhileDragging; }
  void SetNotifyWhileDragging(bool notify) { m_notifyWhileDragging = notify; }
  XPixelMap* GetTrackPicture() const { return m_track.get(); }
  XPixelMap* GetThumbPicture() const { return m_thumb.get(); }
  // This slider's thumb is being dragged.
  bool IsDraggingThumb() const;

 private:
  void ReadFields(XInStream& s);
  void LoadPictures();
  void TakeTrackSize();
  void FitThumbToPicture();
  void ComputePixelsPerUnit();
  void InvalidateThumbChange(const XRect& before, bool redraw);

  std::unique_ptr<XPixelMap> m_track;
  std::unique_ptr<XPixelMap> m_thumb;
  uint32_t m_trackPictureId = 0;
  uint32_t m_thumbPictureId = 0;
  bool m_horizontal = true;
  XPoint m_thumbOffset;
  XRect m_thumbRect;
  int16_t m_trackStart = 0;
  int16_t m_trackEnd = 0;
  float m_pixelsPerUnit = 0.0f;
  bool m_notifyWhileDragging = false;
};

// Drags a slider's thumb. A mouse farther than 20 pixels outside the slider
// leaves the thumb where it is.
class ZThumbTracker : public XTracker {
 public:
  explicit ZThumbTracker(XSlider* slider);

  void OnBegin(const XEvent& e) override;
  XEvent MapEvent(const XEvent& e) override;
  void OnTrack(const XEvent& e) override;
  void OnEnd(const XEvent& e) override;

  // None once the slider has been destroyed.
  XSlider* GetSlider() const;
  const XRect& GetStartThumb() const { return m_startThumb; }

 private:
  XRect m_startThumb;
};

class SliderClassCreatorFunctor : public XClassCreator<XSlider> {};
