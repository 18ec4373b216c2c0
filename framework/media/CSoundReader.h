#pragma once
// Readers carry a whole sound (a file, a "WAVE" resource of the module, or
// memory) and its owner to the sound device. The device raises the use
// count while it works on a reader; the release that brings the count to
// 0 deletes the reader, and with it the data it owns. Readers live on the
// heap. Main thread only.

#include <cstdint>
#include <string>

class CSoundFileReader;
class CSoundResReader;
class CSoundMemReader;

// What a reader plays through: the sound device's play operation for each
// kind of reader; each answers a device result code.
class CSoundPlayTarget {
 public:
  virtual ~CSoundPlayTarget() = default;
  virtual int32_t OnPlayFile(CSoundFileReader& reader, int32_t channel, uint32_t flags) = 0;
  virtual int32_t OnPlayResource(CSoundResReader& reader, int32_t channel, uint32_t flags) = 0;
  virtual int32_t OnPlayData(CSoundMemReader& reader, int32_t channel, uint32_t flags) = 0;
};

class CSoundReader {
 public:
  virtual ~CSoundReader() = default;
  CSoundReader(const CSoundReader&) = delete;
  CSoundReader& operator=(const CSoundReader&) = delete;

  virtual bool IsValid() const = 0;
  // Frees the data, only when the reader owns it and nobody uses it.
  virtual void FreeData() {}
  // Hands the reader to the device's operation for its kind.
  virtual int32_t PlayOn(CSoundPlayTarget& device, int32_t channel, uint32_t flags) = 0;

  void AddUse() { ++m_useCount; }
  // Lowers the use count and keeps the reader (the device still holds it).
  void LowerUse() { --m_useCount; }
  // Lowers the use count; when none is left, deletes the reader, clears
  // the caller's pointer and answers true.
  static bool ReleaseUse(CSoundReader*& reader);
  int32_t GetUseCount() const { return m_useCount; }

  bool OwnsData() const { return m_ownsData; }
  // The owner the queuing code attached (freed at the released event).
  void* GetClientData() const { return m_client; }
  void SetClientData(void* client) { m_client = client; }
  void* GetExtraData() const { return m_extra; }
  void SetExtraData(void* extra) { m_extra = extra; }

 protected:
  CSoundReader(bool ownsData, void* client) : m_ownsData(ownsData), m_client(client) {}
  bool MayFree() const { return m_ownsData && m_useCount <= 0; }

 private:
  int32_t m_useCount = 0;
  bool m_ownsData;
  void* m_client;
  void* m_extra = nullptr;
};

class CSoundFileReader : public CSoundReader {
 public:
  CSoundFileReader(std::string fileName, bool ownsData = true, void* client = nullptr)
      : CSoundReader(ownsData, client), m_fileName(std::move(fileName)) {}
  ~CSoundFileReader() override { m_fileName.clear(); }

  bool IsValid() const override { return !m_fileName.empty(); }
  void FreeData() override;
  int32_t PlayOn(CSoundPlayTarget& device, int32_t channel, uint32_t flags) override {
    return device.OnPlayFile(*this, channel, flags);
  }
  const std::string& GetFileName() const { return m_fileName; }

 private:
  std::string m_fileName;
};

class CSoundResReader : public CSoundReader {
 public:
  // Resource ids are below 0x10000.
  static constexpr uint32_t kMaxId = 0xFFFF;

  CSoundResReader(std::string name, bool ownsData = true, void* client = nullptr);
  CSoundResReader(uint32_t id, bool ownsData = true, void* client = nullptr);

  bool IsValid() const override { return !m_name.empty() || m_id != 0; }
  void FreeData() override;
  int32_t PlayOn(CSoundPlayTarget& device, int32_t channel, uint32_t flags) override {
    return device.OnPlayResource(*this, channel, flags);
  }
  void SetName(std::string name);
  // An id above kMaxId names no resource.
  void SetName(uint32_t id);
  const std::string& GetName() const { return m_name; }
  uint32_t GetId() const { return m_id; }

 private:
  std::string m_name;
  uint32_t m_id = 0;
};
