/*
 * Serves resources from a map of shared, constant byte blocks. Load hands out a ref that shares
 * the block, so adding over or removing an entry does not disturb refs already made. Fetcher and
 * refs also share one pointer cell, which the fetcher's destructor clears, so a ref that outlives
 * its fetcher gets null from GetFetcher.
 */
#include "content/kit/MemoryFetcher.h"

#include <algorithm>
#include <cstring>

#include "platform/Exceptions.h"

namespace kit {

MemoryFetcher::MemoryFetcher(bool bigEndian, uint32_t tag)
    : XResourceFetcher(tag ? tag : kDefaultTag),
      m_bigEndian(bigEndian),
      m_self(std::make_shared<MemoryFetcher*>(this)) {}

MemoryFetcher::~MemoryFetcher() {
  *m_self = nullptr;
}

void MemoryFetcher::Add(XResType type, XResId id, Bytes bytes) {
  m_resources[{type, id}] = std::make_shared<const Bytes>(std::move(bytes));
}

bool MemoryFetcher::Remove(XResType type, XResId id) {
  return m_resources.erase({type, id}) > 0;
}

// Throws for an unknown key, so GetSize, Read and Load do too. The reference points into the map:
// it must not be kept across a Remove of that entry.
const std::shared_ptr<const Bytes>& MemoryFetcher::Find(XResType type, XResId id) {
  const auto it = m_resources.find({type, id});
  if (it == m_resources.end()) throw CResourceException();
  return it->second;
}

bool MemoryFetcher::Has(XResType type, XResId id) {
  ++m_hasCalls;
  return m_resources.count({type, id}) > 0;
}

int32_t MemoryFetcher::GetSize(XResType type, XResId id) {
  return int32_t(Find(type, id)->size());
}

void MemoryFetcher::Read(XResType type, XResId id, void* buffer) {
  // The buffer must have room for GetSize bytes. An empty vector may have a null data pointer, so
  // memcpy is skipped for it.
  const Bytes& bytes = *Find(type, id);
  if (!bytes.empty()) std::memcpy(buffer, bytes.data(), bytes.size());
}

XResourceRef* MemoryFetcher::Load(XResType type, XResId id) {
  auto* ref = new MemoryResourceRef(Find(type, id), m_bigEndian, m_self);
  // Counted after the ref is made, so a load that throws is not counted.
  ++m_loads;
  return ref;
}

MemoryResourceRef::MemoryResourceRef(std::shared_ptr<const Bytes> bytes, bool bigEndian,
                                     std::shared_ptr<MemoryFetcher*> fetcher)
    : m_bytes(std::move(bytes)), m_bigEndian(bigEndian), m_fetcher(std::move(fetcher)) {
  // Taken from the member, since the parameter has been moved from by now.
  m_size = int32_t(m_bytes->size());
}

void MemoryResourceRef::Restore() {
  WaitForPendingLoad();
  XMemHandleResourceRef::Restore();
  // A block that is already there is kept, and nothing is copied again.
  if (HasBlock()) return;
  void* buffer = MakeBlock();
  if (!m_bytes->empty()) std::memcpy(buffer, m_bytes->data(), m_bytes->size());
}

bool MemoryResourceRef::LoadAsync(XPostedCallback* completion) {
  return LoadInBackground(completion, [this](void* buffer, LoadDone done) {
    if (!m_bytes->empty()) std::memcpy(buffer, m_bytes->data(), m_bytes->size());
    done(int32_t(m_bytes->size()));
  });
}

// Clamps the request to the resource: with 10 bytes, offset 8 and length 5 give 2 bytes. Negative
// values count as 0. A start at or past the end is tested before the subtraction, which would wrap
// otherwise, and the routine is then called with 0.
int32_t MemoryResourceRef::ReadPartialAsync(void* buffer, int32_t offset, int32_t length,
                                            XPartialReadProc routine, void* userData) {
  const size_t start = size_t(std::max(offset, 0));
  const size_t n =
      start >= m_bytes->size() ? 0 : std::min(size_t(std::max(length, 0)), m_bytes->size() - start);
  if (n > 0) std::memcpy(buffer, m_bytes->data() + start, n);
  if (routine) routine(buffer, int32_t(n), userData);
  return 0;
}

}  // namespace kit
