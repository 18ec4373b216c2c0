/*
 * Keeps shared pictures alive by id and builds them when asked. The constructor enters the data in
 * the live list and makes no picture; Restore calls Build when there is none, and Adopt installs
 * the result with a lock matching the data's. Purge drops only the picture, so the creator stays
 * ready for the next build. The live list serves FindLive, the sorted reserved list NextPrivateID.
 */
#include "toolkit/T_SpriteData.h"

#include <algorithm>
#include <array>

#include "framework/core/XLockable.h"
#include "framework/graphics/XPixelMap.h"
#include "platform/Exceptions.h"
#include "platform/Trace.h"

namespace {
std::vector<T_SpriteData*>& Live() {
  // The list is never deleted, so data destroyed late at program exit can still take itself out.
  static auto* list = new std::vector<T_SpriteData*>;
  return *list;
}

std::vector<int32_t>& Reserved() {
  static auto* list = new std::vector<int32_t>;
  return *list;
}

// Purging is held off for the life of a scope.
class PurgeHold {
 public:
  explicit PurgeHold(XPurgeable& p) : m_p(p) { m_p.PreventPurge(); }
  ~PurgeHold() { m_p.AllowPurge(); }
  PurgeHold(const PurgeHold&) = delete;
  PurgeHold& operator=(const PurgeHold&) = delete;

 private:
  XPurgeable& m_p;
};
}  // namespace

T_SpriteData::T_SpriteData(int32_t id, T_PixMapCreator* creator)
    : XReferenceCounted(1), m_spriteID(id), m_creator(creator) {
  SetPurgeLevel(kPurgeLevel);
  Live().push_back(this);
}

T_SpriteData::~T_SpriteData() {
  auto& live = Live();
  live.erase(std::find(live.begin(), live.end(), this));
  auto& reserved = Reserved();
  // Ids outside the private range were never entered, so finding none is normal.
  auto it = std::find(reserved.begin(), reserved.end(), m_spriteID);
  if (it != reserved.end()) reserved.erase(it);
}

void T_SpriteData::OnFirstLock(int32_t flag) {
  XPurgeable::OnFirstLock(flag);
  if (m_pixelMap) m_pixelMap->Lock();
}

void T_SpriteData::OnLastUnlock() {
  XPurgeable::OnLastUnlock();
  if (m_pixelMap) m_pixelMap->Unlock();
}

int32_t T_SpriteData::GetPurgeSize() {
  return XPurgeable::GetPurgeSize() + (m_pixelMap ? m_pixelMap->GetByteCount() : 0);
}

void T_SpriteData::Purge() {
  XPurgeable::Purge();
  m_pixelMap.reset();
}

void T_SpriteData::Restore() {
  XPurgeable::Restore();
  // Filling may allocate memory, and the hold keeps this unlocked picture from being purged
  // meanwhile.
  PurgeHold hold(*this);
  if (!m_pixelMap) Build();
}

void T_SpriteData::Build() {
  try {
    if (m_creator) {
      // The picture is in place before it is filled: a text box's fill
      // recomposes and asks this data for its size, which must not build
      // again.
      Adopt(std::unique_ptr<XPixelMap>(m_creator->CreatePixMap()));
      if (m_pixelMap && m_fillOnBuild) m_creator->Fill(*m_pixelMap);
    } else if (m_spriteID != 0) {
      Adopt(std::make_unique<XPixelMap>(m_spriteID));
    } else {
      // Id 0 without a creator stands for no picture, yet gets a 1 by 1 map so that a size can be
      // read.
      Adopt(std::make_unique<XPixelMap>(XSize(1, 1)));
    }
  } catch (const CMemoryException&) {
    // This failure drops the picture and goes on to the caller; the one below is only traced and
    // leaves the data without a picture.
    m_pixelMap.reset();
    throw;
  } catch (const CException& e) {
    m_pixelMap.reset();
    XTrace("XException", "T_SpriteData: no picture for %ld: %s\n", long(m_spriteID), e.what());
  }
}

void T_SpriteData::Adopt(std::unique_ptr<XPixelMap> map) {
  // A picture built while the data is locked is locked with it.
  if (map && IsLocked()) map->Lock();
  m_pixelMap = std::move(map);
}

XSize T_SpriteData::GetSize() {
  if (!m_pixelMap) Restore();
  return m_pixelMap ? m_pixelMap->GetSize() : XSize();
}

XPixelMap* T_SpriteData::Resize(const XSize& size, bool refill) {
  // A picture from a resource keeps its size.
  if (!m_creator) return nullptr;
  if (!m_pixelMap) Restore();
  if (!m_pixelMap) return nullptr;
  // Taken after Restore, to hold the picture through the resize and the fill.
  PurgeHold hold(*this);
  m_pixelMap->SetSize(size);
  if (refill && m_fillOnBuild) m_creator->Fill(*m_pixelMap);
  return m_pixelMap.get();
}

std::vector<uint8_t> T_SpriteData::CollectPixelValues() {
  std::vector<uint8_t> values;
  XLockGuard lock(*this);
  XPixelMap* map = m_pixelMap.get();
  if (!map) return values;
  std::array<bool, 256> seen{};
  const XSize size = map->GetSize();
  for (int32_t y = 0; y < size.height; ++y) {
    const uint8_t* row = map->GetPixelAddress(0, y);
    for (int32_t x = 0; x < size.width; ++x) seen[row[x]] = true;
  }
  for (int v = 0; v < 256; ++v)
    if (seen[v]) values.push_back(uint8_t(v));
  return values;
}

T_SpriteData* T_SpriteData::FindLive(int32_t id) {
  for (T_SpriteData* data : Live())
    if (data->m_spriteID == id) return data;
  return nullptr;
}

int32_t T_SpriteData::NextPrivateID() {
  int32_t count = kFirstPrivateID;
  for (int32_t id : Reserved()) {
    // Relies on ascending order: with 90000000, 90000001 and 90000003 reserved, the loop stops at
    // the third and returns 90000002. The id is not reserved here, so a second call before
    // ReserveID gives the same one.
    if (id > count) break;
    ++count;
  }
  return count;
}

void T_SpriteData::ReserveID(int32_t id) {
  if (id < kFirstPrivateID || id > kLastPrivateID) return;
  auto& reserved = Reserved();
  // Inserting at the upper bound keeps the order NextPrivateID counts on.
  reserved.insert(std::upper_bound(reserved.begin(), reserved.end(), id), id);
}

const std::vector<int32_t>& T_SpriteData::GetReservedIDs() {
  return Reserved();
}

int32_t T_SpriteData::CountLive() {
  return int32_t(Live().size());
}
