#pragma once
// Reads the module list: mark-up whose qmz tags (any case) name a module and
// the files it needs, for example
//   <qmz module="Main Menu" files="MainMenu.vrk, Shared.vrk" progress=true>
// One module's list is the files of every tag that names it, in file order.
// A progress attribute of "1" or "true" (any case) in any qmz tag turns the
// progress display on, whatever module the tag names. Other tags, comments
// and text are ignored.

#include "framework/core/XHTMLTagParser.h"
#include "framework/core/XPtrList.h"
#include "framework/core/XString.h"

class ZModuleListTagParser : public XHTMLTagParser {
 public:
  static constexpr int32_t kMaxAttributes = 16;

  // Appends the module's files to the list, which must outlive the parser.
  ZModuleListTagParser(XInStream& stream, const XString& moduleName, XPtrList<XString>& files);

  bool GetProgress() const { return m_progress; }

  // Splits a comma-separated list: each item trimmed of white space at both
  // ends; an empty item between commas stays; a final comma adds none.
  static void SplitFiles(const char* text, XPtrList<XString>& files);

 protected:
  void DoHandleTag(const char* name, const char* text) override;
  virtual void DoHandleFiles(const char* text) { SplitFiles(text, m_files); }

 private:
  XString m_moduleName;
  XPtrList<XString>& m_files;
  bool m_progress = false;
};
