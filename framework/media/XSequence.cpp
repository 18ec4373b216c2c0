/*
 * Holds one animation as a checked private copy of its bytes and plays it by folding frames into
 * the caller's track states. Load checks the header and the tables before it replaces anything,
 * and the getters later read from the locked block without range checks, relying on that. A frame
 * holds changes and not a full picture: a track entry counts only when it is marked present, so
 * states are built by going through the frames in order. AdvanceTo does so without timing and
 * PlayFramesUntil by the clock, both moving m_currentFrame.
 */
#include "framework/media/XSequence.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "framework/core/XAnimSet.h"
#include "framework/core/XClock.h"
#include "framework/core/XResource.h"
#include "framework/core/XWrapArith.h"
#include "framework/graphics/XImageResource.h"
#include "framework/media/XAnimation.h"
#include "framework/media/XSound.h"
#include "framework/media/XSoundRegistry.h"
#include "framework/media/XSprite.h"
#include "platform/Exceptions.h"
#include "platform/Trace.h"

namespace {

// Copies the bytes because p need not be aligned. The value is read in the host's order, so data
// of the other order has to be swapped first.
uint32_t Get32(const uint8_t* p) {
  uint32_t v;
  std::memcpy(&v, p, 4);
  return v;
}

void Put32(uint8_t* p, uint32_t v) {
  std::memcpy(p, &v, 4);
}

void SwapAt(uint8_t* p, size_t n) {
  std::reverse(p, p + n);
}

[[noreturn]] void Refuse(int32_t id, const char* why) {
  XTrace("XException", "'ANIM' (%d) refused: %s\n", id, why);
  throw CResourceException("the animation " + std::to_string(id) + " is damaged: " + why);
}

// t + ms on the wrapping clock, never the unscheduled value.
int32_t AddDuration(int32_t t, int32_t ms) {
  return XAnimation::Schedulable(XWrapAdd(t, ms));
}

}  // namespace

// The override changes only the number kept and traced; the data is still loaded under id.
XSequence::XSequence(XResType type, XResId id, int32_t idOverride) : m_id(idOverride ? idOverride : id) {
  XResource resource(type, id);
  LoadFromResource(resource);
}

XSequence::XSequence(XResource& resource, int32_t id) : m_id(id) {
  LoadFromResource(resource);
}

XSequence::XSequence(const void* bytes, int32_t length, int32_t id, bool swap) : m_id(id) {
  Load(bytes, length, swap);
}

// The block stays locked for as long as m_data points into it, so the lock is given back here,
// after the sets are released.
XSequence::~XSequence() {
  ReleaseSets(true);
  m_sets.clear();
  if (m_data) m_block.Unlock();
}

void XSequence::LoadFromResource(XResource& resource) {
  XLockGuard lock(resource);
  Load(resource.GetData(), resource.GetSize(), resource.NeedsByteSwap());
}

// Works on a local copy, and the members change only after the last check, so data that is refused
// leaves the old sequence playable.
void XSequence::Load(const void* bytes, int32_t length, bool swap) {
  if (!bytes || length < kHeaderSize) Refuse(m_id, "shorter than its header");
  XMemHandle block(length);
  XLockGuard lock(block);
  auto* data = static_cast<uint8_t*>(block.GetData());
  std::memcpy(data, bytes, size_t(length));
  if (swap) {
    SwapAt(data, 2);
    SwapAt(data + 2, 2);
    // Two 16-bit words come first and then 32-bit words up to offset 32; the header's remaining
    // bytes are not swapped.
    for (size_t at = 4; at <= 32; at += 4) SwapAt(data + at, 4);
  }
  // The sizes are held in 64 bits so that their sums and the products with kFrameSize cannot wrap
  // before they are compared.
  const uint64_t frames = Get32(data + 12);
  const uint64_t tracks = Get32(data + 16);
  const uint64_t r1 = Get32(data + 24);
  const uint64_t r2 = Get32(data + 28);
  const uint64_t size = uint64_t(length);
  if (frames > INT32_MAX || tracks > INT32_MAX) Refuse(m_id, "frame or track count out of range");
  const uint64_t frameTable = kHeaderSize + r1 + r2;
  const uint64_t frameBytes = Get32(data + 20) ? Get32(data + 20) : frames * kFrameSize;
  if (frameBytes < frames * kFrameSize) Refuse(m_id, "frame table smaller than its frames");
  // The first test has to come first: it keeps size - frameTable from wrapping below zero.
  if (frameTable > size || frameBytes > size - frameTable) Refuse(m_id, "frame table beyond the data");
  const uint64_t trackTable = frameTable + frameBytes;
  const uint64_t room = (size - trackTable) / kTrackEntrySize;
  // Divides instead of multiplying, since frames * tracks * 16 could overflow even 64 bits. With
  // 80 bytes left, room is 5; two frames of three tracks give 5 / 2 = 2, less than 3, and are
  // refused. Without frames there are no entries, so any track count passes.
  if (frames != 0 && tracks > room / frames) Refuse(m_id, "track table beyond the data");

  // Each list is rounded down to whole entries, so the references cannot reach past R1 + R2 bytes.
  const uint64_t references = r1 / kReferenceSize + r2 / kReferenceSize;
  if (swap) {
    // Only the id is swapped. The type's four characters are read byte by byte below, which needs
    // no swap.
    for (uint64_t i = 0; i < references; ++i) SwapAt(data + kHeaderSize + i * kReferenceSize + 4, 4);
    for (uint64_t i = 0; i < frames; ++i) {
      uint8_t* f = data + frameTable + i * kFrameSize;
      for (size_t at : {0, 8, 12, 16}) SwapAt(f + at, 4);
    }
    for (uint64_t i = 0; i < frames * tracks; ++i) {
      uint8_t* e = data + trackTable + i * kTrackEntrySize;
      SwapAt(e, 4);
      // The two single bytes at 4 and 5 are skipped; the five 16-bit fields follow from 6 to 14.
      for (size_t at = 6; at <= 14; at += 2) SwapAt(e + at, 2);
    }
  }
  for (uint64_t i = 0; i < frames; ++i) {
    uint8_t* f = data + frameTable + i * kFrameSize;
    const int32_t duration = int32_t(Get32(f));
    // The play loops move on by the duration, so each has to be positive: a looping sequence of
    // frames lasting 0 would never get past the time it plays to.
    if (duration > 0) continue;
    XTrace("XAnimEng", "'ANIM' (%d) has a duration of %d (using 1 instead)\n", m_id, duration);
    Put32(f, 1);
  }
  // Marks every track of frame 0 as present, so that a start sets all of them and nothing of the
  // sequence before shows through.
  if (frames > 0)
    for (uint64_t j = 0; j < tracks; ++j) data[trackTable + j * kTrackEntrySize + 4] = 1;

  std::vector<Reference> list;
  list.reserve(size_t(references));
  for (uint64_t i = 0; i < references; ++i) {
    const uint8_t* r = data + kHeaderSize + i * kReferenceSize;
    const XResType type = (XResType(r[0]) << 24) | (XResType(r[1]) << 16) | (XResType(r[2]) << 8) | r[3];
    list.push_back({type, XResId(Get32(r + 4))});
  }

  // Whole: the new copy replaces the old one.
  ReleaseSets(true);
  m_sets.clear();
  if (m_data) m_block.Unlock();
  m_block = block;
  // The guard's lock ends with this function, so the member takes its own to keep m_data valid.
  m_block.Lock();
  m_data = static_cast<uint8_t*>(m_block.GetData());
  m_references = std::move(list);
  m_sets.resize(m_references.size());
  m_frames = int32_t(frames);
  m_tracks = int32_t(tracks);
  m_frameTable = size_t(frameTable);
  m_trackTable = size_t(trackTable);
  m_preloaded = false;
  m_currentFrame = 0;
  XTrace("XSeqAnimDump", "Constructing XSequence (%d): %d frames of %d tracks each...\n", m_id, m_frames,
         m_tracks);
}

// Takes all sets before letting go of their data, then loads the single pictures and sounds. After
// a failure the sets made so far stay in their slots and m_preloaded stays false, so a retry
// builds only the missing ones.
void XSequence::Preload() {
  if (m_preloaded) return;
  try {
    m_sets.resize(m_references.size());
    for (size_t i = 0; i < m_references.size(); ++i) {
      const Reference& r = m_references[i];
      // The last character of the type tells a set from a single resource.
      if ((r.type & 0xff) != '#') continue;
      if (!m_sets[i]) m_sets[i] = std::make_unique<XAnimSet>(r.type, r.id);
      m_sets[i]->AcquireAll();
    }
    for (auto& set : m_sets)
      if (set) set->ReleaseData();
    for (const Reference& r : m_references) {
      if ((r.type & 0xff) == '#') continue;
      if (XIsImageTypeRegistered(r.type)) {
        XSprite(r.id).Preload();
      } else if (XIsSoundTypeRegistered(r.type)) {
        XSound(r.id).Preload();
      } else {
        XTrace("XAnimEng", "XSequence::Preload('%s') unknown type\n", XResTypeChars(r.type).c_str());
      }
    }
    m_preloaded = true;
  } catch (const CException&) {
    XTrace("XException", "XSequence::Preload() Caught an unknown exception\n");
  }
}

void XSequence::SetFrame(int32_t n) {
  // The upper end is m_frames and not the last frame, as that position means finished.
  m_currentFrame = std::clamp(n, 0, m_frames);
}

const uint8_t* XSequence::Frame(int32_t i) const {
  return m_data + m_frameTable + size_t(i) * kFrameSize;
}

int32_t XSequence::GetDuration(int32_t frame) const {
  return int32_t(Get32(Frame(frame)));
}

int32_t XSequence::GetCue(int32_t frame) const {
  return int32_t(Get32(Frame(frame) + 8));
}

int32_t XSequence::GetSound(int32_t frame, int32_t which) const {
  return int32_t(Get32(Frame(frame) + (which == 1 ? 12 : 16)));
}

// Entries lie frame by frame: with 3 tracks, frame 2 and track 1 give index 2 * 3 + 1 = 7, which
// is 112 bytes into the table.
XTrackEntry XSequence::GetTrackEntry(int32_t frame, int32_t track) const {
  XTrackEntry entry;
  const size_t index = size_t(frame) * size_t(m_tracks) + size_t(track);
  std::memcpy(&entry, m_data + m_trackTable + index * kTrackEntrySize, sizeof entry);
  return entry;
}

// Sprite 0 with the present mark makes the player clear tracks that a sequence with more tracks
// left filled.
void XSequence::BlankUnusedTracks(int32_t count, XTrackEntry* states) const {
  for (int32_t j = m_tracks; j < count; ++j) {
    states[j].spriteId = 0;
    states[j].present = 1;
  }
}

void XSequence::CopyPresentEntries(int32_t frame, int32_t count, XTrackEntry* states) const {
  const int32_t used = std::min(m_tracks, count);
  for (int32_t j = 0; j < used; ++j) {
    const XTrackEntry entry = GetTrackEntry(frame, j);
    // An entry that is not present keeps the state, and the mark, from an earlier frame.
    if (!entry.present) continue;
    states[j] = entry;
    states[j].present = 1;
  }
}

void XSequence::AdvanceTo(int32_t n, int32_t count, XTrackEntry* states) {
  if (m_frames == 0) return;
  n = std::clamp(n, 0, m_frames - 1);
  // States cannot be undone, so going back means starting over: from frame 5 to 3, frames 0 to 3
  // are applied again.
  if (n < m_currentFrame) m_currentFrame = 0;
  if (m_currentFrame == 0) BlankUnusedTracks(count, states);
  for (int32_t f = std::min(m_currentFrame, m_frames - 1); f <= n; ++f) CopyPresentEntries(f, count, states);
  m_currentFrame = n;
}

void XSequence::PlayFramesUntil(int32_t& t, int32_t until, int32_t count, XTrackEntry* states,
                                int32_t& sound1, int32_t& sound2, std::vector<int32_t>& cues) {
  const int32_t now = XGetMilliseconds();
  const bool finishing = until == INT_MAX;
  if (m_currentFrame == 0) {
    BlankUnusedTracks(count, states);
    // If the clock has moved on since until was read, starting at now would leave the first frame
    // not yet due; starting at until plays it in this step.
    t = XAnimation::Schedulable(!finishing && XElapsed(until, now) < 0 ? until : now);
  }
  // Catches up on late frames: with until 1000, t 900 and durations of 40, the frames due at 900,
  // 940 and 980 are played and t ends at 1020.
  while (m_currentFrame < m_frames && (finishing || XElapsed(until, t) >= 0)) {
    const int32_t f = m_currentFrame;
    CopyPresentEntries(f, count, states);
    if (const int32_t cue = GetCue(f)) cues.push_back(cue);
    if (!finishing) {
      // A later frame's sound replaces an earlier one, so a step hands back at most one for each
      // channel.
      if (const int32_t s = GetSound(f, 1)) sound1 = s;
      if (const int32_t s = GetSound(f, 2)) sound2 = s;
    }
    // Once a sound is due, the next frame is timed from the present and not from the late t, to
    // keep picture and sound together. With now 1000, t 900 and a duration of 100 the next time is
    // 1100 instead of 1000.
    t = AddDuration(sound1 > 0 || sound2 > 0 ? now : t, GetDuration(f));
    ++m_currentFrame;
  }
}

// Empty slots are skipped, so before a preload this does nothing. The set objects stay in place
// either way.
void XSequence::ReleaseSets(bool release) {
  for (auto& set : m_sets) {
    if (!set) continue;
    if (release)
      set->Release();
    else
      set->AcquireAll();
  }
}
