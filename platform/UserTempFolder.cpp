/*
 * Makes the Temp folder if needed and answers its program path only after checking what really
 * stands there.
 */
#include "platform/UserTempFolder.h"

#include <sys/stat.h>
#include <unistd.h>

#include "platform/HostPaths.h"
#include "platform/Trace.h"

namespace platform {

std::string UserTempFolder() {
  const std::string folder = ApplicationFolder() + "Temp\\";
  std::string host;
  if (ToHostPath(folder, host) != 0) return {};
  // With a trailing slash lstat would follow a symbolic link and report its target.
  if (!host.empty() && host.back() == '/') host.pop_back();
  ::mkdir(host.c_str(), 0700);
  struct stat st {};
  // mkdir also fails when the folder already exists, so its result is ignored and this check
  // decides.
  if (::lstat(host.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid()) {
    XTrace("XWarning", "The temporary folder %s is not this user's own folder\n", host.c_str());
    return {};
  }
  if ((st.st_mode & 077) != 0) ::chmod(host.c_str(), 0700);
  return folder;
}

}  // namespace platform
