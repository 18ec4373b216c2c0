#pragma once
// The background of a scene: its id, the description read from the 'BGI '
// resource of that id (picture, optional ornament drawn above the items,
// optional sound map whose colours name sounds), and while its scene is on
// the screen the ornament animation and the loaded sound map. Its record
// 'tBG ' is u16 version 1 and the s32 id; the rest comes from the resource.
//
// 'BGI ' (no stream header): string name, u32 picture id, bool has
// ornament [u32 ornament id, point position], bool has sound map [u32 map
// id, s16 count, count times {u32 sound id, u16 red, green, blue}].

#include <cstdint>
#include <memory>
#include <vector>

#include "framework/activitymsg/TActivityMessage.h"
#include "framework/activitymsg/TActivityMsgListener.h"
#include "framework/core/XGeometry.h"
#include "framework/core/XSafePtr.h"
#include "framework/graphics/XColor.h"
#include "framework/panes/XStreamable.h"

class XInStream;
class XOutStream;
class XPixelMap;
class XPixMapAnimation;

class TBackground : public XStreamable, public TActivityMsgListener, public MSafePtrTarget {
 public:
  static constexpr uint32_t kClassTag = 0x74424720u;  // 'tBG '
  static constexpr uint32_t kInfoType = 0x42474920u;  // 'BGI '
  static constexpr uint16_t kRecordVersion = 1;
  static constexpr int32_t kDefaultId = 1900133;
  static constexpr uint32_t kListenerMask = 8;
  static constexpr int32_t kOrnamentLayer = 979;
  // Screen x of the scene area's left edge.
  static constexpr int32_t kSceneLeft = 114;
  // Each channel of a sound-map colour matches within this.
  static constexpr int32_t kColorTolerance = 10;
  static constexpr uint32_t kSoundMapSequence = 700004;
  static constexpr int32_t kFallbackSound = 450081;

  struct SoundMapEntry {
    int32_t soundId;
    XColor color;
  };

  // Loads the description of the id.
  explicit TBackground(int32_t id);
  explicit TBackground(XInStream& s);
  // The other's id only; the copy loads its own description.
  TBackground(const TBackground& other);
  TBackground& operator=(const TBackground&) = delete;
  ~TBackground() override;

  void Read(XInStream& s) override;
  void Write(XOutStream& s) const override;
  uint32_t GetClassTag() const override { return kClassTag; }

  // The description of the id; a missing resource makes the id the
  // default one and loads nothing; a damaged one is traced and leaves a
  // plain background (no ornament, no sound map). Answers whether a
  // description was read whole.
  bool Load();
  // Loads the sound map, puts the ornament on the screen (when there is a
  // screen) and listens for drops.
  void Prepare();
  // Prepare, then tells the screen to show the picture (1600001, mask 1).
  void Show();
  // Stops listening and frees the sound map and the ornament.
  void Hide();
  // The ornament copied transparently into the map at its position plus
  // the offset; from its picture when it is not on the screen.
  void DrawAnimationInto(XPixelMap& map, const XPoint& offset);
  // The sound of the spot (scene-area coordinates): the first entry whose
  // colour matches the sound map's pixel; else the fallback sound when
  // asked for.
  void PlaySoundAt(const XPoint& point, bool playFallback);

  void HandleActivityMessage(TActivityMessage& message, uint32_t mask) override;

  int32_t GetBackgroundId() const { return m_backgroundId; }
  int32_t GetPictureId() const { return m_pictureId; }
  int32_t GetOrnamentPictureId() const { return m_ornamentPictureId; }
  const XPoint& GetOrnamentPosition() const { return m_ornamentPosition; }
  int32_t GetSoundMapId() const { return m_soundMapId; }
  const std::vector<SoundMapEntry>& GetSoundMapEntries() const { return m_soundMapEntries; }
  XPixMapAnimation* GetOrnament() const { return m_ornament.get(); }
  XPixelMap* GetSoundMap() const { return m_soundMap.get(); }
  bool IsLoaded() const { return m_loaded; }

 private:
  struct Description;
  static Description ReadDescription(int32_t id);
  // The first entry matching the colour, or none.
  const SoundMapEntry* FindEntry(const XColor& color) const;

  int32_t m_backgroundId = kDefaultId;
  int32_t m_pictureId = 0;
  int32_t m_ornamentPictureId = 0;
  XPoint m_ornamentPosition;
  std::unique_ptr<XPixMapAnimation> m_ornament;
  int32_t m_soundMapId = 0;
  std::unique_ptr<XPixelMap> m_soundMap;
  std::vector<SoundMapEntry> m_soundMapEntries;
  bool m_loaded = false;
};

// Shows a background (1600001, a scene's own, not owned) or offers a new one
// the child picked (1600003, owned by the message until a receiver takes it,
// so a message nobody applies frees its background).
class TBackgroundMsg : public TActivityMessage {
 public:
  static constexpr uint32_t kShownId = 1600001;
  static constexpr uint32_t kPickedId = 1600003;
  static constexpr uint32_t kShownMask = 1;

  TBackgroundMsg(uint32_t id, TBackground* background) : TActivityMessage(id), m_background(background) {}
  TBackgroundMsg(uint32_t id, std::unique_ptr<TBackground> background)
      : TActivityMessage(id), m_background(background.get()), m_owned(std::move(background)) {}

  TBackground* GetBackground() const { return m_background; }
  bool OwnsBackground() const { return m_owned != nullptr; }
  // The owned background for the receiver that applies it; none when the
  // message does not own one (any more).
  std::unique_ptr<TBackground> TakeBackground() { return std::move(m_owned); }

 private:
  TBackground* m_background;
  std::unique_ptr<TBackground> m_owned;
};
