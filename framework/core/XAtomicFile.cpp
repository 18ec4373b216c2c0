/*
 * Saves a file by writing to a uniquely named temporary file in the target's folder and putting it
 * in the target's place on commit. Until that replacement the target is not touched, so an object
 * destroyed uncommitted just deletes its temporary file. A failure is reported once per object,
 * whichever step meets it first.
 */
#include "framework/core/XAtomicFile.h"

#include <algorithm>
#include <cctype>
#include <exception>
#include <string>

#include "platform/Exceptions.h"
#include "platform/HostFileSystem.h"
#include "platform/Trace.h"

namespace {

std::string Host(const XString& s) {
  return std::string(s.c_str(), s.length());
}

// The temporary files are named "~br" + hexadecimal digits + ".TMP".
constexpr const char* kTempPrefix = "~br";

}  // namespace

XAtomicFile::XAtomicFile(const XFilePath& target)
    : m_target(target), m_unwinding(std::uncaught_exceptions()) {
  const bool hasFolder = target.rfind('\\') != XString::npos;
  const XString folder = hasFolder ? XString(target.GetDirectory()) : XString(".");
  std::string temp;
  if (int err = platform::CreateUniqueFile(Host(folder), kTempPrefix, temp)) {
    ReportFailure();
    CFileException::ThrowErrno(err, Host(target));
  }
  m_file = std::make_unique<XFile>(XString(temp.c_str(), static_cast<uint32_t>(temp.size())));
  try {
    m_file->Open(XFile::modeWrite);
  } catch (...) {
    // The destructor does not run when a constructor throws, so the temporary file has to be
    // deleted here.
    ReportFailure();
    Discard();
    throw;
  }
}

XAtomicFile::~XAtomicFile() {
  // Comparing with the count taken at construction keeps an object made during another exception's
  // unwinding from reporting a failure of its own.
  if (m_committed) return;
  // Ended by an exception (a write that failed): the save did not happen.
  if (std::uncaught_exceptions() > m_unwinding) ReportFailure();
  Discard();
}

void XAtomicFile::ReportFailure() noexcept {
  if (m_reported) return;
  m_reported = true;
  XReportFailure("%s could not be saved; the file stays as it was.", Host(m_target).c_str());
  platform::NoteLostWork();
}

void XAtomicFile::Discard() noexcept {
  if (!m_file) return;
  m_file->Close();
  platform::DeleteFile(Host(m_file->GetPath()));
}

bool XAtomicFile::IsTemporaryName(const XString& name) {
  const std::string s = Host(name);
  // Prefix and extension take 7 characters, so at least one digit is required: "~br1A.tmp" passes,
  // "~br.TMP" does not.
  if (s.size() <= 7 || s.compare(0, 3, kTempPrefix) != 0) return false;
  std::string extension = s.substr(s.size() - 4);
  for (char& c : extension) c = char(std::toupper(static_cast<unsigned char>(c)));
  if (extension != ".TMP") return false;
  return std::all_of(s.begin() + 3, s.end() - 4,
                     [](char c) { return std::isxdigit(static_cast<unsigned char>(c)); });
}

void XAtomicFile::Commit() {
  if (m_committed) return;
  try {
    m_file->Flush();
  } catch (...) {
    ReportFailure();
    Discard();
    // With no file left, the destructor's Discard does nothing.
    m_file.reset();
    throw;
  }
  m_file->Close();
  const int err = platform::ReplaceFile(Host(m_file->GetPath()), Host(m_target));
  if (err) {
    ReportFailure();
    Discard();
    m_file.reset();
    CFileException::ThrowErrno(err, Host(m_target));
  }
  m_committed = true;
}
