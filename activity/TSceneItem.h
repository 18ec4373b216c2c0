#pragma once
// The base of everything a child puts on a scene (sticker, shape, text):
// selection, the toggle flag, the position, the kind and an owned voice
// recording. Every item record begins with the common part written here:
//   u16 version 1, bool selected, bool toggle flag, u32 reserved (0),
//   point position, bool has sound, and with a sound its block:
//   u32 length L, u32 absolute offset of the bytes, L bytes, u32 count.
// Read from a saved work (TInActFileStream), a sound refers to its range of
// that file and is read only when played or copied. A block whose offset is
// not where its bytes lie is reported as a bad record and the item stays
// silent; one that runs past the stream's end raises the end-of-data error.

#include <cstdint>

#include "framework/activitymsg/TActivityMsgListener.h"
#include "framework/core/XGeometry.h"
#include "framework/panes/XStreamable.h"

class TRecordedSound;
class XInStream;
class XOutStream;
class XPixelMapDrawer;

class TSceneItem : public XStreamable, public TActivityMsgListener {
 public:
  enum Kind : int32_t { kSticker = 0, kShape = 1, kText = 2 };
  static constexpr uint16_t kRecordVersion = 1;
  static constexpr uint32_t kListenerMask = 16;
  // Bytes of the shortest common part (no sound).
  static constexpr int32_t kMinRecordBytes = 20;

  // Deletes the sound (and with it its temporary file).
  ~TSceneItem() override;

  // The common part.
  void Read(XInStream& s) override;
  void Write(XOutStream& s) const override;

  // A new equal item; the base makes none.
  virtual TSceneItem* Clone() const { return nullptr; }
  // Subclasses answer the live position of their on-screen animation.
  virtual XPoint GetPosition() const { return m_position; }
  // Attaches a deep copy in a temporary file of its own (none: no sound).
  virtual void CopySound(const TRecordedSound* sound);
  virtual void SetSelected(bool selected) { m_selected = selected; }
  virtual void SetToggleFlag(bool on);
  virtual void Activate() {}
  virtual void Deactivate() { m_selected = false; }
  virtual bool HasSound() = 0;
  virtual void PlaySound() = 0;
  virtual void GrowOrShrink(bool grow) {}
  // Into another pixel map (scene pictures, printing); the clip may be none.
  virtual void DrawInto(XPixelMapDrawer& drawer, const XRect* clip) = 0;
  // Takes the sound (none allowed) and deletes the one attached before.
  virtual void SetSound(TRecordedSound* sound);

  // A sound that is a range of a saved work becomes a copy in a temporary
  // file of its own, so that the work's file can be deleted.
  void DetachSound();

  bool IsSelected() const { return m_selected; }
  bool GetToggleFlag() const { return m_toggleFlag; }
  int32_t GetKind() const { return m_kind; }
  TRecordedSound* GetSound() const { return m_sound; }
  void SetPosition(const XPoint& position) { m_position = position; }

 protected:
  explicit TSceneItem(int32_t kind);
  // Never selected; the toggle flag, position and kind are copied and the
  // sound is deep-copied. A failed sound copy goes on to the caller.
  TSceneItem(const TSceneItem& other);
  // Reads the common part.
  TSceneItem(int32_t kind, XInStream& s);

  XPoint m_position;

 private:
  // The block after a set has-sound flag: the sound it gives, or none.
  static TRecordedSound* ReadSoundBlock(XInStream& s);

  bool m_selected = false;
  bool m_toggleFlag = false;
  int32_t m_kind;
  TRecordedSound* m_sound = nullptr;
};
