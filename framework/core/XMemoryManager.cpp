#include "framework/core/XMemoryManager.h"

#include <atomic>
#include <limits>

#include "framework/core/XClock.h"
#include "framework/core/XPurgeable.h"
#include "platform/Alloc.h"
#include "platform/Memory.h"
#include "platform/Threads.h"

namespace {

// Requests up to this size skip the memory query.
constexpr int64_t kValveThreshold = 0xFFFF;
// What the valve wants free beyond the request.
constexpr int64_t kValveReserve = 0x40000;

struct Manager {
  XPurgeable* head = nullptr;
  int32_t count = 0;
  size_t cushion = 0;
  bool purging = false;
  bool installed = false;
  platform::AllocFailureHandler previous = nullptr;
  // The installing thread; a failure on another thread does not purge.
  std::atomic<uint32_t> owner{0};
};

Manager& State() {
  static Manager manager;
  return manager;
}

bool MayPurge() {
  Manager& m = State();
  return m.installed && m.owner.load() == platform::CurrentThreadId();
}

// Clears the purging flag also when a Purge throws, so a failed purge does
// not turn purging off for good.
class PurgingScope {
 public:
  PurgingScope() { State().purging = true; }
  ~PurgingScope() { State().purging = false; }
  PurgingScope(const PurgingScope&) = delete;
  PurgingScope& operator=(const PurgingScope&) = delete;
};

size_t SaturatingAdd(size_t a, size_t b) {
  return a > std::numeric_limits<size_t>::max() - b ? std::numeric_limits<size_t>::max() : a + b;
}

// Whether `p` goes before the victim chosen so far: a higher level, or the
// same level used longer ago. Stamps are compared by their wrapping
// difference, so the order holds across the clock's wrap.
bool GoesBefore(const XPurgeable& p, const XPurgeable* victim) {
  if (!victim) return true;
  const int16_t level = p.GetPurgeLevel();
  if (level != victim->GetPurgeLevel()) return level > victim->GetPurgeLevel();
  return XElapsed(p.GetLastUse(), victim->GetLastUse()) < 0;
}

XPurgeable* ChooseVictim(int32_t mode) {
  XPurgeable* victim = nullptr;
  for (XPurgeable* p = ZPurgeList::Head(); p; p = ZPurgeList::Next(p)) {
    if (!GoesBefore(*p, victim) || !p->IsPurgeable() || !p->CanPurge(mode)) continue;
    victim = p;
  }
  return victim;
}

// Walks the purgeable objects of at least the level, adding their sizes
// until the sum reaches `stopAt`.
size_t SumPurgeable(int16_t minimumLevel, size_t stopAt) {
  if (!State().installed) return 0;
  size_t sum = 0;
  for (XPurgeable* p = ZPurgeList::Head(); p && sum < stopAt; p = ZPurgeList::Next(p)) {
    if (p->GetPurgeLevel() < minimumLevel || !p->IsPurgeable() || !p->CanPurge(0)) continue;
    int32_t size = p->GetPurgeSize();
    if (size > 0) sum = SaturatingAdd(sum, static_cast<size_t>(size));
  }
  return sum;
}

}  // namespace

void ZPurgeList::Add(XPurgeable* object) {
  Manager& m = State();
  if (object->m_listed) return;
  object->m_prevListed = nullptr;
  object->m_nextListed = m.head;
  if (m.head) m.head->m_prevListed = object;
  m.head = object;
  object->m_listed = true;
  ++m.count;
}

void ZPurgeList::Remove(XPurgeable* object) {
  Manager& m = State();
  if (!object->m_listed) return;
  if (object->m_prevListed)
    object->m_prevListed->m_nextListed = object->m_nextListed;
  else
    m.head = object->m_nextListed;
  if (object->m_nextListed) object->m_nextListed->m_prevListed = object->m_prevListed;
  object->m_prevListed = object->m_nextListed = nullptr;
  object->m_listed = false;
  --m.count;
}

XPurgeable* ZPurgeList::Head() {
  return State().head;
}

XPurgeable* ZPurgeList::Next(const XPurgeable* object) {
  return object->m_nextListed;
}

int32_t ZPurgeList::Count() {
  return State().count;
}

void ZPurgeList::RemoveAll() {
  while (XPurgeable* head = Head()) Remove(head);
}

void XInstallMemoryManager(size_t cushion) {
  Manager& m = State();
  m.purging = false;
  m.cushion = cushion;
  m.owner = platform::CurrentThreadId();
  // A second install keeps the first one's previous handler: taking
  // XNewHandler as its own predecessor would make it call itself forever.
  if (m.installed) return;
  m.previous = platform::SetAllocFailureHandler(XNewHandler);
  m.installed = true;
}

void XRemoveMemoryManager() {
  Manager& m = State();
  if (m.installed) platform::SetAllocFailureHandler(m.previous);
  m.previous = nullptr;
  ZPurgeList::RemoveAll();
  m.installed = false;
  m.owner = 0;
}

bool XMemoryManagerInstalled() {
  return State().installed;
}

size_t XPurgeOne(int32_t mode) {
  if (!MayPurge()) return 0;
  XPurgeable* victim = ChooseVictim(mode);
  if (!victim) return 0;
  int32_t size = victim->GetPurgeSize();
  victim->Purge();
  return size > 0 ? static_cast<size_t>(size) : 1;
}

size_t XPurgeMemory(size_t n) {
  Manager& m = State();
  if (!MayPurge() || m.purging) return 0;
  PurgingScope scope;
  const size_t wanted = SaturatingAdd(n, m.cushion);
  size_t total = 0;
  while (total < wanted) {
    size_t freed = XPurgeOne(0);
    if (freed == 0) break;
    total = SaturatingAdd(total, freed);
  }
  return total;
}

void XPurgeAll() {
  while (XPurgeOne(0) > 0) {
  }
}

size_t XPurgeableBytes(int16_t minimumLevel) {
  return SumPurgeable(minimumLevel, std::numeric_limits<size_t>::max());
}

bool XCanPurge(size_t n, int16_t minimumLevel) {
  return SumPurgeable(minimumLevel, n) >= n;
}

int XNewHandler(size_t n) {
  if (XPurgeMemory(n) > 0) return 1;
  platform::AllocFailureHandler previous = State().previous;
  return previous ? previous(n) : 0;
}

int64_t PreAllocationValve(int64_t n) {
  if (n <= kValveThreshold) return -1;
  const int64_t wanted = n + kValveReserve;
  const uint64_t reported = platform::AvailableMemory();
  if (reported >= static_cast<uint64_t>(wanted)) return -1;
  const int64_t available = static_cast<int64_t>(reported);
  const size_t freed = XPurgeMemory(static_cast<size_t>(wanted - available));
  return available + static_cast<int64_t>(freed);
}
