/*
 * Serves bitmap bytes by number from one container, through a counted fetcher that is null while
 * nothing is open. Open lets go of the earlier container before trying the new one, so a failed
 * Open leaves none. Find turns read errors into false, and Close may be called repeatedly.
 */
#include "framework/windows/CWProgramResources.h"

#include "framework/core/XVrkFetcher.h"
#include "platform/Exceptions.h"
#include "platform/Trace.h"

CWProgramResources::~CWProgramResources() {
  Close();
}

bool CWProgramResources::Open(const XFilePath& container) {
  Close();
  try {
    m_fetcher = XVrkFetcher::Create(container);
  } catch (const CException& e) {
    // Unreadable data says so whatever the trace setting.
    XReportFailure("the program's resources in %s cannot be read (%s).", container.c_str(), e.what());
    return false;
  }
  return true;
}

void CWProgramResources::Close() {
  if (!m_fetcher) return;
  m_fetcher->RemoveReference();
  m_fetcher = nullptr;
}

bool CWProgramResources::Find(int32_t id, const XString& name, std::vector<uint8_t>& bytes) {
  if (!m_fetcher || name.length() != 0) return false;
  try {
    if (!m_fetcher->Has(kBitmapType, id)) return false;
    const int32_t size = m_fetcher->GetSize(kBitmapType, id);
    if (size < 0) return false;
    bytes.resize(static_cast<size_t>(size));
    // A bitmap of size 0 counts as found and gives an empty vector.
    if (size > 0) m_fetcher->Read(kBitmapType, id, bytes.data());
  } catch (const CException& e) {
    XTrace("XWarning", "The program's bitmap %d cannot be read (%s).\n", id, e.what());
    // Drops whatever a failed read left half filled.
    bytes.clear();
    return false;
  }
  return true;
}
