#pragma once
// A library the program loads only when it needs it, by name. Its absence
// turns the feature off; only a wrapper asked to load at once throws.

#include <cstdint>
#include <string>

#include "platform/Library.h"

class CDllWrapper {
 public:
  // With loadNow, a library that cannot be loaded throws CNotSupportedException.
  explicit CDllWrapper(const char* libraryName, bool loadNow = false);
  virtual ~CDllWrapper();
  CDllWrapper(const CDllWrapper&) = delete;
  CDllWrapper& operator=(const CDllWrapper&) = delete;

  // Loads the library when not loaded; whether it is loaded.
  bool Load();
  // Loaded, or can be: a library that was not loaded is loaded and freed again.
  bool IsAvailable();
  bool IsLoaded() const { return m_module != nullptr; }
  // The address of an export, or null.
  void* GetProc(const char* name) const;
  void Unload();
  const std::string& GetName() const { return m_name; }

  static constexpr size_t kMaxName = 260;

 private:
  std::string m_name;
  platform::LibraryHandle m_module = nullptr;
};

// The maker's utility library; only used for memory figures under Win32s.
class CTavolinUTDLL : public CDllWrapper {
 public:
  explicit CTavolinUTDLL(bool loadNow = false) : CDllWrapper("TQTUT32", loadNow) {}
  // Only under Win32s, when the library is there and loaded.
  bool IsUsable();
  // The available memory in bytes, or 0 without the export.
  uint32_t GetWindowMem() const;
};
