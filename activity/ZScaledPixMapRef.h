#pragma once
// Pictures shown smaller than they are, shrunk once per (picture, scales,
// copy mode) and shared: shrinking a 256-colour picture well averages
// colours and matches each pixel back to the palette, too slow for every
// redraw. An entry with users is purge level 2 (under memory pressure only
// its shrunk picture goes, made again on the next draw); one without users
// stays at level 5 until the memory manager takes it whole or the module
// closes (PurgeUnused). Only scales below 1.0 both ways are cached.

#include <cstdint>
#include <memory>

#include "framework/core/XFixed.h"
#include "framework/core/XGeometry.h"
#include "framework/core/XPurgeable.h"

class XDrawer;
class XPixelMap;

struct ZScaledPixMapKey {
  int32_t pictureId = 0;
  int32_t hScale = 0;  // XFixed bits
  int32_t vScale = 0;
  int32_t copyMode = 0;
  friend bool operator==(const ZScaledPixMapKey&, const ZScaledPixMapKey&) = default;
  // Each field ascending, in this order.
  friend bool operator<(const ZScaledPixMapKey& a, const ZScaledPixMapKey& b);
};

class ZScaledPixMapRef : public XPurgeable {
 public:
  static constexpr int16_t kInUseLevel = 2;
  static constexpr int16_t kUnusedLevel = 5;

  // Deletes it when it has no users.
  bool CanPurge(int32_t mode) override;
  int32_t GetPurgeSize() override;
  // With users only the shrunk picture goes; without, the whole entry.
  void Purge() override;
  // Shrinks the picture again when it is missing.
  void Restore() override;
  virtual void FreeScaledMap();

  void AddUser();
  // The last user gone: a purged entry is deleted, another one kept at
  // the unused level.
  void RemoveUser();
  // The shrunk picture at the rectangle's top-left, transparent, within the
  // clip; failures draw nothing.
  void DrawInto(const XRect& rect, XDrawer& drawer, const XRect& clip);

  const ZScaledPixMapKey& GetKey() const { return m_key; }
  XSize GetScaledSize() const { return m_scaledSize; }
  int32_t GetUserCount() const { return m_userCount; }
  bool HasScaledMap() const { return m_scaledMap != nullptr; }

  // The entry of the key, or none.
  static ZScaledPixMapRef* Find(const ZScaledPixMapKey& key);
  // Made and entered into the cache; CResourceException (nothing entered)
  // when the sprite cannot be had.
  static ZScaledPixMapRef* Register(const ZScaledPixMapKey& key);
  // Deletes every entry without users (a module's close).
  static void PurgeUnused();
  // Shrinks the picture now, for a sequence about to play; swallows failures.
  static void Preload(int32_t pictureId, XFixed hScale, XFixed vScale, int32_t copyMode);
  static int32_t CountEntries();
  // Whether both scales are below 1.0 (the only ones cached).
  static bool IsCached(XFixed hScale, XFixed vScale);

  // Leaves the cache. Entries delete themselves (Purge, RemoveUser).
  ~ZScaledPixMapRef() override;

 private:
  explicit ZScaledPixMapRef(const ZScaledPixMapKey& key);
  void MakeScaledMap();

  ZScaledPixMapKey m_key;
  std::unique_ptr<XPixelMap> m_scaledMap;
  XSize m_scaledSize;
  int32_t m_userCount = 0;
};

// A user's hold on an entry (none at a scale of 1.0 or more either way).
class ZScaledPixMapHandle {
 public:
  ZScaledPixMapHandle(int32_t pictureId, XFixed hScale, XFixed vScale, int32_t copyMode);
  ~ZScaledPixMapHandle() { Release(); }
  ZScaledPixMapHandle(const ZScaledPixMapHandle&) = delete;
  ZScaledPixMapHandle& operator=(const ZScaledPixMapHandle&) = delete;

  void Release();
  // Purges the entry when this is its only user (its scale just changed).
  void PurgeIfSoleUser();
  // Shrinks the picture now when it is purged; swallows failures.
  void Preload();
  ZScaledPixMapRef* GetEntry() const { return m_entry; }

 private:
  ZScaledPixMapRef* m_entry = nullptr;
};
