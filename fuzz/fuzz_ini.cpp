// Loads an input as an INI file, reads every entry in every typed way,
// changes, deletes and adds entries as the input's bytes choose (also in
// sections named by values that look like headers), saves, and loads the
// result again. Nothing may crash, raise or fail to save, and the saved file
// must read back exactly as the document held it.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "framework/core/XIniDocument.h"
#include "framework/core/XIniTesting.h"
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
      doc.GetComment(section, key);
      doc.GetBinaryLength(section, key);
      doc.GetBinary(section, key, buffer, static_cast<int32_t>(i % 9), 1);
    }
  }
}

// Changes the document as the input's bytes choose.
void Edit(XIniDocument& doc, const uint8_t* data, size_t size) {
  std::vector<std::pair<XString, XString>> keys;
  std::vector<XString> sections;
  for (int32_t s = 0; s < doc.GetSectionCount(); ++s) {
    const XString section = doc.GetSectionName(s);
    sections.push_back(section);
    for (int32_t i = 0;; ++i) {
      const XString key = doc.GetKeyAt(section, i);
      if (key.length() == 0) break;
      keys.emplace_back(section, key);
      // A value that looks like a header names a section to add to.
      const XString value = doc.GetString(section, key, "");
      if (value.length() > 1 && value[0] == '[') sections.push_back(value.Mid(1, value.find(']') - 1));
    }
  }
  for (size_t i = 0; i < keys.size(); ++i) {
    const auto& [section, key] = keys[i];
    switch (size > 0 ? data[(i * 7 + 3) % size] % 4 : 0) {
      case 1:
        doc.SetLong(section, key, static_cast<int32_t>(i), "");
        break;
      case 2:
        doc.DeleteKey(section, key);
        break;
      case 3:
        doc.SetQuotedString(section, key, "a;b", "note");
        break;
      default:
        break;
    }
  }
  for (size_t i = 0; i < sections.size(); ++i)
    if (size == 0 || data[(i * 13 + 5) % size] % 2 == 0) doc.SetLong(sections[i], "Fuzz Added", 7, "");
  const unsigned char bytes[3] = {0x00, 0x7F, 0xFF};
  doc.SetBinary("Fuzz Section", "Bytes", bytes, 3, "", 1000);
  doc.SetQuotedString("Fuzz Section", "Text", "a;b", "");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  platform::TempFolder& folder = Folder();
  const std::string host = folder.HostPath() + "/Fuzz.ini";
  std::ofstream(host, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data), size);
  const XFilePath path((folder / "Fuzz.ini").c_str());

  XIniDocument doc(path, 1000);
  ReadAll(doc);
  Edit(doc, data, size);
  if (!doc.Save(1000)) std::abort();
  const XIniState saved = XIniStateOf(doc);

  XIniDocument again(path, 1000);
  ReadAll(again);
  if (XIniStateOf(again) != saved) std::abort();
  return 0;
}
