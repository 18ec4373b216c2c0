/*
 * Gives each handle one counted use of the data of its id, and passes the handle's first lock and
 * last unlock on to that data.
 */
#include "toolkit/T_Sprite.h"

#include <memory>

#include "toolkit/T_SpriteData.h"

namespace {
T_SpriteData* ShareOrMake(int32_t id, T_PixMapCreator* creator) {
  std::unique_ptr<T_PixMapCreator> owned(creator);
  if (id == -1) id = T_SpriteData::NextPrivateID();
  if (T_SpriteData* data = T_SpriteData::FindLive(id)) {
    data->AddReference();
    return data;
  }
  auto* data = new T_SpriteData(id, owned.release());
  // Reserved once per data, so the data's end gives the id back.
  T_SpriteData::ReserveID(id);
  return data;
}
}  // namespace

T_Sprite::T_Sprite(int32_t id, T_PixMapCreator* creator) : m_data(ShareOrMake(id, creator)) {}

T_Sprite::~T_Sprite() {
  // A handle dying locked must unlock before it drops its use, since that may delete the data.
  if (IsLocked()) m_data->Unlock();
  m_data->RemoveReference();
}

void T_Sprite::Restore() {
  m_data->Restore();
}

void T_Sprite::OnFirstLock(int32_t flag) {
  m_data->Lock(flag);
}

void T_Sprite::OnLastUnlock() {
  m_data->Unlock();
}
