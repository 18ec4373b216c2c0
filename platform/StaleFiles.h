#pragma once
// What interrupted work leaves behind: the temporary files of saves that
// never reached their rename ("~br*.TMP", in the folder of the file saved)
// and the documents of prints that never reached the spooler
// ("print-*.pdf" in the private Temp folder). Only the one running copy may
// remove them, so the caller holds the single-instance lock.

#include <string>

namespace platform {

// Removes those files from the application folder (a host path) and from
// each of its sub-folders, not following symbolic links and touching
// nothing but regular files. Answers how many were removed.
int RemoveStaleTemporaryFiles(const std::string& hostFolder);

}  // namespace platform
