/*
 * Locates the "fmt " and "data" chunks of a RIFF WAVE image and hands out their contents. The two
 * resource forms look their bytes up by name and go on to the memory form. The memory and file
 * forms each find the chunk with FindWaveChunk, then pass it with a read callback to TakeFormat,
 * which holds the length checks and the copy for both. The installed lookup is state shared by the
 * whole program.
 */
#include "framework/media/CWaveHeader.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/Exceptions.h"
#include "platform/HostFile.h"
#include "platform/RiffWave.h"

namespace {

// Built on first use and empty until one is installed; XFindModuleWave takes empty as a miss.
XModuleWaveLookup& Lookup() {
  static XModuleWaveLookup lookup;
  return lookup;
}

constexpr int32_t kResourceMissing = 1;

// Copies a found "fmt " chunk into the caller's record.
int32_t TakeFormat(void* buffer, int32_t capacity, const platform::RiffChunk& chunk,
                   const std::function<bool(uint8_t*, size_t)>& read) {
  // The size of a cut chunk counts only the bytes present, so a 40-byte format cut to 20 would
  // pass the size test alone; the flag catches it.
  if (chunk.truncated || chunk.size < platform::kWaveFormatMinChunk) return platform::kMmioErrCannotRead;
  // A record smaller than a format takes what fits, like any other.
  if (capacity < 0 || (!buffer && capacity > 0)) return platform::kMmioErrCannotRead;
  const size_t n = std::min(chunk.size, static_cast<size_t>(capacity));
  // Staged in a zeroed copy: the tail needs no separate fill, and a failed read leaves the
  // caller's buffer untouched.
  std::vector<uint8_t> bytes(static_cast<size_t>(capacity), 0);
  if (n > 0 && !read(bytes.data(), n)) return platform::kMmioErrCannotRead;
  // A capacity of 0 may come with a null buffer, which memcpy must not be given even for no bytes.
  if (!bytes.empty()) std::memcpy(buffer, bytes.data(), bytes.size());
  return 0;
}

int32_t ReadModuleWaveFormat(void* buffer, int32_t capacity, const std::string& name) {
  const std::optional<XModuleWave> wave = XFindModuleWave(name);
  if (!wave || !wave->data || wave->size <= 0) return kResourceMissing;
  return ReadWaveFormat(buffer, capacity, wave->data, wave->size);
}

}  // namespace

int32_t ReadWaveFormat(void* buffer, int32_t capacity, uint32_t resourceId) {
  return ReadModuleWaveFormat(buffer, capacity, XModuleWaveName(resourceId));
}

int32_t ReadWaveFormat(void* buffer, int32_t capacity, const char* resourceName) {
  return ReadModuleWaveFormat(buffer, capacity, resourceName ? resourceName : "");
}

int32_t ReadWaveFormat(void* buffer, int32_t capacity, const void* memory, int32_t size) {
  // A negative size has to stop here, as the cast to size_t below would make it huge.
  if (!memory || size < 0) return platform::kMmioErrCannotOpen;
  const uint8_t* image = static_cast<const uint8_t*>(memory);
  platform::RiffChunk chunk;
  if (const int32_t error = platform::FindWaveChunk(image, static_cast<size_t>(size), "fmt ", chunk))
    return error;
  return TakeFormat(buffer, capacity, chunk, [&](uint8_t* out, size_t n) {
    std::memcpy(out, image + chunk.offset, n);
    return true;
  });
}

int32_t ReadWaveFormat(void* buffer, int32_t capacity, const XWaveFileName& file) {
  platform::HostFile host;
  try {
    host.Open(file.path, platform::HostFile::Access::read, platform::HostFile::Share::denyWrite, false);
  } catch (const CFileException& e) {
    return e.m_cause == CFileException::fileNotFound ? platform::kMmioErrFileNotFound
                                                     : platform::kMmioErrCannotOpen;
  }
  // The file closes with `host` on every path.
  try {
    const platform::RiffReader read = [&](uint64_t offset, uint8_t* out, size_t n) {
      // A short read counts as a failure, so half-filled bytes are not taken for a header.
      return host.ReadAt(offset, out, n) == n;
    };
    platform::RiffChunk chunk;
    if (const int32_t error = platform::FindWaveChunk(read, host.GetLength(), "fmt ", chunk)) return error;
    return TakeFormat(buffer, capacity, chunk,
                      [&](uint8_t* out, size_t n) { return read(chunk.offset, out, n); });
  } catch (const CFileException&) {
    return platform::kMmioErrCannotRead;
  }
}

int32_t FindWaveData(const void* memory, int32_t size, const void*& data, int32_t& dataSize) {
  // Set before any check, so every error return leaves the caller with the whole memory.
  data = memory;
  dataSize = size;
  if (!memory || size < 0) return platform::kMmioErrCannotOpen;
  platform::RiffChunk chunk;
  const uint8_t* image = static_cast<const uint8_t*>(memory);
  if (const int32_t error = platform::FindWaveChunk(image, static_cast<size_t>(size), "data", chunk))
    return error;
  // Unlike a format, a cut chunk is accepted: the first bytes of a long sound are enough to learn
  // where its samples begin.
  data = image + chunk.offset;
  dataSize = static_cast<int32_t>(chunk.size);
  return 0;
}

void XSetModuleWaveLookup(XModuleWaveLookup lookup) {
  Lookup() = std::move(lookup);
}

std::optional<XModuleWave> XFindModuleWave(const std::string& name) {
  // Calling an empty std::function would throw.
  if (!Lookup()) return std::nullopt;
  return Lookup()(name);
}

std::string XModuleWaveName(uint32_t id) {
  return "#" + std::to_string(id);
}
