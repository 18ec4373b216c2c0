#pragma once
// A page manager's picture tells the modes about its drag: begun
// (7100001), moving for the first time (7100004) and ended (7100002, with
// the target index: the slot before which it was dropped).

#include <cstdint>

#include "framework/activitymsg/TActivityMessage.h"

class PThumbnailAnim;

class PThumbnailAnimMessage : public TActivityMessage {
 public:
  PThumbnailAnimMessage(uint32_t id, PThumbnailAnim* picture) : TActivityMessage(id), m_picture(picture) {}

  PThumbnailAnim* GetPicture() const { return m_picture; }

 private:
  PThumbnailAnim* m_picture;
};

class PThumbnailTrackMessage : public PThumbnailAnimMessage {
 public:
  static constexpr uint32_t kBegunId = 7100001;
  static constexpr uint32_t kEndedId = 7100002;
  static constexpr uint32_t kMovingId = 7100004;
  static constexpr uint32_t kMask = 2;

  PThumbnailTrackMessage(uint32_t id, PThumbnailAnim* picture, int32_t target = 0)
      : PThumbnailAnimMessage(id, picture), m_target(target) {}

  int32_t GetTarget() const { return m_target; }

 private:
  int32_t m_target;
};
