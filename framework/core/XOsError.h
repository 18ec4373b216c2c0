#pragma once
// Turning system failures into the framework's exceptions.

#include <cstdint>

class CFileException;

// The cause of a file exception, or the generic cause (1) for null.
int GetFileExceptionCause(const CFileException* e);

// Raises the exception for a failed system call's Windows error code: out of
// memory for codes 8 and 14, a file exception (keeping the code) for the file
// error codes, and CUserException for anything else.
[[noreturn]] void XThrowOsError(int32_t code);
