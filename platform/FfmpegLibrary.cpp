/*
 * Maps the FFmpeg libraries for the first lease, binds their functions by name and unmaps them
 * after the last lease. One mutex guards the count, the handles and the table. g_current is set
 * only once every library and function has been found, so leases and Ffmpeg() hand out a complete
 * table or null.
 */
#include "platform/FfmpegLibrary.h"

#include <dlfcn.h>

#include <mutex>
#include <string>

#include "platform/Library.h"
#include "platform/MovieWindow.h"

namespace platform {
namespace {

#define BRISKO_STRINGIFY_(x) #x
// The extra step expands the argument first; without it the soname would end in the macro's name
// instead of its number.
#define BRISKO_STRINGIFY(x) BRISKO_STRINGIFY_(x)

// The sonames the headers were made for: a library of another major
// version has another binary interface.
enum Which { avutil, swscale, avcodec, avformat, kLibraries };
constexpr const char* kNames[kLibraries] = {
    "libavutil.so." BRISKO_STRINGIFY(LIBAVUTIL_VERSION_MAJOR),
    "libswscale.so." BRISKO_STRINGIFY(LIBSWSCALE_VERSION_MAJOR),
    "libavcodec.so." BRISKO_STRINGIFY(LIBAVCODEC_VERSION_MAJOR),
    "libavformat.so." BRISKO_STRINGIFY(LIBAVFORMAT_VERSION_MAJOR),
};

// Libraries FFmpeg brings that cannot be unmapped safely: what their
// constructors allocate (and the exit handlers some register) would be
// lost each time. Once mapped they stay.
constexpr const char* kKeptMapped[] = {"libgomp.so.1", "libgcrypt.so.20", "libgpg-error.so.0",
                                       "libpixman-1.so.0"};

void KeepUnsafeLibrariesMapped() {
  // RTLD_NOLOAD finds only what is mapped already and RTLD_NODELETE makes it stay, so dlclose
  // merely returns the reference taken here.
  for (const char* name : kKeptMapped)
    if (void* handle = dlopen(name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE)) dlclose(handle);
}

// MapAll and UnmapAll expect the caller to hold this.
std::mutex g_mutex;
int g_leases = 0;
LibraryHandle g_handles[kLibraries] = {};
FfmpegApi g_api;
const FfmpegApi* g_current = nullptr;

void UnmapAll() {
  g_api = FfmpegApi{};
  g_current = nullptr;
  // Reverse of the mapping order, so a library goes before those it depends on.
  for (int i = kLibraries - 1; i >= 0; --i) {
    CloseLibrary(g_handles[i]);
    g_handles[i] = nullptr;
  }
}

bool MapAll() {
  for (int i = 0; i < kLibraries; ++i)
    if (!(g_handles[i] = OpenLibrary(kNames[i]))) return false;
  KeepUnsafeLibrariesMapped();
  bool complete = true;
#define BRISKO_FFMPEG_BIND(library, name)                                                  \
  g_api.name = reinterpret_cast<decltype(&::name)>(FindSymbol(g_handles[library], #name)); \
  complete = complete && g_api.name;
  BRISKO_FFMPEG_FUNCTIONS(BRISKO_FFMPEG_BIND)
#undef BRISKO_FFMPEG_BIND
  if (!complete) return false;
  g_api.av_log_set_level(AV_LOG_QUIET);
  g_current = &g_api;
  return true;
}

}  // namespace

FfmpegLease::FfmpegLease() {
  std::lock_guard<std::mutex> lock(g_mutex);
  // A failure leaves the count at 0, so the next lease tries again.
  if (g_leases == 0 && !MapAll()) UnmapAll();
  m_api = g_current;
  if (m_api) ++g_leases;
}

FfmpegLease::~FfmpegLease() {
  // An empty lease was never counted and must not lower the count.
  if (!m_api) return;
  std::lock_guard<std::mutex> lock(g_mutex);
  if (--g_leases == 0) UnmapAll();
}

// Takes the mutex itself, so code holding g_mutex must not call it.
const FfmpegApi* Ffmpeg() {
  std::lock_guard<std::mutex> lock(g_mutex);
  return g_current;
}

bool IsMovieLibraryMapped() {
  std::lock_guard<std::mutex> lock(g_mutex);
  // avutil is mapped first and unmapped last, so its handle speaks for all.
  return g_handles[avutil] != nullptr;
}

}  // namespace platform
