#pragma once
// One 'ANIM' resource, copied into a block of its own (swapped in place
// when it is in the other byte order), with its play position and the sets
// it preloaded. The layout:
//
//   header     52 bytes: frame count F at 12, tracks per frame T at 16,
//              frame-table size at 20 (0: F x 20), reference-list sizes
//              R1 at 24 and R2 at 28; the other words are kept as they are
//   references at 52: (R1 + R2) / 8 entries {type chars, id}
//   frames     at 52 + R1 + R2: F entries {duration, -, cue, sound 1, sound 2}
//   tracks     after the frame table: F x T entries of 16 bytes (XTrackEntry)
//
// Outside input: every size and offset is checked against the data, and a
// resource that does not hold what its header says is refused.

#include <cstdint>
#include <memory>
#include <vector>

#include "framework/core/XMemHandle.h"
#include "framework/core/XResType.h"

class XAnimSet;
class XResource;

// One track's setting in one frame; the player keeps a copy per track and
// uses `present` as its changed-in-this-step mark.
struct XTrackEntry {
  uint32_t spriteId = 0;
  uint8_t present = 0;
  uint8_t unused = 0;
  int16_t v = 0;
  int16_t h = 0;
  uint16_t unused2 = 0;
  int16_t widthChange = 0;
  int16_t heightChange = 0;
};
static_assert(sizeof(XTrackEntry) == 16);

class XSequence {
 public:
  static constexpr XResType kType = XMakeResType("ANIM");
  static constexpr int32_t kHeaderSize = 52;
  static constexpr int32_t kReferenceSize = 8;
  static constexpr int32_t kFrameSize = 20;
  static constexpr int32_t kTrackEntrySize = 16;

  struct Reference {
    XResType type;
    XResId id;
  };

  // The resource of the chain; its id unless `id` is not 0.
  // CResourceException when it is missing or malformed.
  XSequence(XResType type, XResId id, int32_t idOverride = 0);
  XSequence(XResource& resource, int32_t id);
  XSequence(const void* bytes, int32_t length, int32_t id, bool swap);
  virtual ~XSequence();
  XSequence(const XSequence&) = delete;
  XSequence& operator=(const XSequence&) = delete;

  void LoadFromResource(XResource& resource);
  // CResourceException for data that does not hold what its header says;
  // the sequence keeps what it had.
  void Load(const void* bytes, int32_t length, bool swap);
  // Once: the sets locked, the pictures and sounds loaded. Failures are
  // traced and the next play tries again.
  void Preload();
  // Clamped to 0..F.
  void SetFrame(int32_t n);
  bool IsFinished() const { return m_frames == 0 || m_currentFrame >= m_frames; }
  int32_t GetTracksPerFrame() const { return m_tracks; }
  int32_t GetFrameCount() const { return m_frames; }
  int32_t GetCurrentFrame() const { return m_currentFrame; }
  int32_t GetId() const { return m_id; }
  void SetLoop(bool on) { m_looping = on; }
  bool IsLooping() const { return m_looping; }
  bool IsPreloaded() const { return m_preloaded; }

  // Brings the first `count` states to frame n without timing.
  void AdvanceTo(int32_t n, int32_t count, XTrackEntry* states);
  // Plays the frames due by `until` (INT_MAX: finishing, no sounds) into
  // the states, from the caller's next time `t`; cue codes are appended in
  // frame order.
  void PlayFramesUntil(int32_t& t, int32_t until, int32_t count, XTrackEntry* states, int32_t& sound1,
                       int32_t& sound2, std::vector<int32_t>& cues);
  // true: lets go of the set members held; false: takes them again.
  void ReleaseSets(bool release);

  int32_t GetReferenceCount() const { return int32_t(m_references.size()); }
  Reference GetReference(int32_t i) const { return m_references[size_t(i)]; }
  XTrackEntry GetTrackEntry(int32_t frame, int32_t track) const;
  int32_t GetDuration(int32_t frame) const;
  int32_t GetCue(int32_t frame) const;
  int32_t GetSound(int32_t frame, int32_t which) const;

 private:
  const uint8_t* Frame(int32_t i) const;
  // Empties tracks T..count-1 when the sequence starts.
  void BlankUnusedTracks(int32_t count, XTrackEntry* states) const;
  void CopyPresentEntries(int32_t frame, int32_t count, XTrackEntry* states) const;

  XMemHandle m_block;
  uint8_t* m_data = nullptr;
  int32_t m_id = 0;
  std::vector<std::unique_ptr<XAnimSet>> m_sets;
  std::vector<Reference> m_references;
  int32_t m_frames = 0;
  int32_t m_tracks = 0;
  size_t m_frameTable = 0;
  size_t m_trackTable = 0;
  bool m_preloaded = false;
  bool m_looping = false;
  int32_t m_currentFrame = 0;
};
