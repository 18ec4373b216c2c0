/*
 * Keeps a plain pointer and size over sound bytes, whichever constructor supplied them. Free is
 * the one place that lets go of owned bytes, reached from the destructor when the data is owned
 * and from FreeData when no use is left either. An engaged m_handle decides how: unlock and drop
 * the handle, else delete[] the block.
 */
#include "framework/media/CSoundMemReader.h"

#include "framework/media/CWaveHeader.h"
#include "platform/Exceptions.h"

CSoundMemReader::CSoundMemReader(const void* data, int32_t size, bool ownsData, void* client)
    : CSoundReader(ownsData, client), m_data(data), m_size(data ? size : 0) {}

CSoundMemReader::CSoundMemReader(const XMemHandle& handle, bool ownsData, void* client)
    : CSoundReader(ownsData, client), m_handle(handle) {
  m_handle->Lock();
  m_data = m_handle->GetData();
  m_size = m_data ? m_handle->GetSize() : 0;
}

CSoundMemReader::CSoundMemReader(const std::string& resourceName, bool stripHeader, void* client)
    : CSoundReader(false, client) {
  const std::optional<XModuleWave> wave = XFindModuleWave(resourceName);
  if (!wave || !wave->data || wave->size <= 0)
    throw CResourceException("the module's wave is missing or empty");
  m_data = wave->data;
  m_size = wave->size;
  if (stripHeader) {
    const void* data = nullptr;
    int32_t size = 0;
    if (FindWaveData(wave->data, wave->size, data, size) == 0) {
      m_data = data;
      m_size = size;
    }
  }
}

CSoundMemReader::~CSoundMemReader() {
  if (OwnsData()) Free();
  // Free has already unlocked and reset an owned handle, so this runs only for a borrowed one.
  if (m_handle) m_handle->Unlock();
}

void CSoundMemReader::FreeData() {
  if (MayFree()) Free();
}

void CSoundMemReader::Free() {
  if (m_handle) {
    m_handle->Unlock();
    m_handle.reset();
  } else {
    delete[] static_cast<const uint8_t*>(m_data);
  }
  m_data = nullptr;
  m_size = 0;
}
