/*
 * Holds a dynamic library by name, opens it at construction or on demand, looks up its functions
 * and closes it on destruction.
 */
#include "framework/app/CDllWrapper.h"

#include "platform/Exceptions.h"
#include "platform/HostSystem.h"

CDllWrapper::CDllWrapper(const char* libraryName, bool loadNow)
    : m_name(libraryName ? std::string(libraryName).substr(0, kMaxName) : std::string()) {
  // A failed Load leaves m_module null, so the throw leaves no library open.
  if (loadNow && !Load()) throw CNotSupportedException();
}

CDllWrapper::~CDllWrapper() {
  Unload();
}

bool CDllWrapper::Load() {
  if (!m_module) m_module = platform::OpenLibrary(m_name.c_str());
  return m_module != nullptr;
}

// A library that was already open stays open; otherwise it is opened only as a trial and closed
// again.
bool CDllWrapper::IsAvailable() {
  if (m_module) return true;
  bool loaded = Load();
  Unload();
  return loaded;
}

void* CDllWrapper::GetProc(const char* name) const {
  return platform::FindSymbol(m_module, name);
}

void CDllWrapper::Unload() {
  platform::CloseLibrary(m_module);
  m_module = nullptr;
}

bool CTavolinUTDLL::IsUsable() {
  if (platform::CurrentHostSystem().GetPlatformId() != platform::kPlatformWin32s) return false;
  return IsAvailable() && IsLoaded();
}

uint32_t CTavolinUTDLL::GetWindowMem() const {
  using GetWindowMemFunction = uint32_t (*)();
  auto function = reinterpret_cast<GetWindowMemFunction>(GetProc("GetWindowMem"));
  // Answers 0 when the library does not have the function.
  return function ? function() : 0;
}
