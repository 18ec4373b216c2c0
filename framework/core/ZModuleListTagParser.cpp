/*
 * Collects the files one module needs from qmz tags. DoHandleTag gets each tag's name and text,
 * notes whether the tag names the module, and hands its file list to DoHandleFiles, which by
 * default runs SplitFiles into the caller's list. The progress flag, once set, stays set for later
 * tags.
 */
#include "framework/core/ZModuleListTagParser.h"

#include <cstring>
#include <vector>

#include "framework/core/XNoCase.h"
#include "platform/Trace.h"

namespace {

bool IsSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

}  // namespace

ZModuleListTagParser::ZModuleListTagParser(XInStream& stream, const XString& moduleName,
                                           XPtrList<XString>& files)
    : XHTMLTagParser(stream), m_moduleName(moduleName), m_files(files) {}

void ZModuleListTagParser::DoHandleTag(const char* name, const char* text) {
  if (!XEqualNoCase(name, "qmz")) {
    XTrace("XDebug", "ZModuleListTagParser: tag <%s> ignored\n", name);
    return;
  }
  // ParseAttributes cuts the text apart, so it works on a copy.
  std::vector<char> buffer(text, text + std::strlen(text) + 1);
  XHTMLAttribute pairs[kMaxAttributes];
  const int32_t count = ParseAttributes(buffer.data(), pairs, kMaxAttributes, true);

  bool matches = false;
  // Stays null when the tag has no files attribute; a repeated one replaces the earlier.
  const char* files = nullptr;
  for (int32_t i = 0; i < count; ++i) {
    const XHTMLAttribute& pair = pairs[i];
    if (XEqualNoCase(pair.name, "module")) {
      if (XEqualNoCase(pair.value, m_moduleName.c_str())) matches = true;
    } else if (XEqualNoCase(pair.name, "files")) {
      files = pair.value;
    } else if (XEqualNoCase(pair.name, "progress")) {
      if (std::strcmp(pair.value, "1") == 0 || XEqualNoCase(pair.value, "true")) m_progress = true;
    } else {
      XTrace("XWarning", "ZModuleListTagParser: unknown attribute \"%s\"\n", pair.name);
    }
  }
  // Decided after the loop because module and files may come in either order.
  if (matches && files && *files) DoHandleFiles(files);
}

// For example "a b.vrk , ,c," yields "a b.vrk", "" and "c": blanks inside a name stay, and the
// last comma is stepped over just before the end.
void ZModuleListTagParser::SplitFiles(const char* text, XPtrList<XString>& files) {
  const char* p = text;
  while (*p != '\0') {
    while (IsSpace(*p)) ++p;
    const char* start = p;
    while (*p != '\0' && *p != ',') ++p;
    const char* end = p;
    while (end > start && IsSpace(end[-1])) --end;
    files.AddTail(XString(start, static_cast<uint32_t>(end - start)));
    if (*p == ',') ++p;
  }
}
