#pragma once
// Asks the scene that holds the item to take it out and delete it (a
// sticker whose description cannot be found posts it to the scenes).

#include "framework/activitymsg/TActivityMessage.h"

class TSceneItem;

class TDeleteSceneItemActMsg : public TActivityMessage {
 public:
  static constexpr uint32_t kId = 2901005;
  // Posted to the scenes.
  static constexpr uint32_t kMask = 8;

  explicit TDeleteSceneItemActMsg(TSceneItem* item) : TActivityMessage(kId), m_item(item) {}

  // Not owned.
  TSceneItem* GetItem() const { return m_item; }

 private:
  TSceneItem* m_item;
};
