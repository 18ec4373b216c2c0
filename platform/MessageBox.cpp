/*
 * Shows a modal box through the session's host and makes sure that the caller gets an answer the
 * box has a button for. The button list of the type is the measure for both the back-out answer
 * and the check of the host's reply.
 */
#include "platform/MessageBox.h"

#include <algorithm>

#include "platform/QuitSignals.h"
#include "platform/Session.h"
#include "platform/Trace.h"

namespace platform {

std::vector<int> MessageBoxButtons(uint32_t type) {
  // The mask drops the icon bits: 0x35 gives 5, Retry and Cancel.
  switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL: return {IDOK, IDCANCEL};
    case MB_ABORTRETRYIGNORE: return {IDABORT, IDRETRY, IDIGNORE};
    case MB_YESNOCANCEL: return {IDYES, IDNO, IDCANCEL};
    case MB_YESNO: return {IDYES, IDNO};
    case MB_RETRYCANCEL: return {IDRETRY, IDCANCEL};
    default: return {IDOK};
  }
}

int MessageBoxBackOutAnswer(uint32_t type) {
  std::vector<int> buttons = MessageBoxButtons(type);
  // The order decides: a box with Yes, No and Cancel answers Cancel, one with Yes and No answers
  // No.
  for (int id : {IDCANCEL, IDNO, IDABORT})
    if (std::find(buttons.begin(), buttons.end(), id) != buttons.end()) return id;
  return buttons.front();
}

const char* MessageBoxButtonText(int id) {
  switch (id) {
    case IDOK: return "OK";
    case IDCANCEL: return "Cancel";
    case IDABORT: return "Abort";
    case IDRETRY: return "Retry";
    case IDIGNORE: return "Ignore";
    case IDYES: return "Yes";
    case IDNO: return "No";
    default: return "";
  }
}

int MessageBox(WindowHandle owner, const std::string& text, const std::string& caption, uint32_t type) {
  Session& s = Session::Get();
  // Once the program is asked to end, nobody is there to answer.
  if (QuitSignalled()) return MessageBoxBackOutAnswer(type);
  int answer;
  {
    ScopedSignalledBox signalled;
    answer = s.GetHost().ShowMessageBox(text, caption, type);
  }
  // Asked again because the signal may come while the box is up; the host's answer is then
  // dropped.
  if (QuitSignalled()) return MessageBoxBackOutAnswer(type);
  std::vector<int> buttons = MessageBoxButtons(type);
  if (std::find(buttons.begin(), buttons.end(), answer) == buttons.end()) {
    XTrace("XWarning", "A message box got the answer %d, which it has no button for.\n", answer);
    answer = MessageBoxBackOutAnswer(type);
  }
  return answer;
}

}  // namespace platform
