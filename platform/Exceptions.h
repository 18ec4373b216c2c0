#pragma once
// The exception family the framework throws. The class names and the file
// cause numbers are the ones callers test, so they keep their classic values.
// A reader that refuses its input says why in the optional reason, which
// what() answers; without one what() answers the class name.

#include <cstdint>
#include <exception>
#include <string>

class CException : public std::exception {
 public:
  CException() = default;
  explicit CException(std::string reason) : m_reason(std::move(reason)) {}
  ~CException() override = default;
  const char* what() const noexcept final { return m_reason.empty() ? Name() : m_reason.c_str(); }
  virtual const char* Name() const noexcept { return "CException"; }
  const std::string& GetReason() const { return m_reason; }
  // Gives a reason to an exception that has none (a lower layer's cause
  // stays, this layer knows the meaning).
  void SetReasonIfNone(std::string reason) {
    if (m_reason.empty()) m_reason = std::move(reason);
  }

 private:
  std::string m_reason;
};

class CFileException : public CException {
 public:
  enum Cause : int {
    none = 0,
    genericException = 1,
    fileNotFound = 2,
    badPath = 3,
    tooManyOpenFiles = 4,
    accessDenied = 5,
    invalidFile = 6,
    removeCurrentDir = 7,
    directoryFull = 8,
    badSeek = 9,
    hardIO = 10,
    sharingViolation = 11,
    lockViolation = 12,
    diskFull = 13,
    endOfFile = 14,
  };

  explicit CFileException(int cause = none, int32_t osError = -1, std::string fileName = {},
                         std::string reason = {})
      : CException(std::move(reason)), m_cause(cause), m_lOsError(osError), m_strFileName(std::move(fileName)) {}
  const char* Name() const noexcept override { return "CFileException"; }

  // A Windows system error code as a file cause (generic for codes without one).
  static int OsErrorToException(int32_t osError);
  // Throws the file exception of a Windows system error code.
  [[noreturn]] static void ThrowOsError(int32_t osError, const std::string& fileName = {});
  // Throws the file exception of a host errno value (ENOMEM throws
  // CMemoryException); the reason is the system's text for it.
  [[noreturn]] static void ThrowErrno(int err, const std::string& fileName = {});

  int m_cause;
  int32_t m_lOsError;  // -1 when there is no system error
  std::string m_strFileName;
};

class CMemoryException : public CException {
 public:
  using CException::CException;
  const char* Name() const noexcept override { return "CMemoryException"; }
};

class CResourceException : public CException {
 public:
  using CException::CException;
  const char* Name() const noexcept override { return "CResourceException"; }
};

class CNotSupportedException : public CException {
 public:
  using CException::CException;
  const char* Name() const noexcept override { return "CNotSupportedException"; }
};

class CUserException : public CException {
 public:
  using CException::CException;
  const char* Name() const noexcept override { return "CUserException"; }
};

// The framework's own exceptions.
class XRangeException : public CException {
 public:
  using CException::CException;
  const char* Name() const noexcept override { return "XRangeException"; }
};

class XDomainException : public CException {
 public:
  using CException::CException;
  const char* Name() const noexcept override { return "XDomainException"; }
};

class XCancelActionException : public CException {
 public:
  using CException::CException;
  const char* Name() const noexcept override { return "XCancelActionException"; }
};

class XStrToIntException : public CException {
 public:
  enum Code : int32_t { badCharacter = 0, tooLarge = 1, tooSmall = 2 };
  explicit XStrToIntException(int32_t code, std::string reason = {}) : CException(std::move(reason)), m_code(code) {}
  const char* Name() const noexcept override { return "XStrToIntException"; }
  int32_t m_code;
};

class XParserException : public CException {
 public:
  explicit XParserException(std::string message = {}, int32_t line = 0)
      : CException(message), m_message(std::move(message)), m_line(line) {}
  const char* Name() const noexcept override { return "XParserException"; }
  std::string m_message;
  int32_t m_line;
};

// A module's files could not be copied into the local cache. The cause is
// the file exception's cause that stopped the copy (13 for a full disk), or
// kOtherFailure.
class XNetCacheException : public CException {
 public:
  static constexpr int32_t kOtherFailure = 999;
  explicit XNetCacheException(int32_t cause = kOtherFailure, int32_t osError = -1, std::string fileName = {},
                              std::string reason = {})
      : CException(std::move(reason)), m_cause(cause), m_lOsError(osError), m_strFileName(std::move(fileName)) {}
  const char* Name() const noexcept override { return "XNetCacheException"; }
  int32_t GetCause() const { return m_cause; }
  int32_t m_cause;
  int32_t m_lOsError;
  std::string m_strFileName;
};

namespace platform {

// Windows system error codes that the framework stores or compares.
enum WinError : int32_t {
  kErrorSuccess = 0,
  kErrorInvalidFunction = 1,
  kErrorFileNotFound = 2,
  kErrorPathNotFound = 3,
  kErrorTooManyOpenFiles = 4,
  kErrorAccessDenied = 5,
  kErrorInvalidHandle = 6,
  kErrorNotEnoughMemory = 8,
  kErrorOutOfMemory = 14,
  kErrorWriteProtect = 19,
  kErrorNotReady = 21,
  kErrorSharingViolation = 32,
  kErrorHandleEof = 38,
  kErrorFileExists = 80,
  kErrorInvalidParameter = 87,
  kErrorDiskFull = 112,
  kErrorInvalidName = 123,
  kErrorDirNotEmpty = 145,
  kErrorAlreadyExists = 183,
  kErrorFilenameExcedRange = 206,
  kErrorCancelled = 1223,
};

// True when the code is one that maps to a file cause.
bool IsFileOsError(int32_t osError);
// The Windows system error code that stands for a host errno value.
int32_t WinErrorFromErrno(int err);

}  // namespace platform
