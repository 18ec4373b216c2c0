#pragma once
// A page was copied (7101001) or added (7101002) after the selected one:
// the page manager makes its thumbnail. The scene is the activity's.

#include <cstdint>

#include "framework/activitymsg/TActivityMessage.h"

class TScene;

class PSceneCopyMessage : public TActivityMessage {
 public:
  static constexpr uint32_t kCopiedId = 7101001;
  static constexpr uint32_t kAddedId = 7101002;
  // The modes.
  static constexpr uint32_t kMask = 2;

  PSceneCopyMessage(uint32_t id, TScene* scene) : TActivityMessage(id), m_scene(scene) {}

  TScene* GetScene() const { return m_scene; }

 private:
  TScene* m_scene;
};
