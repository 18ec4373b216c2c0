// The preference store over a hostile "Prefs.ini": every key the program
// uses is read in every typed way, the values start-up writes back are
// written, handles and side files are read under hostile sizes and names,
// and the store is saved and opened again. Nothing may crash or raise; the
// written values must read back; no file may appear outside the folder.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "framework/core/XLockable.h"
#include "framework/core/XPrefs.h"
#include "platform/TempFolder.h"

namespace {

// The sections and keys of the program (string-table ids).
constexpr uint32_t kSpecial = 30013;
constexpr uint32_t kVersion = 1040;
constexpr uint32_t kGeneral = 30015;
constexpr uint32_t kGeneralToo = 30002;
constexpr uint32_t kSections[] = {kSpecial, kVersion, kGeneral, kGeneralToo};
constexpr uint32_t kKeys[] = {1035,  1037,  1041, 1034, 1084,  1033, 1039, 30019, 31015,
                              31016, 30022, 1036, 1038, 30016, 5001, 1028, 30018, 30014};

struct Color {
  Color(uint8_t r, uint8_t g, uint8_t b) : red(r), green(g), blue(b) {}
  uint8_t GetRed() const { return red; }
  uint8_t GetGreen() const { return green; }
  uint8_t GetBlue() const { return blue; }
  uint8_t red, green, blue;
};

platform::TempFolder& Folder() {
  static platform::TempFolder folder;
  return folder;
}

void ReadEverything(XPrefs& prefs) {
  for (const uint32_t section : kSections) {
    for (const uint32_t key : kKeys) {
      prefs.GetBool(section, key, true);
      prefs.GetUChar(section, key, 1, 0, 200);
      prefs.GetChar(section, key, -1);
      prefs.GetShort(section, key, 5, -5, 5);
      prefs.GetUShort(section, key, 7);
      prefs.GetInt(section, key, -1, -1, 100);
      prefs.GetULong(section, key, 9);
      prefs.GetCharText(section, key, '?');
      prefs.GetString(section, key, "default");
      prefs.GetPoint(section, key, XPoint(1, 2));
      prefs.GetSize(section, key, XSize(3, 4));
      prefs.GetRect(section, key, XRect(1, 2, 3, 4));
      prefs.GetColor(section, key, Color(1, 2, 3));
      unsigned char buffer[300];
      prefs.GetBinary(section, key, buffer, static_cast<int32_t>(key % 300));
      XMemHandle handle = prefs.GetHandle(section, key);
      if (handle.GetSize() > 0) XLockGuard lock(handle);
    }
    prefs.GetString(section, XString("Gamma Correction"), "1.4");
  }
}

[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "fuzz_prefs: %s\n", what);
  std::abort();
}

bool OnlyInsideFolder(const std::filesystem::path& folder) {
  // Every file the store made stands in the folder itself.
  std::error_code ec;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder, ec))
    if (entry.path().parent_path() != folder) return false;
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  platform::TempFolder& folder = Folder();
  const std::filesystem::path host = folder.HostPath();
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(host, ec))
    std::filesystem::remove_all(entry, ec);
  std::ofstream(host / "Prefs.ini", std::ios::binary).write(reinterpret_cast<const char*>(data), size);
  const XFilePath path((folder / "Prefs.ini").c_str());

  {
    XPrefs prefs(path);
    ReadEverything(prefs);
    // What start-up writes back, and a block big enough for a side file.
    prefs.SetInt(kSpecial, 31015, prefs.GetInt(kSpecial, 31015, 12582912));
    prefs.SetInt(kSpecial, 30022, 50);
    prefs.SetBool(kGeneral, 30014, false);
    prefs.SetString(kGeneral, 30016, "Guest");
    XMemHandle handle(400);
    {
      XLockGuard lock(handle);
      auto* bytes = static_cast<unsigned char*>(handle.GetData());
      for (int i = 0; i < 400; ++i) bytes[i] = static_cast<unsigned char>(i);
    }
    prefs.SetHandle(kSpecial, 1035, handle);
    if (!prefs.Save()) Fail("the save failed");
  }

  // Checked before the typed reads: an integer read of a text that is no
  // number puts the default in its place, in memory.
  XPrefs again(path);
  if (again.GetInt(kSpecial, 30022, -1) != 50) Fail("the idle interval did not read back");
  if (again.GetBool(kGeneral, 30014, true)) Fail("Hollin did not read back");
  if (again.GetString(kGeneralToo, 30016, "") != "Guest") Fail("the current user did not read back");
  if (again.GetHandle(kSpecial, 1035).GetSize() != 400) Fail("the handle did not read back");
  if (!OnlyInsideFolder(host)) Fail("a file was made outside the folder");
  ReadEverything(again);
  return 0;
}
