#pragma once
// The system's open and save dialogs, as the framework calls them: made with
// the open or save choice and the dialog's flags, run with DoModal, the path
// read with GetPathName. The back-end shows the dialog (a GTK chooser on the
// desktop, scripted answers headless); the flags' checks and questions are
// made here, the same for every back-end.

#include <cstdint>
#include <functional>
#include <string>

namespace platform {

// The flags the framework passes, with their classic values.
constexpr uint32_t OFN_READONLY = 0x1;
constexpr uint32_t OFN_OVERWRITEPROMPT = 0x2;
constexpr uint32_t OFN_HIDEREADONLY = 0x4;  // no read-only check box: ours never has one
constexpr uint32_t OFN_PATHMUSTEXIST = 0x800;
constexpr uint32_t OFN_FILEMUSTEXIST = 0x1000;
constexpr uint32_t OFN_NOREADONLYRETURN = 0x8000;

struct FileDialogRequest {
  bool open = true;  // false: a save dialog
  uint32_t flags = 0;
};

// Asks a question about a chosen file in a box of the dialog's own (text,
// message-box type); answers IDYES, IDNO, IDOK ...
using FileDialogAsk = std::function<int(const std::string& text, uint32_t type)>;

// Whether the dialog may close with the chosen host path: the flags' checks
// (the folder exists, the file exists, neither is read-only, the path is no
// folder) and, for a save with OFN_OVERWRITEPROMPT over an existing file,
// the question whether to replace it. A refusal is told through `ask` and
// keeps the dialog open for another choice.
bool AcceptFileDialogChoice(const FileDialogRequest& request, const std::string& hostPath,
                            const FileDialogAsk& ask);

// The title of the dialog and of its boxes.
const char* FileDialogTitle(const FileDialogRequest& request);

class CFileDialog {
 public:
  CFileDialog(bool openFileDialog, uint32_t flags);

  // IDOK once a file was chosen, IDCANCEL otherwise (also when the program
  // is asked to end, or no dialog can be shown).
  int DoModal();
  // The chosen file as a program path; empty before an OK.
  const std::string& GetPathName() const { return m_path; }
  const FileDialogRequest& Request() const { return m_request; }

 private:
  FileDialogRequest m_request;
  std::string m_path;
};

}  // namespace platform
