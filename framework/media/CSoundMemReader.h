#pragma once
// A reader over a sound in memory: a heap block, a memory handle, or a
// "WAVE" resource of the program's module.

#include <cstdint>
#include <optional>
#include <string>

#include "framework/core/XMemHandle.h"
#include "framework/media/CSoundReader.h"

class CSoundMemReader : public CSoundReader {
 public:
  // Owned data is a block from new uint8_t[].
  CSoundMemReader(const void* data, int32_t size, bool ownsData, void* client = nullptr);
  // Locks the handle for the reader's life and takes its size.
  CSoundMemReader(const XMemHandle& handle, bool ownsData, void* client = nullptr);
  // The module's "WAVE" resource of that name, not owned; with `stripHeader`
  // only its "data" chunk. CResourceException when it is missing or empty.
  CSoundMemReader(const std::string& resourceName, bool stripHeader, void* client = nullptr);
  // Owned data goes with the reader, whatever the use count.
  ~CSoundMemReader() override;

  bool IsValid() const override { return m_data != nullptr; }
  void FreeData() override;
  int32_t PlayOn(CSoundPlayTarget& device, int32_t channel, uint32_t flags) override {
    return device.OnPlayData(*this, channel, flags);
  }
  const void* GetData() const { return m_data; }
  int32_t GetSize() const { return m_size; }

 private:
  void Free();

  std::optional<XMemHandle> m_handle;
  const void* m_data = nullptr;
  int32_t m_size = 0;
};
