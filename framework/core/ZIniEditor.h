#pragma once
// The edits of a save on the whole text of an INI file. The text is read
// once into items with the bytes they span, as the reader sees them, so an
// edit lands where reading will find it: a key on its header's line, under
// a repeated header or a header spelt in another case, or after a "header"
// that the reader took as a value. The edited text is read again before it
// is handed out; it must give exactly the planned entries.

#include <cstdint>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "framework/core/ZIniText.h"

class ZIniEditor {
 public:
  // The text stays the caller's and must outlive the editor.
  ZIniEditor(const char* text, int32_t size);

  // True when the text holds the key in the section.
  bool Holds(const XString& section, const XString& key) const;
  // Replaces the first line of the key in place, or adds the line after the
  // section's first header (after the line written before it in the same
  // section), or in a new section at the end.
  void Write(const XString& section, const ZIniEntry& entry);
  // Removes every line of the key, or a duplicate would come back.
  void Delete(const XString& section, const XString& key);
  // Removes the section's headers that have nothing left under them.
  void DropEmptyHeaders(const XString& section);

  // The edited text; false, with a diagnostic, when it would not read back
  // as planned.
  bool Build(std::string& out);
  // A last entry without a value cannot stay so once text follows it: it
  // gets the empty quoted value. True, with its names, when that happened.
  bool ClosedTrailingEntry(XString& section, XString& key) const;

 private:
  struct Item {
    ZIniItemKind kind;
    int32_t start;
    int32_t end;
    std::string key;  // folded section and key of an entry
    bool first;       // the entry's first occurrence, the one reads find
    bool noValue;     // an entry whose "=" ends the text
    bool edited = false;
  };
  struct Edit {
    int32_t at;
    int32_t remove;
    std::string text;
    int64_t order;
  };
  struct Value {
    XString value;
    XString comment;
    bool operator==(const Value&) const = default;
  };
  using State = std::unordered_map<std::string, Value>;

  static std::string KeyOf(const XString& section, const XString& key);
  // The entries that reads of the text find.
  static void ReadBack(const char* text, int32_t size, State& state);
  int32_t NextLineEnd(int32_t pos) const;
  int32_t InsertionAfter(size_t item) const;
  int32_t CursorFor(const XString& section);
  void RemoveItem(size_t item);
  void PlanRemovals();
  void CloseTrailingEntry();
  void Insert(int32_t at, const std::string& line);
  static void EndOpenLine(std::string& out);

  const char* m_text;
  int32_t m_size;
  std::vector<Item> m_items;
  std::unordered_map<std::string, std::vector<int32_t>> m_keys;     // folded key -> its entries
  std::unordered_map<std::string, std::vector<int32_t>> m_headers;  // folded section -> its headers
  std::unordered_map<std::string, int32_t> m_cursors;               // folded section -> where lines go
  std::vector<std::string> m_newSections;                           // text appended at the end
  std::unordered_map<std::string, size_t> m_newSectionIndex;
  std::vector<Edit> m_edits;
  std::vector<std::pair<int32_t, int32_t>> m_removals;  // spans of removed items
  State m_planned;                                      // what reading the edited text must give
  int64_t m_order = 0;
  int32_t m_closed = -1;    // the item closed by CloseTrailingEntry
  XString m_closedSection;  // of the entry without a value
  XString m_closedKey;
};
