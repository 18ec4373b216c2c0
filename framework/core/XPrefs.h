#pragma once
// Typed preferences over an INI document. A setting is named by two
// string-table ids, its section and its key, whose texts are the names in
// the file. A missing key, or a text that does not read as the type, gives
// the caller's default. A store without a document is empty: its reads give
// their defaults and its writes do nothing.
//
// Two stores are shared: the application's "Prefs.ini" in the application
// folder, and the signed-in user's "Kid Prefs.ini" in that user's folder.
// A changed store is saved when it is deleted, at the latest at exit.
//
// Writes keep the comment that stands on the key's line in the file.

#include <cstdint>
#include <limits>
#include <memory>

#include "framework/core/XDirPath.h"
#include "framework/core/XFilePath.h"
#include "framework/core/XGeometry.h"
#include "framework/core/XIniDocument.h"
#include "framework/core/XMemHandle.h"

class XPrefs {
 public:
  // The empty store.
  XPrefs();
  // A store on the file (open budget XIniDocument::kDefaultBudget). A file
  // too large or not readable is moved aside with a message, and the store
  // starts empty.
  explicit XPrefs(const XFilePath& path);
  // Deletes the document, which saves its changes.
  ~XPrefs();
  XPrefs(const XPrefs&) = delete;
  XPrefs& operator=(const XPrefs&) = delete;

  // The application store, made on first use on "Prefs.ini" in the
  // application folder; the empty store when that fails.
  static XPrefs& GetAppPrefs();
  // The signed-in user's store (see XCurrentUserSource). Opened again when
  // another user has signed in since the last call, after the previous
  // user's store has been saved; the empty store when nobody is signed in or
  // the file cannot be opened. A reference holds until the user changes.
  static XPrefs& GetKidPrefs();
  // A store on "Kid Prefs.ini" in the folder of a user who need not be the
  // signed-in one.
  static std::unique_ptr<XPrefs> CreateKidPrefs(const XDirPath& folder);
  // Deletes both shared stores, saving their changes; the next call makes
  // them again. For the application's close; it also runs at exit.
  static void DeleteSingletons();
  // Tells the user that a store's file was moved aside (the program shows
  // a message box); by default the line on standard error is all.
  using Notice = void (*)(const XString& text);
  static void SetNotice(Notice notice);

  bool IsEmpty() const { return !m_document; }
  XIniDocument* GetDocument() const { return m_document.get(); }
  // Saves now; false (changes kept) when the file could not be written.
  bool Save();

  bool GetBool(uint32_t section, uint32_t key, bool def);
  // Read as a signed 32-bit number, cut to the type's width, then clamped
  // to minimum..maximum (a minimum above the maximum gives the maximum).
  uint8_t GetUChar(uint32_t section, uint32_t key, uint8_t def, uint8_t minimum = 0, uint8_t maximum = 255);
  int8_t GetChar(uint32_t section, uint32_t key, int8_t def, int8_t minimum = -128, int8_t maximum = 127);
  int16_t GetShort(uint32_t section, uint32_t key, int16_t def, int16_t minimum = -32768,
                   int16_t maximum = 32767);
  uint16_t GetUShort(uint32_t section, uint32_t key, uint16_t def, uint16_t minimum = 0,
                     uint16_t maximum = 65535);
  int32_t GetInt(uint32_t section, uint32_t key, int32_t def,
                 int32_t minimum = std::numeric_limits<int32_t>::min(),
                 int32_t maximum = std::numeric_limits<int32_t>::max());
  uint32_t GetULong(uint32_t section, uint32_t key, uint32_t def, uint32_t minimum = 0,
                    uint32_t maximum = std::numeric_limits<uint32_t>::max());
  // A text of exactly one byte, clamped as a signed 8-bit value.
  char GetCharText(uint32_t section, uint32_t key, char def, char minimum = -128, char maximum = 127);
  // The text between the quotes; a text without them as it stands.
  XString GetString(uint32_t section, uint32_t key, const XString& def);
  XString GetString(uint32_t section, const XString& key, const XString& def);
  // Comma- or blank-separated numbers; fields that do not read keep the
  // default's values.
  XPoint GetPoint(uint32_t section, uint32_t key, const XPoint& def);
  XSize GetSize(uint32_t section, uint32_t key, const XSize& def);
  XRect GetRect(uint32_t section, uint32_t key, const XRect& def);
  // Red, green and blue; for a colour type with GetRed, GetGreen, GetBlue
  // and a (red, green, blue) constructor.
  template <class Color>
  Color GetColor(uint32_t section, uint32_t key, const Color& def);
  // True when exactly `length` bytes were read.
  bool GetBinary(uint32_t section, uint32_t key, void* buffer, int32_t length);
  // The bytes under the key, their count under the key's text + " Size";
  // an empty handle when there are none.
  XMemHandle GetHandle(uint32_t section, uint32_t key);

  void SetBool(uint32_t section, uint32_t key, bool value);
  void SetUChar(uint32_t section, uint32_t key, uint8_t value);
  void SetChar(uint32_t section, uint32_t key, int8_t value);
  void SetShort(uint32_t section, uint32_t key, int16_t value);
  void SetUShort(uint32_t section, uint32_t key, uint16_t value);
  void SetInt(uint32_t section, uint32_t key, int32_t value);
  // Values above 2147483647 are written as negative numbers.
  void SetULong(uint32_t section, uint32_t key, uint32_t value);
  void SetCharText(uint32_t section, uint32_t key, char value);
  void SetString(uint32_t section, uint32_t key, const XString& text);
  void SetString(uint32_t section, const XString& key, const XString& text);
  void SetPoint(uint32_t section, uint32_t key, const XPoint& value);
  void SetSize(uint32_t section, uint32_t key, const XSize& value);
  void SetRect(uint32_t section, uint32_t key, const XRect& value);
  template <class Color>
  void SetColor(uint32_t section, uint32_t key, const Color& value);
  void SetBinary(uint32_t section, uint32_t key, const void* data, int32_t length);
  void SetHandle(uint32_t section, uint32_t key, XMemHandle& handle);

 private:
  template <class T>
  T GetInteger(uint32_t section, uint32_t key, T def, T minimum, T maximum);
  // Reads up to n numbers into the fields, which hold the default.
  void ReadNumbers(uint32_t section, uint32_t key, int32_t* fields, int n);
  void WriteNumbers(uint32_t section, uint32_t key, const int32_t* fields, int n);
  // Stores a raw text, keeping the comment of the key's line.
  void Store(const XString& section, const XString& key, const XString& text);
  void StoreQuoted(const XString& section, const XString& key, const XString& text);

  std::unique_ptr<XIniDocument> m_document;
};

template <class Color>
Color XPrefs::GetColor(uint32_t section, uint32_t key, const Color& def) {
  int32_t fields[3] = {def.GetRed(), def.GetGreen(), def.GetBlue()};
  ReadNumbers(section, key, fields, 3);
  return Color(static_cast<uint8_t>(fields[0]), static_cast<uint8_t>(fields[1]),
               static_cast<uint8_t>(fields[2]));
}

template <class Color>
void XPrefs::SetColor(uint32_t section, uint32_t key, const Color& value) {
  const int32_t fields[3] = {value.GetRed(), value.GetGreen(), value.GetBlue()};
  WriteNumbers(section, key, fields, 3);
}
