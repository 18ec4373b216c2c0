#pragma once
// A sticker dropped on the scene at a point: the background plays the sound
// of the spot (or, with the fallback, its general sound).

#include "framework/activitymsg/TActivityMessage.h"
#include "framework/core/XGeometry.h"

class CPlaySoundMapSoundMsg : public TActivityMessage {
 public:
  static constexpr uint32_t kId = 700003;
  static constexpr uint32_t kMask = 8;

  CPlaySoundMapSoundMsg(const XPoint& point, bool playFallback)
      : TActivityMessage(kId), m_point(point), m_playFallback(playFallback) {}

  const XPoint& GetPoint() const { return m_point; }
  bool GetPlayFallback() const { return m_playFallback; }

 private:
  XPoint m_point;
  bool m_playFallback;
};
