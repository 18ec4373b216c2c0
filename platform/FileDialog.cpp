#include "platform/FileDialog.h"

#include <sys/stat.h>
#include <unistd.h>

#include "platform/HostPaths.h"
#include "platform/MessageBox.h"
#include "platform/QuitSignals.h"
#include "platform/Session.h"

namespace platform {
namespace {

std::string FolderOf(const std::string& hostPath) {
  size_t slash = hostPath.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return hostPath.substr(0, slash);
}

std::string Quoted(const std::string& hostPath) { return "\"" + hostPath + "\""; }

// The refusal's text, or empty when the flags allow the path.
std::string Refusal(const FileDialogRequest& request, const std::string& hostPath) {
  if (hostPath.empty() || hostPath.back() == '/') return Quoted(hostPath) + " names no file.";
  // The program's paths take a backslash for a folder's end: such a name
  // would be another file than the one chosen.
  if (hostPath.find('\\') != std::string::npos)
    return Quoted(hostPath) + " holds a backslash, which no name may hold.";
  struct stat folder{};
  const std::string folderPath = FolderOf(hostPath);
  const bool folderExists = ::stat(folderPath.c_str(), &folder) == 0 && S_ISDIR(folder.st_mode);
  if ((request.flags & OFN_PATHMUSTEXIST) && !folderExists)
    return "The folder of " + Quoted(hostPath) + " does not exist.";
  struct stat file{};
  const bool exists = ::stat(hostPath.c_str(), &file) == 0;
  if (exists && S_ISDIR(file.st_mode)) return Quoted(hostPath) + " is a folder.";
  if ((request.flags & OFN_FILEMUSTEXIST) && !exists) return Quoted(hostPath) + " was not found.";
  if (request.flags & OFN_NOREADONLYRETURN) {
    // Read-only as the attributes see it: no write bit at all.
    if (exists && !(file.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)))
      return Quoted(hostPath) + " is read-only.";
    if (folderExists && ::access(folderPath.c_str(), W_OK) != 0)
      return "The folder of " + Quoted(hostPath) + " cannot be written.";
  }
  return {};
}

// The file the program reaches by the chosen path: a name of another case
// finds the folder's file of that name, and that is the one replaced.
std::string ReachedFile(const std::string& hostPath) {
  std::string reached;
  if (hostPath.find('\\') != std::string::npos || ToHostPath(FromHostPath(hostPath), reached) != 0)
    return hostPath;
  return reached;
}

}  // namespace

bool AcceptFileDialogChoice(const FileDialogRequest& request, const std::string& chosen,
                            const FileDialogAsk& ask) {
  const std::string hostPath = ReachedFile(chosen);
  if (std::string refusal = Refusal(request, hostPath); !refusal.empty()) {
    ask(refusal, MB_OK | MB_ICONEXCLAMATION);
    return false;
  }
  struct stat file{};
  if (request.open || !(request.flags & OFN_OVERWRITEPROMPT) || ::stat(hostPath.c_str(), &file) != 0)
    return true;
  return ask(Quoted(hostPath) + " already exists.\nDo you want to replace it?",
             MB_YESNO | MB_ICONEXCLAMATION) == IDYES;
}

const char* FileDialogTitle(const FileDialogRequest& request) { return request.open ? "Open" : "Save As"; }

CFileDialog::CFileDialog(bool openFileDialog, uint32_t flags) : m_request{openFileDialog, flags} {}

int CFileDialog::DoModal() {
  m_path.clear();
  // Once the program is asked to end, nobody is there to choose.
  if (QuitSignalled()) return IDCANCEL;
  std::optional<std::string> chosen = Session::Get().GetHost().ShowFileDialog(m_request);
  if (QuitSignalled() || !chosen || chosen->empty()) return IDCANCEL;
  m_path = FromHostPath(*chosen);
  return IDOK;
}

}  // namespace platform
