#pragma once
// The file under resource references and containers: read at offsets in the
// foreground and in the background. Every read is positioned, so reads of
// the main thread and of reading threads never disturb each other, and the
// file stays open until every background read of it has ended.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>

#include "framework/core/XFilePath.h"
#include "platform/HostFile.h"

struct ZReadsInFlight;

class ZResourceFile {
 public:
  // Called on the reading thread with the bytes read: fewer than asked when a
  // read failed.
  using Done = std::function<void(int32_t count)>;
  // Background reads move this many bytes at a time, yielding between chunks.
  static constexpr uint32_t kChunkSize = 0x4000;

  virtual ~ZResourceFile();

  virtual void Open() = 0;
  // Waits for the background reads, then closes; never throws.
  virtual void Close() noexcept = 0;
  virtual bool IsOpen() const = 0;
  // The length; of a closed file, from the file system (file not found, 2,
  // when it is missing).
  virtual uint32_t GetLength() = 0;
  // Reads up to n bytes at the offset of an open file and answers the count.
  virtual uint32_t ReadSome(uint32_t offset, void* buffer, uint32_t n) = 0;
  virtual const XString& GetPath() const = 0;

  // Exactly n bytes at the offset; a short read throws end of file (14).
  void ReadAt(uint32_t offset, void* buffer, uint32_t n);
  // Starts reading n bytes at the offset on a reading thread, which calls
  // `done` at the end. Without threads the read happens at once and `done`
  // runs before the call returns. Throws when nothing could be started, and
  // then `done` is never called.
  void ReadAtAsync(uint32_t offset, void* buffer, uint32_t n, Done done);

 protected:
  ZResourceFile();
  // Blocks until no background read of this file is running.
  void WaitForBackgroundReads() noexcept;

 private:
  // Shared with the reading threads, which outlive their last use of the file.
  std::shared_ptr<ZReadsInFlight> m_inFlight;
};

// A host file named by a program path.
class ZHostResourceFile : public ZResourceFile {
 public:
  explicit ZHostResourceFile(const XFilePath& path);
  ~ZHostResourceFile() override;

  void Open() override;
  void Close() noexcept override;
  bool IsOpen() const override { return m_file.IsOpen(); }
  uint32_t GetLength() override;
  uint32_t ReadSome(uint32_t offset, void* buffer, uint32_t n) override;
  const XString& GetPath() const override { return m_path; }

 private:
  XFilePath m_path;
  platform::HostFile m_file;
};

// Bytes in memory, for the fuzz harness and tests; "open" from the start.
class ZMemoryResourceFile : public ZResourceFile {
 public:
  ZMemoryResourceFile(const uint8_t* data, size_t size, const XString& name = "memory");
  ~ZMemoryResourceFile() override;

  void Open() override { m_open = true; }
  void Close() noexcept override;
  bool IsOpen() const override { return m_open; }
  uint32_t GetLength() override { return m_size; }
  uint32_t ReadSome(uint32_t offset, void* buffer, uint32_t n) override;
  const XString& GetPath() const override { return m_name; }

 private:
  const uint8_t* m_data;
  uint32_t m_size;
  XString m_name;
  // Background reads test it while the main thread reopens.
  std::atomic<bool> m_open{true};
};
