/*
 * Shares open font files between faces by a use count and feeds them to FreeType through stream
 * callbacks. A stream takes its file from the table when it is built, answers the engine's reads
 * from its frames or straight from the file, and gives the file back at the engine's close or in
 * its destructor, whichever comes first. File errors end at the read callback, which reports them
 * as 0 bytes.
 */
#include "toolkit/T_FontFile.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

#include "platform/Exceptions.h"
#include "platform/HostFile.h"

namespace {
struct SharedFontFile {
  int32_t useCount = 0;
  XString path;
  // The file sits on the heap, so references handed out stay good when the table grows or erases
  // an entry.
  std::unique_ptr<platform::HostFile> file;
};

std::vector<SharedFontFile>& Table() {
  static std::vector<SharedFontFile> table;
  return table;
}

// Paths compare byte for byte: another spelling is another entry.
std::vector<SharedFontFile>::iterator FindEntry(const XString& path) {
  auto& table = Table();
  return std::find_if(table.begin(), table.end(), [&](const SharedFontFile& e) { return e.path == path; });
}
}  // namespace

platform::HostFile& T_FontFileTable::Acquire(const XString& path) {
  auto it = FindEntry(path);
  if (it != Table().end()) {
    ++it->useCount;
    return *it->file;
  }
  auto file = std::make_unique<platform::HostFile>();
  // Opened before the entry is added: a failed open throws and leaves the table as it was.
  file->Open(path.c_str(), platform::HostFile::Access::read, platform::HostFile::Share::denyWrite, false);
  Table().push_back({1, path, std::move(file)});
  return *Table().back().file;
}

void T_FontFileTable::Release(const XString& path) {
  auto it = FindEntry(path);
  if (it == Table().end()) return;
  if (--it->useCount == 0) Table().erase(it);
}

int32_t T_FontFileTable::GetEntryCount() {
  return int32_t(Table().size());
}

T_FontStream::T_FontStream(const XString& path) : m_path(path) {
  // If this throws, the destructor does not run, and no use has been counted that would need
  // giving back.
  m_file = &T_FontFileTable::Acquire(path);
  m_stream.size = static_cast<unsigned long>(std::min<uint64_t>(m_file->GetOpenedLength(), 0x7FFFFFFF));
  m_stream.descriptor.pointer = this;
  m_stream.read = &T_FontStream::Read;
  m_stream.close = &T_FontStream::Close;
}

T_FontStream::~T_FontStream() {
  ReleaseFile();
}

void T_FontStream::ReleaseFile() {
  if (!m_file) return;
  // The engine's close and the destructor both come here; clearing the pointer makes the second
  // call do nothing, so one Acquire is matched by one Release.
  m_file = nullptr;
  T_FontFileTable::Release(m_path);
}

void T_FontStream::Close(FT_Stream stream) {
  static_cast<T_FontStream*>(stream->descriptor.pointer)->ReleaseFile();
}

unsigned long T_FontStream::Read(FT_Stream stream, unsigned long offset, unsigned char* buffer,
                                 unsigned long count) {
  auto* self = static_cast<T_FontStream*>(stream->descriptor.pointer);
  // A count of 0 is a seek: non-zero answers a failure.
  if (count == 0) return offset > stream->size ? 1 : 0;
  if (!self->m_file) return 0;
  try {
    return self->ReadCached(offset, buffer, count);
  } catch (const CFileException&) {
    return 0;
  } catch (const std::bad_alloc&) {
    // A frame made on the engine's behalf: nothing may unwind through it.
    return 0;
  }
}

unsigned long T_FontStream::ReadCached(unsigned long offset, unsigned char* buffer, unsigned long count) {
  // Larger reads go straight to the caller's buffer, since they might not fit a frame.
  if (count > kFrameStep) return static_cast<unsigned long>(m_file->ReadAt(offset, buffer, count));
  Frame* frame = nullptr;
  for (Frame& f : m_frames) {
    if (offset >= f.start && offset + count <= f.start + f.count) {
      frame = &f;
      break;
    }
  }
  if (!frame) {
    frame = &m_frames[0];
    // A frame never filled has lastUse 0, so it is taken before a filled one is read over.
    for (Frame& f : m_frames)
      if (f.lastUse < frame->lastUse) frame = &f;
    // Frames are made as they are first needed, unfilled: a face opened to
    // draw one paragraph reads a few dozen.
    if (!frame->bytes) frame->bytes = std::make_unique_for_overwrite<uint8_t[]>(kFrameSize);
    // Offset 5000 gives start 4096, and the frame reaches to 12288: a read of 4096 bytes ending at
    // 9096 fits.
    frame->start = offset / kFrameStep * kFrameStep;
    // Emptied before the read: if ReadAt throws, the frame cannot match a later lookup with stale
    // bytes.
    frame->count = 0;
    // Not past the end: a short read would ask the file once more for nothing.
    const uint64_t left = m_stream.size > frame->start ? m_stream.size - frame->start : 0;
    const size_t want = size_t(std::min<uint64_t>(kFrameSize, left));
    frame->count = static_cast<uint32_t>(m_file->ReadAt(frame->start, frame->bytes.get(), want));
  }
  frame->lastUse = ++m_uses;
  // With a file of 10000 bytes, a read of 2000 at 9000 finds start 8192 and count 1808, so 1000
  // bytes are available and returned.
  const uint64_t available = frame->start + frame->count > offset ? frame->start + frame->count - offset : 0;
  const unsigned long n = static_cast<unsigned long>(std::min<uint64_t>(count, available));
  if (n) std::memcpy(buffer, frame->bytes.get() + (offset - frame->start), n);
  return n;
}
