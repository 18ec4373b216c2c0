// Reads an input as a headless input script. A line it cannot read raises
// XParserException naming that line, and then nothing is queued; anything
// else must not happen. The steps are only queued, never played, so no
// capture writes a file.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz/FuzzRefusal.h"
#include "platform/Exceptions.h"
#include "platform/headless/HeadlessHost.h"
#include "platform/headless/HeadlessScript.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  platform::HeadlessHost host;
  try {
    platform::LoadHeadlessScript(host, text);
  } catch (const XParserException& e) {
    FuzzRefused();
    if (e.m_line < 1 || e.m_message.rfind("line " + std::to_string(e.m_line) + ": ", 0) != 0) std::abort();
    if (!host.ScriptDone()) std::abort();
  }
  return 0;
}
