#pragma once
// Drags the shared drag sprite for a page's picture: on the first move the
// sprite takes its picture and the page's picture is checkered; an
// insertion marker shows the slot the page would go before. At the end the
// picture is restored and the modes are told the target (7100002).

#include <cstdint>
#include <memory>

#include "framework/app/XAnimationTracker.h"
#include "framework/core/XSafePtr.h"

class PThumbnailAnim;
class XPixelMap;
class XSpriteAnimation;

class PThumbAnimTracker : public XAnimationTracker {
 public:
  static constexpr int32_t kMarkerLayer = 0x7FFFFC16;
  static constexpr int32_t kMarkerPicture = 440010;
  static constexpr int32_t kDragPicture = 440011;

  // Current from now on; the page count is that of the activity's scenes.
  PThumbAnimTracker(PThumbnailAnim* picture, const XEvent& mouseDown, int32_t pageCount);
  ~PThumbAnimTracker() override;

  void OnBegin(const XEvent& e) override;
  void OnTrack(const XEvent& e) override;
  void OnEnd(const XEvent& e) override;

  int32_t GetTarget() const { return m_target; }
  XSpriteAnimation* GetMarker() const { return m_marker.get(); }

 private:
  void PlaceMarker(XPoint p);
  void LimitToPane(XSpriteAnimation& sprite);

  XSafePtr<PThumbnailAnim> m_picture;
  std::unique_ptr<XSpriteAnimation> m_marker;
  int16_t m_pageCount;
  int16_t m_target = 0;
  // The page's own picture while the shown one is checkered.
  std::unique_ptr<XPixelMap> m_saved;
};
