/*
 * Carries out file and folder work given as program paths with backslashes by calling the platform
 * layer, and turns the host errors that come back into the program's exceptions. Paths go out
 * through Host(), and names found on the host come back through Program(). Deletions and volume
 * queries report through ThrowLastErrorIf, which picks the exception by cause, while renames,
 * moves and temporary names throw the generic cause whatever went wrong. No state is kept between
 * calls: existence, sizes and volume limits are asked afresh. MakeCopyName builds on
 * MakeLegalFileName, which asks the volume for its limit, so a failing volume query surfaces from
 * both.
 */
#include "framework/core/XFileSystem.h"

#include <string>
#include <utility>
#include <vector>

#include "framework/core/XOsError.h"
#include "framework/core/XStringMap.h"
#include "platform/Exceptions.h"
#include "platform/HostFile.h"
#include "platform/HostFileSystem.h"
#include "platform/PathContainment.h"
#include "platform/Trace.h"

namespace {

// The key of the copy word among the program's logical names.
constexpr const char* kCopyWord = " copy";
// Copy names tried before giving up on a folder.
constexpr int kMaxCopyNumber = 100000;

std::string Host(const XString& s) {
  return std::string(s.c_str(), s.length());
}

XString Program(const std::string& s) {
  return XString(s.c_str(), static_cast<uint32_t>(s.size()));
}

// "C:\" comes out as "C:", so code that needs the top of a drive must put the backslash back, as
// DirectoryExists does. A path of backslashes alone comes out empty.
XString WithoutTrailingBackslashes(const XString& path) {
  uint32_t n = path.length();
  while (n > 0 && path[n - 1] == '\\') --n;
  return path.Mid(0, n);
}

bool Status(const XString& path, platform::HostFileStatus& status) {
  return platform::GetFileStatus(Host(path), status) == 0;
}

int WinError(int hostError) {
  return platform::WinErrorFromErrno(hostError);
}

// The cause is generic for every host error; what really happened survives only as the translated
// system code in the exception.
[[noreturn]] void ThrowGeneric(int hostError, const XString& fileName) {
  throw CFileException(CFileException::genericException, WinError(hostError), Host(fileName));
}

// Where the levels of a folder path begin: after "X:\", after a lone
// leading backslash, or at the start of a relative path.
uint32_t FirstLevel(const XString& path) {
  // The longest form is tested first. "C:\a" gives 3, "C:a" gives 2, "\a" gives 1 and "a\b" gives
  // 0; with the second test first, "C:\a" would give 2 and CreateDirectory would take "C:" for a
  // level.
  if (path.length() >= 3 && path[1] == ':' && path[2] == '\\') return 3;
  if (path.length() >= 2 && path[1] == ':') return 2;
  if (path.length() >= 1 && path[0] == '\\') return 1;
  return 0;
}

XString VolumeRoot(char driveLetter) {
  XString root(1, driveLetter);
  return root.append(":\\");
}

// Throws when the query fails, so callers use the returned numbers without a check of their own.
platform::HostVolumeInfo Volume(char driveLetter) {
  platform::HostVolumeInfo info;
  const XString root = VolumeRoot(driveLetter);
  const int err = platform::GetVolumeInfo(Host(root), info);
  XFileSystem::ThrowLastErrorIf(err != 0, err, root);
  return info;
}

XString Decimal(int n) {
  return Program(std::to_string(n));
}

}  // namespace

bool XFileSystem::DirectoryExists(const XDirPath& folder) {
  platform::HostFileStatus status;
  XString path = WithoutTrailingBackslashes(folder);
  if (path.length() == 2 && path[1] == ':') path += '\\';  // the top of a drive
  // The order matters: status is read only after the lookup has filled it.
  return Status(path, status) && status.isDirectory;
}

bool XFileSystem::FileExists(const XFilePath& file) {
  platform::HostFileStatus status;
  return Status(file, status) && !status.isDirectory;
}

// Either kind of entry counts, so a folder called "a.txt" also takes that name away from
// MakeCopyName.
bool XFileSystem::ExistsInFolder(const XDirPath& folder, const XString& name) {
  platform::HostFileStatus status;
  return Status(XFilePath(folder, name), status);
}

void XFileSystem::CreateDirectory(const XDirPath& folder) {
  if (DirectoryExists(folder)) {
    XTrace("XDebug", "XFileSystem::CreateDirectory()  --  Directory already exists!\n");
    return;
  }
  XString path = folder;
  // With a closing backslash the last level ends at a separator like the others, and the loop
  // makes it too.
  if (path.length() == 0 || path[path.length() - 1] != '\\') path += '\\';
  for (uint32_t i = FirstLevel(path); i < path.length(); ++i) {
    // A level ends at a backslash that does not follow another one. "C:\a\\b\" gives the levels
    // "C:\a" and "C:\a\\b", parents first; after a failure the deeper levels are still tried, and
    // traced as well.
    if (path[i] != '\\' || i == 0 || path[i - 1] == '\\') continue;
    const XString level = path.Mid(0, i);
    if (DirectoryExists(level)) continue;
    if (int err = platform::MakeDirectory(Host(level)))
      XTrace("XWarning", "XFileSystem::CreateDirectory could not make %s (error %d)\n", level.c_str(), err);
  }
}

// Works depth first: subfolders are emptied and removed by recursion, and the folder itself goes
// last, when nothing is left in it. The first failure throws out of all levels, and what was
// deleted before it stays deleted.
void XFileSystem::DeleteDirectoryTree(const XDirPath& folder) {
  const XDirPath top = WithoutTrailingBackslashes(folder);
  // Listed, a link would be followed into its target.
  if (platform::IsSymbolicLink(Host(top))) return DeleteFile(XFilePath(top));
  std::vector<platform::HostDirEntry> entries;
  int err = platform::ListDirectory(Host(top), entries);
  ThrowLastErrorIf(err != 0, err, top);
  for (const auto& entry : entries) {
    // IsPlainHostName refuses these two as well, so without this line they would reach
    // DeleteHostEntry as things to delete.
    if (entry.name == "." || entry.name == "..") continue;
    if (!IsPlainHostName(entry.name)) {
      // Joined to the path it would climb or name another entry.
      err = platform::DeleteHostEntry(Host(top), entry.name);
      ThrowLastErrorIf(err != 0, err, top);
      continue;
    }
    const XString name = Program(entry.name);
    // A link goes to DeleteFile even if it is listed as a folder, so the recursion does not enter
    // its target.
    if (entry.isDirectory && !entry.isLink) {
      DeleteDirectoryTree(XDirPath(top, name));
    } else {
      DeleteFile(XFilePath(top, name));
    }
  }
  err = platform::RemoveDirectory(Host(top));
  ThrowLastErrorIf(err != 0, err, top);
}

bool XFileSystem::IsPlainHostName(const std::string& name) {
  if (name.empty() || name == "." || name == "..") return false;
  // The cast in the test below matters: where char is signed, bytes from 0x80 up are negative and
  // would count as control bytes, refusing names with accented letters.
  for (const char c : name)
    if (c == '\\' || c == ':' || static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return false;
  return true;
}

void XFileSystem::CreateEmptyFile(const XFilePath& file, uint32_t, uint32_t) {
  platform::HostFile f;
  f.Open(Host(file), platform::HostFile::Access::write, platform::HostFile::Share::denyRead, true, true);
}

void XFileSystem::DeleteFile(const XFilePath& file) {
  const int err = platform::DeleteFile(Host(file));
  ThrowLastErrorIf(err != 0, err, file);
}

void XFileSystem::RenameFile(const XFilePath& file, const XString& newName) {
  const XFilePath target(file.GetDirectory(), newName);
  // The exception names the old path, even when it is the target that stands in the way.
  if (int err = platform::MoveFile(Host(file), Host(target))) ThrowGeneric(err, file);
}

void XFileSystem::RenameDirectory(const XDirPath& folder, const XString& newName) {
  const XDirPath source = WithoutTrailingBackslashes(folder);
  const XDirPath target(source.GetParent(), newName);
  if (int err = platform::MoveFile(Host(source), Host(target))) ThrowGeneric(err, folder);
}

void XFileSystem::MoveFile(const XFilePath& file, const XDirPath& folder) {
  const XFilePath target(folder, file.GetFileName());
  if (int err = platform::MoveFile(Host(file), Host(target))) ThrowGeneric(err, file);
}

// The host makes a uniquely named file, which is deleted again, and its name gets the wanted
// extension. If that path is taken, another round starts. The result names no existing file;
// creating it is up to the caller.
XFilePath XFileSystem::MakeTempFileName(const XDirPath& folder, const XString& prefix,
                                        const XString& extension) {
  for (;;) {
    std::string made;
    if (int err = platform::CreateUniqueFile(Host(folder), Host(prefix), made)) ThrowGeneric(err, folder);
    const XString temp = Program(made);
    // A placeholder that cannot be deleted is no reason to fail. Should the extension make the
    // same path again, the check below finds the file and tries another name.
    try {
      DeleteFile(temp);
    } catch (const CException&) {
    }
    // Keep the dot of ".TMP", put the extension in place of the rest.
    XString path = temp.Mid(0, temp.length() - 3);
    path.append(extension);
    platform::HostFileStatus status;
    if (!Status(path, status)) return XFilePath(path);
  }
}

XString XFileSystem::MakeCopyName(const XDirPath& folder, const XString& name, int32_t maxLength) {
  // A free name comes back as it is, neither made legal nor cut to maxLength.
  if (!ExistsInFolder(folder, name)) return name;
  // The extension keeps its dot, and the last dot decides: "a.b.txt" splits into "a.b" and ".txt".
  // A name without a dot has an empty extension.
  const uint32_t dot = name.rfind('.');
  const XString base = dot == XString::npos ? name : name.Mid(0, dot);
  const XString extension = dot == XString::npos ? XString() : name.Mid(dot);
  const XString word = GetMappedString(kCopyWord);
  const char drive = folder.GetDriveLetter();

  XString candidate = MakeLegalFileName(base + word + extension, drive, maxLength);
  for (int n = 2; ExistsInFolder(folder, candidate); ++n) {
    // The number is added before the name is cut, so a small limit can remove it. The highest
    // number used is kMaxCopyNumber itself; the next one throws.
    XString next = MakeLegalFileName(base + word + " " + Decimal(n) + extension, drive, maxLength);
    // A limit that cuts the number away would try the same names for ever.
    if (next == candidate || n > kMaxCopyNumber)
      throw CFileException(CFileException::genericException, -1, Host(name));
    candidate = std::move(next);
  }
  return candidate;
}

// Bytes from 0x80 up are illegal, so accented letters are too. The space and the dot are also
// refused here; callers allow them separately after the first character.
bool XFileSystem::IsLegalChar(char c) {
  if (c >= '0' && c <= '9') return true;
  if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) return true;
  switch (static_cast<unsigned char>(c)) {
    case 0x21:
    case 0x23:
    case 0x24:
    case 0x25:
    case 0x27:
    case 0x28:
    case 0x29:
    case 0x2D:
    case 0x40:
    case 0x5F:
    case 0x60:
    case 0x7B:
    case 0x7D:
    case 0x7E:
      return true;
    default:
      return false;
  }
}

bool XFileSystem::IsLegalFileName(const XString& name, char driveLetter) {
  const uint32_t n = name.length();
  // The length must stay below the volume's limit: with a limit of 8, seven characters pass and
  // eight do not.
  if (n == 0 || static_cast<int64_t>(n) >= GetMaxComponentLength(driveLetter)) return false;
  if (!IsLegalChar(name[0])) return false;
  int dots = 0;
  for (uint32_t i = 1; i < n; ++i) {
    const char c = name[i];
    if (c == '.') ++dots;
    if (!IsLegalChar(c) && c != ' ' && c != '.') return false;
  }
  return dots <= 1;
}

XString XFileSystem::MakeLegalFileName(const XString& name, char driveLetter, int32_t maxLength) {
  int64_t limit = std::min<int64_t>(maxLength, GetMaxComponentLength(driveLetter));
  if (limit < 1) limit = 1;  // room for the cut mark at least

  XString result = name;
  const uint32_t n = result.length();
  if (n > 0 && !IsLegalChar(result[0])) result[0] = '-';
  for (uint32_t i = 1; i < n; ++i) {
    const char c = result[i];
    if (!IsLegalChar(c) && c != ' ' && c != '.') result[i] = '-';
  }
  // Only the last dot survives: "my.best.pic" becomes "my-best.pic". A leading dot is already a
  // '-' by now and is not found.
  const uint32_t lastDot = result.rfind('.');
  for (uint32_t i = 0; lastDot != XString::npos && i < lastDot; ++i)
    if (result[i] == '.') result[i] = '-';

  if (n <= limit) return result;
  // One more than the surplus is cut, since the mark takes a place. "abcdefghij.txt" with limit 10
  // has n = 14, d = 5 and c = 10, so five characters from index 3 become "_", giving "abc_ij.txt".
  const uint32_t d = static_cast<uint32_t>(n - limit + 1);
  uint32_t c = result.rfind('.');
  if (c == XString::npos) c = n;
  // A part before the dot too short to take the cut: cut in the whole name.
  if (c / 2 < d / 2) c = n;
  result.replace(c / 2 - d / 2, d, "_");
  return result;
}

int32_t XFileSystem::GetMaxComponentLength(char driveLetter) {
  return static_cast<int32_t>(Volume(driveLetter).maxComponentLength);
}

uint32_t XFileSystem::GetFileSize(const XFilePath& file) {
  platform::HostFileStatus status;
  // Status drops the host error, so a missing file and any other failed lookup raise the same
  // exception.
  ThrowIfInvalidHandle(!Status(file, status));
  if (status.size >= 0x100000000ull) throw XRangeException();
  return static_cast<uint32_t>(status.size);
}

uint32_t XFileSystem::GetFreeSpace(char driveLetter) {
  uint64_t free = Volume(driveLetter).freeBytes;
  if (free > 0xFFFFFFFFull) free = 0xFFFFFFFFull;
  // The cap keeps the result positive when it is held in a signed 32-bit integer.
  return free > 0x7FFFFFFF ? 0x7FFFFFFFu : static_cast<uint32_t>(free);
}

uint32_t XFileSystem::GetSizeOnDisk(char driveLetter, uint32_t size) {
  const uint64_t unit = Volume(driveLetter).bytesPerSector;
  // The sum is formed in 64 bits, so a size near the top does not wrap. With units of 512, 1000
  // becomes (1000 + 511) / 512 * 512 = 1024; a unit of 0 leaves the size alone.
  const uint64_t rounded = unit ? (size + unit - 1) / unit * unit : size;
  return rounded > 0xFFFFFFFFull ? 0xFFFFFFFFu : static_cast<uint32_t>(rounded);
}

void XFileSystem::ThrowLastErrorIf(bool failed, int hostError, const XString& fileName) {
  if (!failed) return;
  // A failure without a host code has no cause to translate, so it is raised before the lookup of
  // the code.
  if (hostError == 0) XThrowOsError(static_cast<int32_t>(0x80004005));  // E_FAIL
  const int32_t code = WinError(hostError);
  if (code == platform::kErrorNotEnoughMemory || code == platform::kErrorOutOfMemory)
    throw CMemoryException();
  if (platform::IsFileOsError(code)) CFileException::ThrowOsError(code, Host(fileName));
  ThrowGeneric(hostError, fileName);
}

void XFileSystem::ThrowIfInvalidHandle(bool invalid) {
  if (invalid) XThrowOsError(platform::kErrorInvalidHandle);
}
