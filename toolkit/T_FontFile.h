#pragma once
// The font files under the TrueType faces. Faces of the same path share one
// open file, which closes when the last face using it closes; each face
// reads it through its own stream with a small frame cache, since the
// engine reads many tiny structures.

#include <freetype/freetype.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "framework/core/XString.h"

namespace platform {
class HostFile;
}

class T_FontFileTable {
 public:
  // The shared file of the program path, opened when nobody has it yet.
  // CFileException when it cannot be opened.
  static platform::HostFile& Acquire(const XString& path);
  static void Release(const XString& path);
  // Open entries (for tests).
  static int32_t GetEntryCount();
};

// An engine stream over a shared font file. It must outlive the face that
// reads it; the face's close releases the file.
class T_FontStream {
 public:
  // Reads of up to a step go through frames. A frame starts on a step and
  // holds two, so any such read fits one, and the neighbouring structures
  // the engine reads by turns share it.
  static constexpr uint32_t kFrameStep = 4096;
  static constexpr uint32_t kFrameSize = 2 * kFrameStep;
  // The engine reads the tables of a face by turns (locations, outlines,
  // metrics): a few frames keep each in memory, the least recently used
  // read over.
  static constexpr size_t kFrameCount = 16;

  // CFileException when the file cannot be opened.
  explicit T_FontStream(const XString& path);
  ~T_FontStream();
  T_FontStream(const T_FontStream&) = delete;
  T_FontStream& operator=(const T_FontStream&) = delete;

  FT_Stream Get() { return &m_stream; }

 private:
  static unsigned long Read(FT_Stream stream, unsigned long offset, unsigned char* buffer,
                            unsigned long count);
  static void Close(FT_Stream stream);
  unsigned long ReadCached(unsigned long offset, unsigned char* buffer, unsigned long count);
  void ReleaseFile();

  XString m_path;
  platform::HostFile* m_file = nullptr;
  FT_StreamRec m_stream{};
  struct Frame {
    std::unique_ptr<uint8_t[]> bytes;
    uint64_t start = 0;
    uint32_t count = 0;
    uint64_t lastUse = 0;
  };
  std::array<Frame, kFrameCount> m_frames;
  uint64_t m_uses = 0;
};
