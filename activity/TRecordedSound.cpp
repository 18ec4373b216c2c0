/*
 * Keeps a recording's bytes as one range of one file and makes playable sounds from that range.
 * The constructors either fill a new file through MakeOwnFile or point at a range of an existing
 * one. Write copies the bytes into a work and notes their offset there, and a later SetSourceFile
 * moves the sound over to that copy. CreateSound may leave references to the file behind, which
 * CopyDataTo, Write and SetSourceFile first try to let go through ReleaseRefs.
 */
#include "activity/TRecordedSound.h"

#include <algorithm>
#include <string>
#include <typeinfo>
#include <vector>

#include "activity/KestoApplication.h"
#include "activity/MDiskSpaceTestStream.h"
#include "activity/TOutActFileStream.h"
#include "framework/core/XFile.h"
#include "framework/core/XFileResourceRef.h"
#include "framework/core/XFileSystem.h"
#include "framework/core/XResource.h"
#include "framework/media/CRsrcSoundRef.h"
#include "framework/media/CStreamingSoundRef.h"
#include "framework/media/XMemorySound.h"
#include "framework/media/XRecordSound.h"
#include "framework/media/XSound.h"
#include "platform/Exceptions.h"
#include "platform/Trace.h"

namespace {

int32_t g_nextId = TRecordedSound::kFirstId;

constexpr uint32_t kTypeCode = 0x7456524Bu;     // 'tVRK'
constexpr uint32_t kCreatorCode = 0x54455854u;  // 'TEXT'

XDirPath TempFolder() {
  if (gKestoApplication && gKestoApplication->GetTempFolder().length() > 0)
    return gKestoApplication->GetTempFolder();
  const XDirPath folder = XRecordSound::GetTakeFolder();
  if (!XFileSystem::DirectoryExists(folder)) XFileSystem::CreateDirectory(folder);
  return folder;
}

}  // namespace

int32_t TRecordedSound::PeekNextId() {
  return g_nextId;
}

template <class Fill>
void TRecordedSound::MakeOwnFile(Fill fill) {
  m_soundId = g_nextId--;
  m_filePath = XFilePath(TempFolder(), XString((std::to_string(m_soundId) + ".csr").c_str()));
  // Set before the file is made, so that DeleteOwnFile removes a partial file. A constructor that
  // throws runs no destructor, which leaves the clean-up to the handler below.
  m_ownsFile = true;
  m_offset = 0;
  try {
    XOutFileStream out(m_filePath.GetDirectory(), m_filePath.GetFileName(), kTypeCode, kCreatorCode, true);
    fill(out);
    m_length = int32_t(out.GetFile().GetLength());
  } catch (...) {
    // The stream was local to the try block and is destroyed by now, before its file is deleted.
    DeleteOwnFile();
    throw;
  }
}

TRecordedSound::TRecordedSound(XMemorySound* recording) {
  // Owned before anything can throw, so the recording is freed on a failed write too.
  std::unique_ptr<XMemorySound> owned(recording);
  MakeOwnFile([&](XOutStream& out) { owned->Write(out); });
}

TRecordedSound::TRecordedSound(const TRecordedSound& other) {
  MakeOwnFile([&](XOutStream& out) { other.CopyBytes(out); });
}

TRecordedSound::TRecordedSound(const XFilePath& path, int32_t offset, int32_t length)
    : m_filePath(path), m_offset(offset), m_length(length), m_soundId(g_nextId--) {}

TRecordedSound::~TRecordedSound() {
  // References go before the file, because a streaming one holds it open.
  ReleaseRefs();
  DeleteOwnFile();
}

void TRecordedSound::DeleteOwnFile() {
  if (!m_ownsFile || m_filePath.length() == 0) return;
  try {
    if (XFileSystem::FileExists(m_filePath)) XFileSystem::DeleteFile(m_filePath);
  } catch (const CFileException& e) {
    // The folder is emptied at the next start.
    XTrace("XWarning", "The recording %s could not be deleted (cause %d).\n", m_filePath.c_str(), e.m_cause);
  }
  m_filePath = XFilePath();
}

void TRecordedSound::ReleaseRefs() {
  if (m_fileRef) {
    m_fileRef->RemoveReference();
    m_fileRef = nullptr;
  }
  // Compared with the map's entry before it is followed, since the map may have deleted the object
  // meanwhile.
  CWaveStreamingSoundRef* streaming = m_streamingRef;
  if (!streaming) return;
  // Purged by the map already.
  if (XSoundRef::Find(m_soundId) != streaming) {
    m_streamingRef = nullptr;
    return;
  }
  // Still playing: kept for a later release, else it would hold the file
  // open (and every save over it would fail) until the map purged it.
  if (streaming->GetRefCount() != 0) return;
  m_streamingRef = nullptr;
  delete streaming;
}

XSound* TRecordedSound::CreateSound() {
  // While the id is cached, a further sound shares that reference and the file is left alone.
  if (m_soundId != 0 && XSound::IsSoundCached(m_soundId)) return new XSound(m_soundId);
  ReleaseRefs();
  if (!HasData()) return nullptr;
  try {
    m_fileRef = new XFileResourceRef(m_filePath, uint32_t(m_offset), m_length);
    XResource resource(m_fileRef);
    // A sound below the threshold gives up m_fileRef at once; a streaming one keeps both members
    // until ReleaseRefs.
    if (m_length < GetStreamingThreshold()) {
      auto* ref = new CWaveSoundRef(resource, m_soundId);
      ref->AddRef();
      auto* sound = new XSound(ref);
      m_fileRef->RemoveReference();
      m_fileRef = nullptr;
      return sound;
    }
    m_streamingRef = new CWaveStreamingSoundRef(resource, m_soundId);
    m_streamingRef->AddRef();
    return new XSound(m_streamingRef);
  } catch (const CException& e) {
    XTrace("XWarning", "The recording %s cannot be played (%s).\n", m_filePath.c_str(), e.what());
    ReleaseRefs();
    return nullptr;
  }
}

int32_t TRecordedSound::CopyDataTo(XOutStream& s) {
  ReleaseRefs();
  return CopyBytes(s);
}

int32_t TRecordedSound::CopyBytes(XOutStream& s) const {
  if (!HasData()) return 0;
  XFile file(m_filePath);
  file.Open(XFile::modeRead);
  file.Seek(XFile::fromStart, m_offset);
  std::vector<uint8_t> piece(size_t(std::min(m_length, kPieceSize)));
  int32_t copied = 0;
  while (copied < m_length) {
    // The last piece is whatever remains: 250000 bytes go as 102400, 102400 and 45200.
    const int32_t n = std::min(m_length - copied, kPieceSize);
    file.Read(piece.data(), n);
    s.Write(piece.data(), n);
    copied += n;
  }
  file.Close();
  return copied;
}

void TRecordedSound::Write(XOutStream& s) {
  ReleaseRefs();
  // A sound without bytes writes an empty block.
  const int32_t length = HasData() ? m_length : 0;
  if (auto* work = dynamic_cast<TOutActFileStream*>(&s)) {
    work->WriteULong(uint32_t(length));
    // Taken after the first value, so the stream header is counted.
    const uint32_t offset = work->GetPosition() + 4;
    work->WriteULong(offset);
    // The argument is evaluated first, so the bytes reach the stream ahead of their count.
    work->WriteULong(uint32_t(CopyBytes(*work)));
    // The stream may still be holding the bytes in memory, so this does not prove they are on the
    // disk; SetSourceFile checks the file.
    m_pendingSave = true;
    m_pendingOffset = int32_t(offset);
    return;
  }
  if (!dynamic_cast<MDiskSpaceTestStream*>(&s)) throw std::bad_cast();
  s.WriteULong(uint32_t(length));
  s.WriteULong(uint32_t(m_offset));
  s.Write(nullptr, length);
  s.WriteULong(uint32_t(length));
}

bool TRecordedSound::FileHoldsPendingBytes(const XFilePath& path) const {
  try {
    // Added in 64 bits so the sum cannot wrap. An offset of 16 and a length of 5000 need a file of
    // at least 5016 bytes.
    return XFileSystem::FileExists(path) &&
           uint64_t(m_pendingOffset) + uint64_t(m_length) <= XFile(path).GetLength();
  } catch (const CFileException&) {
    return false;
  }
}

void TRecordedSound::SetSourceFile(const XFilePath& path) {
  ReleaseRefs();
  if (m_pendingSave) {
    // Cleared whatever the check below finds: one write answers for one commit.
    m_pendingSave = false;
    // A save whose write failed left no such file: the sound stays where
    // its bytes are.
    if (!FileHoldsPendingBytes(path)) {
      XTrace("XWarning", "The saved work %s does not hold the recording %s.\n", path.c_str(), m_filePath.c_str());
      return;
    }
    // Must come before the flag and the path change, as it uses both to find the file.
    DeleteOwnFile();
    m_ownsFile = false;
    m_offset = m_pendingOffset;
  } else if (m_ownsFile) {
    // That save did not write it: its own file is still its only home, and
    // owning the work's path would delete the work with the sound.
    return;
  }
  // A range of a work without a pending save changes only its path and keeps its offset.
  m_filePath = path;
}
