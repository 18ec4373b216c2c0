// Loads an input as an INI file, reads every entry in every typed way, makes
// a change, a deletion and a new section, saves, and loads the result again.
// Nothing may crash, raise or fail to save, whatever the text.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "framework/core/XIniDocument.h"
#include "platform/TempFolder.h"

namespace {

platform::TempFolder& Folder() {
  static platform::TempFolder folder;
  return folder;
}

void ReadAll(XIniDocument& doc) {
  unsigned char buffer[8];
  for (int32_t s = 0; s < doc.GetSectionCount(); ++s) {
    const XString section = doc.GetSectionName(s);
    for (int32_t i = 0;; ++i) {
      const XString key = doc.GetKeyAt(section, i);
      if (key.length() == 0) break;
      doc.GetValueAt(section, i);
      doc.GetQuotedString(section, key, "");
      doc.GetLong(section, key, -1);
      doc.GetComment(section, key);
      doc.GetBinaryLength(section, key);
      doc.GetBinary(section, key, buffer, static_cast<int32_t>(i % 9), 1);
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  platform::TempFolder& folder = Folder();
  const std::string host = folder.HostPath() + "/Fuzz.ini";
  std::ofstream(host, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data), size);
  const XFilePath path((folder / "Fuzz.ini").c_str());

  XIniDocument doc(path, 1000);
  ReadAll(doc);
  if (doc.GetSectionCount() > 0) {
    const XString section = doc.GetSectionName(0);
    const XString first = doc.GetKeyAt(section, 0);
    const XString second = doc.GetKeyAt(section, 1);
    if (first.length() > 0) doc.SetLong(section, first, 12345, "changed");
    if (second.length() > 0) doc.DeleteKey(section, second);
  }
  const unsigned char bytes[3] = {0x00, 0x7F, 0xFF};
  doc.SetBinary("Fuzz Section", "Bytes", bytes, 3, "", 1000);
  doc.SetQuotedString("Fuzz Section", "Text", "a;b", "");
  if (!doc.Save(1000)) std::abort();

  XIniDocument again(path, 1000);
  ReadAll(again);
  return 0;
}
