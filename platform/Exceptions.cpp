/*
 * Turns error numbers into the framework's exceptions. An errno value first becomes a Windows code
 * in WinErrorFromErrno, and that code is looked up in a constant table for its file cause; the
 * exception thrown carries both. The same table decides what counts as a file error, so adding a
 * row changes both the cause thrown and the answer of IsFileOsError.
 */
#include "platform/Exceptions.h"

#include <cerrno>
#include <cstring>

namespace {

// Pairs a Windows error code with a CFileException cause; a code has at most one row.
struct CauseRow {
  int32_t code;
  int cause;
};

// System error codes and the file cause each one stands for.
constexpr CauseRow kCauses[] = {
    {2, CFileException::fileNotFound},        {3, CFileException::badPath},
    {4, CFileException::tooManyOpenFiles},    {5, CFileException::accessDenied},
    {6, CFileException::fileNotFound},        {11, CFileException::invalidFile},
    {12, CFileException::accessDenied},       {15, CFileException::badPath},
    {16, CFileException::removeCurrentDir},   {17, CFileException::badPath},
    {18, CFileException::fileNotFound},       {19, CFileException::accessDenied},
    {20, CFileException::hardIO},             {21, CFileException::hardIO},
    {22, CFileException::hardIO},             {23, CFileException::hardIO},
    {24, CFileException::badSeek},            {25, CFileException::badSeek},
    {26, CFileException::invalidFile},        {27, CFileException::badSeek},
    {29, CFileException::accessDenied},       {30, CFileException::badSeek},
    {32, CFileException::sharingViolation},   {33, CFileException::lockViolation},
    {34, CFileException::badSeek},            {36, CFileException::tooManyOpenFiles},
    {38, CFileException::endOfFile},          {39, CFileException::diskFull},
    {52, CFileException::badPath},            {53, CFileException::badPath},
    {54, CFileException::accessDenied},       {55, CFileException::badPath},
    {57, CFileException::hardIO},             {58, CFileException::accessDenied},
    {59, CFileException::hardIO},             {60, CFileException::invalidFile},
    {62, CFileException::directoryFull},      {64, CFileException::accessDenied},
    {65, CFileException::accessDenied},       {66, CFileException::invalidFile},
    {67, CFileException::badPath},            {68, CFileException::tooManyOpenFiles},
    {70, CFileException::badPath},            {71, CFileException::accessDenied},
    {80, CFileException::accessDenied},       {82, CFileException::accessDenied},
    {85, CFileException::badPath},            {86, CFileException::accessDenied},
    {88, CFileException::hardIO},             {107, CFileException::fileNotFound},
    {108, CFileException::lockViolation},     {111, CFileException::badPath},
    {112, CFileException::diskFull},          {113, CFileException::tooManyOpenFiles},
    {114, CFileException::invalidFile},       {117, CFileException::hardIO},
    {123, CFileException::badPath},           {124, CFileException::badPath},
    {125, CFileException::badPath},           {131, CFileException::badSeek},
    {132, CFileException::badSeek},           {144, CFileException::badPath},
    {145, CFileException::removeCurrentDir},  {154, CFileException::badPath},
    {161, CFileException::badPath},           {167, CFileException::lockViolation},
    {170, CFileException::accessDenied},      {182, CFileException::invalidFile},
    {183, CFileException::accessDenied},      {191, CFileException::invalidFile},
    {193, CFileException::invalidFile},       {206, CFileException::badPath},
    {208, CFileException::badPath},           {267, CFileException::badPath},
    {995, CFileException::hardIO},            {996, CFileException::hardIO},
    {997, CFileException::hardIO},            {999, CFileException::badSeek},
};

// Searches from the top and returns a pointer into the constant table, which stays valid for the
// whole run, or null when the code has no row.
const CauseRow* FindCause(int32_t code) {
  for (const auto& row : kCauses)
    if (row.code == code) return &row;
  return nullptr;
}

}  // namespace

// Code 112 gives diskFull, while 31 has no row and gives genericException. Success has no row
// either, so 0 gives genericException and not none.
int CFileException::OsErrorToException(int32_t osError) {
  const CauseRow* row = FindCause(osError);
  return row ? row->cause : genericException;
}

// Passes no reason, so what() answers the class name; the code itself can still be read from
// m_lOsError.
void CFileException::ThrowOsError(int32_t osError, const std::string& fileName) {
  throw CFileException(OsErrorToException(osError), osError, fileName);
}

void CFileException::ThrowErrno(int err, const std::string& fileName) {
  // This leaves as a different type, so a handler for CFileException alone does not catch it, and
  // the file name is not carried along.
  if (err == ENOMEM) throw CMemoryException(std::strerror(err));
  // ENOSPC, for example, becomes 112 and then diskFull. Several errno values share one Windows
  // code, so the system's text in the reason is what still tells them apart.
  const int32_t osError = platform::WinErrorFromErrno(err);
  throw CFileException(OsErrorToException(osError), osError, fileName, std::strerror(err));
}

namespace platform {

// Having a row is the whole test: 31, 87 and 1223, which WinErrorFromErrno can return, are not
// file errors.
bool IsFileOsError(int32_t osError) { return FindCause(osError) != nullptr; }

// Folds several errno values into one code, so a code cannot be turned back into its errno value.
// Where the code has a row above, that row fixes the cause that ThrowErrno reports.
int32_t WinErrorFromErrno(int err) {
  switch (err) {
    case 0: return kErrorSuccess;
    case ENOENT: return kErrorFileNotFound;
    case ENOTDIR: return kErrorPathNotFound;
    case ENAMETOOLONG: return kErrorFilenameExcedRange;
    case EMFILE:
    case ENFILE: return kErrorTooManyOpenFiles;
    case EACCES:
    case EPERM: return kErrorAccessDenied;
    case EBADF: return kErrorInvalidHandle;
    // ThrowErrno has already thrown for ENOMEM before it asks; this case serves callers that want
    // just the code.
    case ENOMEM: return kErrorNotEnoughMemory;
    case EROFS: return kErrorWriteProtect;
    // All three reach the cause hardIO through code 21.
    case EIO:
    case ENXIO:
    case ENODEV: return kErrorNotReady;
    case EBUSY:
    case ETXTBSY: return kErrorSharingViolation;
    case EEXIST: return kErrorAlreadyExists;
    // A used-up quota and a file over its size limit count as a full disk too.
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return kErrorDiskFull;
    case ENOTEMPTY: return kErrorDirNotEmpty;
    case EISDIR: return kErrorAccessDenied;  // as opening a folder as a file is
    case EINVAL: return kErrorInvalidParameter;
    case ECANCELED: return kErrorCancelled;
    // The table has no row for 31, so ThrowErrno reports genericException for errno values not
    // listed here.
    default: return 31;  // a general failure
  }
}

}  // namespace platform
