#pragma once
// The memory manager: it discards purgeable data when an allocation fails
// or is about to, then lets the allocation try again. Victims are taken
// from the purge list: the highest level first, within a level the least
// recently used, and on a full tie the more recently listed.

#include <cstddef>
#include <cstdint>

class XPurgeable;

// The process-wide purge list, newest entry at the head. Objects join and
// leave it themselves (XPurgeable); it is used from the main thread.
class ZPurgeList {
 public:
  static void Add(XPurgeable* object);
  static void Remove(XPurgeable* object);
  static XPurgeable* Head();
  static XPurgeable* Next(const XPurgeable* object);
  static int32_t Count();
  // Takes every entry off (their listed flags cleared).
  static void RemoveAll();
};

// Installs the manager: the cushion is purged beyond each request, and
// XNewHandler becomes the allocation-failure handler. Purging then happens
// only on the installing thread: purgeable data belongs to it.
void XInstallMemoryManager(size_t cushion);
// Puts the previous handler back and empties the purge list.
void XRemoveMemoryManager();
bool XMemoryManagerInstalled();

// Purges one victim; answers the bytes freed (at least 1), or 0 when there
// was no victim.
size_t XPurgeOne(int32_t mode);
// Purges until n + cushion bytes are freed or nothing is left; answers the
// bytes freed, 0 at once while a purge is already running.
size_t XPurgeMemory(size_t n);
void XPurgeAll();
// The purge size of every purgeable listed object of at least that level.
size_t XPurgeableBytes(int16_t minimumLevel);
// Whether purging objects of at least that level could free n bytes.
bool XCanPurge(size_t n, int16_t minimumLevel);

// The allocation-failure handler: non-zero when purging freed something, so
// the allocation is tried again; else the previous handler's answer, or 0.
int XNewHandler(size_t n);

// Called before large allocations: for n above 0xFFFF it wants n + 0x40000
// bytes available and purges the shortfall. Answers -1 when enough was
// available, else the available bytes plus those freed. Callers go on with
// the allocation whatever it answers.
int64_t PreAllocationValve(int64_t n);
