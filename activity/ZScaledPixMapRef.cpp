/*
 * Keeps a process-wide map from key to shrunk picture. A handle looks its key up, registers an
 * entry if there is none, and counts itself as a user; the count decides the entry's purge level
 * and whether a purge takes the map or the whole entry. The pixels are made lazily: locking an
 * entry leads to Restore, which shrinks the source picture when the map is missing. Entries are
 * held by raw pointer in both the map and the handles, so an entry may be deleted only when its
 * user count is zero.
 */
#include "activity/ZScaledPixMapRef.h"

#include "activity/KestoApplication.h"
#include "activity/ScaledCopyPixelMap.h"
#include "framework/graphics/CDibG.h"
#include "framework/core/XMemHandle.h"
#include "framework/core/XSortedList.h"
#include "framework/graphics/XColorTable.h"
#include "framework/graphics/XDrawer.h"
#include "framework/graphics/XPixelMap.h"
#include "framework/media/XSprite.h"
#include "platform/Clock.h"
#include "platform/Trace.h"

// Every field takes part, so keys that differ only in copy mode, such as 1 and 3, never tie and
// get entries of their own.
bool operator<(const ZScaledPixMapKey& a, const ZScaledPixMapKey& b) {
  if (a.pictureId != b.pictureId) return a.pictureId < b.pictureId;
  if (a.hScale != b.hScale) return a.hScale < b.hScale;
  if (a.vScale != b.vScale) return a.vScale < b.vScale;
  return a.copyMode < b.copyMode;
}

namespace {

using CacheMap = XMap<ZScaledPixMapKey, ZScaledPixMapRef*>;

// Never destroyed: entries may outlive the statics of their last users.
CacheMap& Cache() {
  static CacheMap* cache = new CacheMap;
  return *cache;
}

// The screen's colours and the product's inverse map; without the product
// application (tests, tools) a map of the screen's colours made here.
class ScalingColors {
 public:
  // The table is filled first because the fallback inverse map is computed from it.
  ScalingColors() {
    GetScreenColors(m_table);
    if (gKestoApplication)
      m_map = gKestoApplication->GetInverseColorMap();
    else
      KestoApplication::MakeInverseColorMap(m_table, m_map);
  }
  XColorTable m_table;
  XMemHandle m_map;
};

}  // namespace

ZScaledPixMapRef::ZScaledPixMapRef(const ZScaledPixMapKey& key) : XPurgeable(true), m_key(key) {}

ZScaledPixMapRef::~ZScaledPixMapRef() {
  CacheMap& cache = Cache();
  // The node is removed only if it holds this very entry. An entry that failed in Register before
  // its insertion finds no node of its own here.
  if (ZRBNode* node = cache.FindKey(m_key))
    if (CacheMap::GetNodeData(node).value == this) cache.RemoveNode(node);
  FreeScaledMap();
}

bool ZScaledPixMapRef::IsCached(XFixed hScale, XFixed vScale) {
  return hScale < XFixed::kOne && vScale < XFixed::kOne;
}

ZScaledPixMapRef* ZScaledPixMapRef::Find(const ZScaledPixMapKey& key) {
  ZScaledPixMapRef** entry = Cache().Lookup(key);
  return entry ? *entry : nullptr;
}

// The sprite is asked for its size before the insertion, so a throw there destroys the entry
// through the unique_ptr and leaves the map untouched. The new entry has no users yet; the
// caller's AddUser raises it from the unused level.
ZScaledPixMapRef* ZScaledPixMapRef::Register(const ZScaledPixMapKey& key) {
  auto entry = std::unique_ptr<ZScaledPixMapRef>(new ZScaledPixMapRef(key));
  XSprite sprite(key.pictureId);
  entry->m_scaledSize =
      sprite.GetScaledSize(XFixed::FromRaw(key.hScale), XFixed::FromRaw(key.vScale));
  entry->SetPurgeLevel(kUnusedLevel);
  Cache().Insert(key, entry.get());
  return entry.release();
}

int32_t ZScaledPixMapRef::CountEntries() { return Cache().GetCount(); }

// The entry and its pixel map must both agree; a missing map is no obstacle.
bool ZScaledPixMapRef::CanPurge(int32_t mode) {
  if (!XPurgeable::CanPurge(mode)) return false;
  return !m_scaledMap || m_scaledMap->CanPurge(mode);
}

int32_t ZScaledPixMapRef::GetPurgeSize() {
  return XPurgeable::GetPurgeSize() + (m_scaledMap ? m_scaledMap->GetPurgeSize() : 0);
}

// Handles still point at an entry with users, so that one only loses its pixels. Without users the
// object is gone on return, and the caller must not touch it again.
void ZScaledPixMapRef::Purge() {
  XPurgeable::Purge();
  if (m_userCount > 0) {
    FreeScaledMap();
    return;
  }
  delete this;
}

// The base class is told last, so a throw while shrinking skips that call.
void ZScaledPixMapRef::Restore() {
  if (!m_scaledMap) MakeScaledMap();
  XPurgeable::Restore();
}

void ZScaledPixMapRef::FreeScaledMap() { m_scaledMap.reset(); }

void ZScaledPixMapRef::MakeScaledMap() {
  // Too small to show: nothing is drawn.
  if (m_scaledSize.width <= 0 || m_scaledSize.height <= 0) return;
  auto scaled = std::make_unique<XPixelMap>(m_scaledSize);
  if (CDibG* storage = scaled->GetStorage()) storage->Fill(0);
  XPixelMap source(m_key.pictureId);
  ScalingColors colors;
  XLockGuard sourceLock(source);
  XLockGuard scaledLock(*scaled);
  XLockGuard mapLock(colors.m_map);
  // Only the mirror and flip bits reach the copy; the other mode bits still tell keys apart.
  ScaledCopyPixelMap(source, *scaled, source.GetBounds(), scaled->GetBounds(), nullptr,
                     m_key.copyMode & (kScaleMirror | kScaleFlip), colors.m_table,
                     static_cast<const uint8_t*>(colors.m_map.GetData()), KestoApplication::kInverseMapBits);
  // Stored only once the copy is done, so a throw on the way leaves no half-made map behind.
  m_scaledMap = std::move(scaled);
}

void ZScaledPixMapRef::AddUser() {
  if (++m_userCount == 1) SetPurgeLevel(kInUseLevel);
  // The last-use stamp is the purge order's.
  if (!IsPurged()) XPurgeable::Restore();
}

// The count stops at zero. The entry may be deleted here, so the caller must drop its pointer
// first.
void ZScaledPixMapRef::RemoveUser() {
  if (m_userCount > 0) --m_userCount;
  if (m_userCount > 0) return;
  if (IsPurged()) {
    delete this;
    return;
  }
  SetPurgeLevel(kUnusedLevel);
}

void ZScaledPixMapRef::DrawInto(const XRect& rect, XDrawer& drawer, const XRect& clip) {
  try {
    // Locking restores a purged map and holds it for the length of the copy. It can still be null
    // afterwards when the scaled size is empty.
    XLockGuard lock(*this);
    if (!m_scaledMap) return;
    const XRect source = m_scaledMap->GetBounds();
    // The size comes from the map, not from the rectangle's right and bottom: a 10 x 5 map at (4,
    // 4) fills (4, 4, 14, 9).
    const XRect dest(rect.left, rect.top, rect.left + source.right, rect.top + source.bottom);
    drawer.CopyPixelMap(*m_scaledMap, source, dest, &clip, 1);
  } catch (...) {
    XTrace("XException", "A scaled picture %d could not be drawn.\n", int(m_key.pictureId));
  }
}

void ZScaledPixMapRef::PurgeUnused() {
  CacheMap& cache = Cache();
  ZRBNode* position = cache.First();
  while (position) {
    ZScaledPixMapRef* entry = cache.GetNext(position).value;
    // Deleting an entry unlinks its node; the position has moved on already.
    if (entry->m_userCount == 0) delete entry;
  }
}

// The temporary handle gives up its use on return, so a successfully made picture waits at the
// unused level for its first real user. The catch here is for a failing Register, as the handle's
// own Preload catches its errors itself.
void ZScaledPixMapRef::Preload(int32_t pictureId, XFixed hScale, XFixed vScale, int32_t copyMode) {
  if (!IsCached(hScale, vScale)) return;
  try {
    ZScaledPixMapHandle handle(pictureId, hScale, vScale, copyMode);
    handle.Preload();
  } catch (...) {
    XTrace("XException", "The scaled picture %d could not be preloaded.\n", int(pictureId));
  }
}

// ZScaledPixMapHandle

ZScaledPixMapHandle::ZScaledPixMapHandle(int32_t pictureId, XFixed hScale, XFixed vScale, int32_t copyMode) {
  if (pictureId == 0 || !ZScaledPixMapRef::IsCached(hScale, vScale)) return;
  const ZScaledPixMapKey key{pictureId, hScale.Raw(), vScale.Raw(), copyMode};
  ZScaledPixMapRef* entry = ZScaledPixMapRef::Find(key);
  if (!entry) entry = ZScaledPixMapRef::Register(key);
  // Counted only after Find or Register succeeded, so a throwing constructor leaves no user
  // behind.
  entry->AddUser();
  m_entry = entry;
}

// The pointer is cleared before RemoveUser, which may delete the entry; a second call, such as the
// destructor's, then does nothing.
void ZScaledPixMapHandle::Release() {
  ZScaledPixMapRef* entry = m_entry;
  m_entry = nullptr;
  if (entry) entry->RemoveUser();
}

void ZScaledPixMapHandle::PurgeIfSoleUser() {
  // With a count of exactly one, Purge takes its branch for used entries, so m_entry stays valid.
  if (m_entry && m_entry->GetUserCount() == 1) m_entry->Purge();
}

void ZScaledPixMapHandle::Preload() {
  if (!m_entry) return;
  try {
    // Lock makes the missing map, and the immediate Unlock leaves it purgeable again.
    m_entry->Lock();
    m_entry->Unlock();
  } catch (...) {
    XTrace("XException", "The scaled picture %d could not be made.\n", int(m_entry->GetKey().pictureId));
  }
}
