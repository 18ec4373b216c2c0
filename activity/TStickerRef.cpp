/*
 * Builds a sticker's description from its resource and finds it again by id. The constructor reads
 * the resource and, when that succeeds and the id is free, enters the object in one process-wide
 * map; Find looks there, and OnLastReference takes the entry out before deleting. The map holds
 * plain pointers and no reference, so an entry must go before its object does.
 */
#include "activity/TStickerRef.h"

#include "framework/core/XInHandleStream.h"
#include "framework/core/XResourceMgr.h"
#include "framework/core/XSortedList.h"
#include "platform/Exceptions.h"
#include "platform/Trace.h"

namespace {

using DescriptionMap = XMap<int32_t, TStickerRef*>;

// Never destroyed: descriptions may be released by statics at exit.
DescriptionMap& Descriptions() {
  static DescriptionMap* map = new DescriptionMap;
  return *map;
}

}  // namespace

TStickerRef::TStickerRef(int32_t stickerId) : XReferenceCounted(1), m_stickerId(stickerId) {
  if (!ResourceExists(kType, stickerId)) return;
  try {
    XInHandleStream s(kType, stickerId, 0, true);
    Read(s);
  } catch (const CException& e) {
    XTrace("XWarning", "The sticker description %d cannot be read: %s.\n", int(stickerId), e.what());
    return;
  }
  // A second object for the same id stays outside the map, so its release cannot remove the first
  // one's entry.
  if (Find(stickerId)) return;
  Descriptions().Insert(stickerId, this);
  m_inMap = true;
}

TStickerRef::~TStickerRef() = default;

void TStickerRef::Read(XInStream& s) {
  // Into locals first, so a stream error leaves the fields as they were.
  const int32_t spriteId = int32_t(s.ReadULong());
  const int32_t animId = int32_t(s.ReadULong());
  const bool playable = s.ReadBool();
  const int16_t percent = s.ReadShort();
  const int32_t wordSoundId = int32_t(s.ReadULong());
  XString word;
  if (wordSoundId > 0) word = s.ReadString();
  XFixed scale(int32_t{percent}, int32_t{100});
  if (scale < kMinScale) scale = kMinScale;
  if (scale > kMaxScale) scale = kMaxScale;
  m_spriteId = spriteId;
  m_animId = animId;
  m_playable = playable;
  m_defaultScale = scale;
  m_wordSoundId = wordSoundId;
  m_word = word;
}

TStickerRef* TStickerRef::Find(int32_t stickerId) {
  TStickerRef** found = Descriptions().Lookup(stickerId);
  return found ? *found : nullptr;
}

int32_t TStickerRef::CountDescriptions() { return Descriptions().GetCount(); }

void TStickerRef::OnLastReference() {
  if (m_inMap) Descriptions().RemoveKey(m_stickerId);
  m_inMap = false;
  delete this;
}
