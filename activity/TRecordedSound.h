#pragma once
// A voice recording attached to a scene item. Its bytes (a RIFF WAVE image)
// lie in a temporary "%ld.csr" file of its own in the recordings' folder,
// or in a range of a saved work; playable sounds are made from them on
// demand. Ids count down from 2147483647, one per sound.
//
// Writing the sound into a saved work does not move it there yet: the
// sound keeps reading from, and owning, its temporary file until the save
// is committed (SetSourceFile after the file was closed, renamed and moved
// into place). A save that fails therefore loses no recording.

#include <cstdint>

#include "framework/core/XFilePath.h"

class CWaveStreamingSoundRef;
class XFileResourceRef;
class XMemorySound;
class XOutStream;
class XSound;

class TRecordedSound {
 public:
  static constexpr int32_t kFirstId = 2147483647;
  // Sound bytes move between files in pieces of at most this many.
  static constexpr int32_t kPieceSize = 102400;

  // Takes the recording and writes it into a new temporary file; on a
  // failure the file is deleted and the exception goes on.
  explicit TRecordedSound(XMemorySound* recording);
  // A new temporary file holding a copy of the other's bytes.
  TRecordedSound(const TRecordedSound& other);
  // A range of a saved work; the file stays the work's.
  TRecordedSound(const XFilePath& path, int32_t offset, int32_t length);
  virtual ~TRecordedSound();
  TRecordedSound& operator=(const TRecordedSound&) = delete;

  bool HasData() const { return m_length > 0 && m_filePath.length() > 0; }
  // A new sound the caller owns: from memory below the streaming threshold,
  // streamed at or above it. None when there is no data or the bytes cannot
  // be played.
  XSound* CreateSound();
  // Copies the bytes to the stream in pieces; answers the count. File
  // errors go on.
  int32_t CopyDataTo(XOutStream& s);
  // The sound block of an item record: into a saved work (TOutActFileStream)
  // u32 length, u32 absolute offset of the bytes, the bytes, u32 count; into
  // the disk-space test stream a block of the same size. Any other stream
  // throws std::bad_cast.
  void Write(XOutStream& s);
  // The save that last wrote the sound was committed and its file now lies
  // at the path: the sound reads from there, and its temporary file goes.
  // A recording that no save wrote, or that the file at the path does not
  // hold (its save failed), keeps its temporary file.
  void SetSourceFile(const XFilePath& path);
  // Lets go of the file range held while a sound was being made (a
  // streaming one still playing at a later call).
  void ReleaseRefs();

  const XFilePath& GetFilePath() const { return m_filePath; }
  bool OwnsFile() const { return m_ownsFile; }
  int32_t GetOffset() const { return m_offset; }
  int32_t GetLength() const { return m_length; }
  int32_t GetSoundId() const { return m_soundId; }
  // Whether a write into a saved work waits for its save to be committed.
  bool HasPendingSave() const { return m_pendingSave; }

  // The id the next sound takes.
  static int32_t PeekNextId();

 private:
  // The bytes to the stream without touching the refs.
  int32_t CopyBytes(XOutStream& s) const;
  // A new temporary file under a new id, filled by `fill`; on a failure the
  // file is deleted and the exception goes on.
  template <class Fill>
  void MakeOwnFile(Fill fill);
  void DeleteOwnFile();
  // Whether the file is long enough to hold the bytes of the last write.
  bool FileHoldsPendingBytes(const XFilePath& path) const;

  XFilePath m_filePath;
  bool m_ownsFile = false;
  int32_t m_offset = 0;
  int32_t m_length = 0;
  int32_t m_soundId = 0;
  XFileResourceRef* m_fileRef = nullptr;
  CWaveStreamingSoundRef* m_streamingRef = nullptr;
  // Where the last write into a saved work put the bytes.
  bool m_pendingSave = false;
  int32_t m_pendingOffset = 0;
};
