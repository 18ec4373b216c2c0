#pragma once
// A handle on the shared picture data of an id. Locking the handle locks
// the data (and so keeps its picture); the last handle deletes the data.

#include <cstdint>

#include "framework/core/XLockable.h"

class T_PixMapCreator;
class T_SpriteData;

class T_Sprite : public XLockable {
 public:
  // Id -1 asks for a private id. The live data of the id is shared (the
  // creator is then deleted), else new data is made with the creator.
  T_Sprite(int32_t id, T_PixMapCreator* creator);
  // Gives back its lock and its use of the data.
  ~T_Sprite() override;
  T_Sprite(const T_Sprite&) = delete;
  T_Sprite& operator=(const T_Sprite&) = delete;

  // Restores the data (rebuilding a purged picture).
  virtual void Restore();
  T_SpriteData* GetData() const { return m_data; }

 protected:
  void OnFirstLock(int32_t flag) override;
  void OnLastUnlock() override;

 private:
  T_SpriteData* m_data;
};
