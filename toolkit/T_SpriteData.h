#pragma once
// A shared 8-bit picture found by id: loaded from the image resource of its
// id, or built on demand by a creator (text boxes draw their text this
// way). It is purgeable: while nobody has it locked the memory manager may
// take the picture, and the next lock or size request builds it again.
// Every live data is in one process-wide list, searched by id; private ids
// (90000000 up) are handed out through a process-wide list of reserved
// ids.

#include <cstdint>
#include <memory>
#include <vector>

#include "framework/core/XGeometry.h"
#include "framework/core/XPurgeable.h"
#include "framework/core/XReferenceCounted.h"

class XPixelMap;

// Builds and fills a picture built on demand.
class T_PixMapCreator {
 public:
  virtual ~T_PixMapCreator() = default;
  // A new picture; none in the base.
  virtual XPixelMap* CreatePixMap() { return nullptr; }
  // Draws the content; nothing in the base.
  virtual void Fill(XPixelMap& map) {}
};

class T_SpriteData : public XReferenceCounted, public XPurgeable {
 public:
  static constexpr int32_t kFirstPrivateID = 90000000;
  static constexpr int32_t kLastPrivateID = 99999999;
  static constexpr int16_t kPurgeLevel = 2;

  // One use, no picture yet; takes the creator over (none: the image
  // resource of the id).
  T_SpriteData(int32_t id, T_PixMapCreator* creator);
  // Leaves the live list and gives its reserved id back.
  ~T_SpriteData() override;

  int32_t GetPurgeSize() override;
  void Purge() override;
  // Builds the picture when there is none; one that cannot be built is
  // left out (sizes read 0, nothing draws or hits).
  void Restore() override;

  // Restores first when there is no picture; (0, 0) without one.
  XSize GetSize();
  XPixelMap* GetPixelMap() const { return m_pixelMap.get(); }
  // Only for a creator's picture: resized (restored first when purged) and,
  // with refill and fill-on-build, filled again; none when that fails.
  XPixelMap* Resize(const XSize& size, bool refill);
  // The distinct pixel values of the picture, ascending.
  std::vector<uint8_t> CollectPixelValues();

  int32_t GetID() const { return m_spriteID; }
  T_PixMapCreator* GetCreator() const { return m_creator.get(); }
  bool IsFillOnBuild() const { return m_fillOnBuild; }
  void SetFillOnBuild(bool on) { m_fillOnBuild = on; }

  // The first live data of the id, none when there is none.
  static T_SpriteData* FindLive(int32_t id);
  // The next private id: 90000000 counted up past the reserved ones.
  static int32_t NextPrivateID();
  // Enters an id of the private range in the reserved list (in order).
  static void ReserveID(int32_t id);
  static const std::vector<int32_t>& GetReservedIDs();
  static int32_t CountLive();

 protected:
  void OnFirstLock(int32_t flag) override;
  void OnLastUnlock() override;

 private:
  void Build();
  void Adopt(std::unique_ptr<XPixelMap> map);

  bool m_fillOnBuild = true;
  int32_t m_spriteID;
  std::unique_ptr<XPixelMap> m_pixelMap;
  std::unique_ptr<T_PixMapCreator> m_creator;
};
