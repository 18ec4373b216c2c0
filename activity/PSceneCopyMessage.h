#pragma once
// A page was made (7101002) or copied (7101001) while the page manager may
// be showing: the page manager puts its thumbnail in. The activity owns the
// scene.

#include <cstdint>

#include "framework/activitymsg/TActivityMessage.h"

class TScene;

class PSceneCopyMessage : public TActivityMessage {
 public:
  static constexpr uint32_t kCopiedId = 7101001;
  static constexpr uint32_t kNewId = 7101002;
  // The modes.
  static constexpr uint32_t kMask = 2;

  PSceneCopyMessage(uint32_t id, TScene* scene) : TActivityMessage(id), m_scene(scene) {}

  TScene* GetScene() const { return m_scene; }

 private:
  TScene* m_scene;
};
