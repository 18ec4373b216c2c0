/*
 * Counts readers out of use and empties file and resource readers whose data may be freed.
 */
#include "framework/media/CSoundReader.h"

bool CSoundReader::ReleaseUse(CSoundReader*& reader) {
  if (!reader) return false;
  // A count of 0 drops to -1 and deletes too, so a reader that never had AddUse goes at its first
  // release.
  if (--reader->m_useCount > 0) return false;
  delete reader;
  reader = nullptr;
  return true;
}

void CSoundFileReader::FreeData() {
  if (MayFree()) m_fileName.clear();
}

CSoundResReader::CSoundResReader(std::string name, bool ownsData, void* client)
    : CSoundReader(ownsData, client) {
  SetName(std::move(name));
}

CSoundResReader::CSoundResReader(uint32_t id, bool ownsData, void* client) : CSoundReader(ownsData, client) {
  SetName(id);
}

void CSoundResReader::FreeData() {
  if (!MayFree()) return;
  m_name.clear();
  m_id = 0;
}

void CSoundResReader::SetName(std::string name) {
  m_name = std::move(name);
  m_id = 0;
}

void CSoundResReader::SetName(uint32_t id) {
  // Clearing the name keeps name and id exclusive.
  m_name.clear();
  m_id = id <= kMaxId ? id : 0;
}
