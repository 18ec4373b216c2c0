#pragma once
// The RIFF WAVE headers of sounds: the "fmt " chunk read into a caller's
// format record, and the "data" chunk located in memory. The sources are a
// "WAVE" resource of the program's module, a file, or memory. Results are 0
// or the first multimedia file error (platform/RiffWave.h); nothing throws,
// and nothing reads outside the image: a "fmt " chunk shorter than the 16
// bytes of a format, or cut short by the image, is an error.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

// A file name for the file form (Windows-style program path).
struct XWaveFileName {
  std::string path;
};

// Reads the "fmt " chunk into `buffer`: min(chunk size, capacity) bytes, the
// rest of the capacity zeroed (a capacity below 16 takes the first bytes
// only). A failure leaves the buffer as it was. A
// missing or unloadable "WAVE" resource gives 1.
int32_t ReadWaveFormat(void* buffer, int32_t capacity, uint32_t resourceId);
int32_t ReadWaveFormat(void* buffer, int32_t capacity, const char* resourceName);
int32_t ReadWaveFormat(void* buffer, int32_t capacity, const XWaveFileName& file);
int32_t ReadWaveFormat(void* buffer, int32_t capacity, const void* memory, int32_t size);

// The out values start as the whole memory; on success they are the "data"
// chunk's contents (no further than the memory reaches).
int32_t FindWaveData(const void* memory, int32_t size, const void*& data, int32_t& dataSize);

// The program module's "WAVE" resources, by name ("#7" for the numeric id
// 7). A program on this platform carries none, so every lookup misses
// unless a lookup is installed (tests).
struct XModuleWave {
  const void* data = nullptr;
  int32_t size = 0;
};
using XModuleWaveLookup = std::function<std::optional<XModuleWave>(const std::string& name)>;
void XSetModuleWaveLookup(XModuleWaveLookup lookup);
std::optional<XModuleWave> XFindModuleWave(const std::string& name);
std::string XModuleWaveName(uint32_t id);
