/*
 * Keeps the state that scene items share and carries it to and from a stream. Read gathers the
 * common part in locals and assigns it at the end, so a throw part way leaves the item unchanged.
 * The item owns its recording: copying, detaching and reading all hand the new sound to SetSound,
 * which deletes the previous one.
 */
#include "activity/TSceneItem.h"

#include <cstdint>
#include <memory>

#include "activity/TInActFileStream.h"
#include "activity/TRecordedSound.h"
#include "framework/core/XInStream.h"
#include "framework/core/XOutStream.h"
#include "platform/Exceptions.h"
#include "platform/Trace.h"

TSceneItem::TSceneItem(int32_t kind) : TActivityMsgListener(kListenerMask, 0), m_kind(kind) {}

TSceneItem::TSceneItem(const TSceneItem& other)
    : XStreamable(other),
      TActivityMsgListener(kListenerMask, 0),
      m_position(other.m_position),
      m_toggleFlag(other.m_toggleFlag),
      m_kind(other.m_kind) {
  // Runs the base version even for a subclass, as the object is still being constructed.
  CopySound(other.m_sound);
}

TSceneItem::TSceneItem(int32_t kind, XInStream& s) : TSceneItem(kind) {
  TSceneItem::Read(s);
}

TSceneItem::~TSceneItem() {
  delete m_sound;
}

void TSceneItem::CopySound(const TRecordedSound* sound) {
  SetSound(sound ? new TRecordedSound(*sound) : nullptr);
}

void TSceneItem::SetToggleFlag(bool on) {
  if (m_toggleFlag != on) m_toggleFlag = on;
}

void TSceneItem::SetSound(TRecordedSound* sound) {
  // Without this, setting the same sound again would delete it and keep a dangling pointer.
  if (sound == m_sound) return;
  delete m_sound;
  m_sound = sound;
}

void TSceneItem::DetachSound() {
  if (!m_sound || m_sound->OwnsFile()) return;
  // The copy is finished before SetSound deletes the sound it was made from.
  SetSound(new TRecordedSound(*m_sound));
}

void TSceneItem::Write(XOutStream& s) const {
  s.WriteUShort(kRecordVersion);
  s.WriteBool(m_selected);
  s.WriteBool(m_toggleFlag);
  s.WriteULong(0);
  s.WritePoint(GetPosition());
  const bool hasSound = m_sound && m_sound->HasData();
  s.WriteBool(hasSound);
  if (hasSound) m_sound->Write(s);
}

void TSceneItem::Read(XInStream& s) {
  if (s.ReadUShort() != kRecordVersion) TInActFileStream::ReportBadRecord(s);
  const bool selected = s.ReadBool();
  const bool toggleFlag = s.ReadBool();
  s.ReadULong();
  const XPoint position = s.ReadPoint();
  std::unique_ptr<TRecordedSound> sound;
  if (s.ReadBool()) sound.reset(ReadSoundBlock(s));
  m_selected = selected;
  m_toggleFlag = toggleFlag;
  m_position = position;
  SetSound(sound.release());
}

TRecordedSound* TSceneItem::ReadSoundBlock(XInStream& s) {
  const uint32_t length = s.ReadULong();
  const uint32_t offset = s.ReadULong();
  const int32_t at = s.GetPosition();
  // The bytes and the trailing count lie here, whatever the offset says.
  s.RequireRemaining(int64_t(length) + 4);
  if (at < 0 || int64_t(at) + length > INT32_MAX - 4) throw CFileException(CFileException::invalidFile);
  // Moves past the bytes and the count before the block is judged, so that a block giving no sound
  // still leaves the stream at the data that follows.
  s.SetPosition(at + int32_t(length));
  s.ReadULong();  // the count, not needed
  // With the length field at 92 and the offset field at 96, the bytes begin at 100, and only an
  // offset of 100 matches.
  if (offset != uint32_t(at)) {
    XTrace("XWarning", "A recorded sound claims offset %u where its bytes lie at %d.\n", offset, at);
    TInActFileStream::ReportBadRecord(s);
    return nullptr;
  }
  auto* work = dynamic_cast<TInActFileStream*>(&s);
  if (!work || length == 0) return nullptr;
  return new TRecordedSound(work->GetFilePath(), at, int32_t(length));
}
