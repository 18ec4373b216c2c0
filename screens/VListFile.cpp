/*
 * Stores and restores the arrangement of a folder's saved works. Writing goes through an atomic
 * file that replaces the old list at Commit. Reading has two stages: ReadEntries takes what the
 * bytes hold, then ReadListFile checks each entry against the folder's files and the entries kept
 * so far.
 */
#include "screens/VListFile.h"

#include <algorithm>
#include <cctype>
#include <set>
#include <string>
#include <utility>

#include "framework/app/XUserName.h"
#include "framework/core/XAtomicFile.h"
#include "framework/core/XFileSystem.h"
#include "framework/core/XInFileStream.h"
#include "framework/core/XOutFileStream.h"
#include "platform/Exceptions.h"
#include "platform/Trace.h"
#include "screens/VSavedWorkFile.h"
#include "screens/VSavedWorkFolders.h"

namespace {

// Pages enough for every entry a list can count.
constexpr int64_t kMaxSlotX = int64_t(0xFFFF) * kListColumns;

// The x limit is 65535 * 4 = 262140, so the last column allowed is 262139; rows run from 0 to 2.
bool SlotOnAPage(int32_t x, int32_t y) {
  return x >= 0 && x < kMaxSlotX && y >= 0 && y < kListRows;
}

// Files are found without regard to case, so names are told apart so too.
std::string Folded(const XString& name) {
  std::string s(name.c_str(), name.length());
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  return s;
}

// The root comes first because the folder is created after it; folder 0 uses a different root from
// the others.
void MakeFolders(int32_t n) {
  const XDirPath root = GetSavedWorkRoot(n == 0);
  if (!XFileSystem::DirectoryExists(root)) XFileSystem::CreateDirectory(root);
  const XDirPath folder = GetSavedWorkFolder(n);
  if (!XFileSystem::DirectoryExists(folder)) XFileSystem::CreateDirectory(folder);
}

// The entries as read, up to a broken one.
std::vector<VListEntry> ReadEntries(XInStream& in) {
  std::vector<VListEntry> entries;
  // The magic and the count are read outside the try: a list that ends here throws on to
  // ReadListFile, which returns no entries.
  const uint32_t magic = in.ReadULong();
  if (magic != kListFileMagic && magic != kSavedWorkMagic) return entries;
  const uint16_t count = in.ReadUShort();
  try {
    for (uint16_t i = 0; i < count; ++i) {
      VListEntry entry;
      entry.slotX = in.ReadLong();
      entry.slotY = in.ReadLong();
      entry.name = in.ReadString();
      // Added once all three fields are read, so an entry cut off in its name leaves no half entry
      // behind.
      entries.push_back(std::move(entry));
    }
  } catch (const CFileException& e) {
    XTrace("XWarning", "A list of saved works breaks off after %zu entries (cause %d).\n", entries.size(),
           e.m_cause);
  }
  return entries;
}

}  // namespace

bool WriteListFile(int32_t n, const std::vector<VListEntry>& entries) {
  try {
    // The count field has 16 bits: 65536 entries would be written as a count of 0.
    if (entries.size() > 0xFFFF) throw CFileException(CFileException::genericException);
    MakeFolders(n);
    XAtomicFile save(GetSavedWorkListPath(n));
    XOutFileStream out(save.GetFile());
    out.WriteULong(kListFileMagic);
    out.WriteUShort(uint16_t(entries.size()));
    for (const VListEntry& entry : entries) {
      // A name that could leave the folder is never written, nor read back.
      if (!IsPlainFileName(entry.name)) throw CFileException(CFileException::badPath);
      out.WriteLong(entry.slotX);
      out.WriteLong(entry.slotY);
      out.WriteString(entry.name);
    }
    // Each throw above leaves before this line, so the old list is still in place.
    save.Commit();
    return true;
  } catch (const CFileException& e) {
    XTrace("XWarning", "The list of folder %d was not written (cause %d); the old one stays.\n", n,
           e.m_cause);
    return false;
  } catch (const CResourceException&) {
    XTrace("XWarning", "The list of folder %d has no name to be written under.\n", n);
    return false;
  }
}

std::vector<VListEntry> ReadListFile(int32_t n) {
  // Declared outside the try, so entries accepted before a failure are still returned.
  std::vector<VListEntry> kept;
  try {
    MakeFolders(n);
    const XFilePath path = GetSavedWorkListPath(n);
    if (!XFileSystem::FileExists(path)) return kept;
    std::vector<VListEntry> read;
    {
      XInFileStream in(path.GetDirectory(), path.GetFileName());
      read = ReadEntries(in);
    }
    std::set<std::string> names;
    std::set<std::pair<int32_t, int32_t>> slots;
    for (VListEntry& entry : read) {
      if (!IsPlainFileName(entry.name) || !SlotOnAPage(entry.slotX, entry.slotY)) continue;
      // Names and slots are recorded below, once an entry has passed the file check too. A dropped
      // entry therefore does not block a later one with the same name or slot.
      if (names.count(Folded(entry.name)) || slots.count({entry.slotX, entry.slotY})) continue;
      const XFilePath work = GetSavedWorkPath(entry.name, n);
      if (!IsSavedWorkFile(work)) continue;
      ClearReadOnly(work);
      names.insert(Folded(entry.name));
      slots.insert({entry.slotX, entry.slotY});
      // The move comes last because the name is still needed for the set above.
      kept.push_back(std::move(entry));
    }
  } catch (const CFileException& e) {
    XTrace("XWarning", "The list of folder %d cannot be read (cause %d).\n", n, e.m_cause);
  } catch (const CResourceException&) {
    XTrace("XWarning", "The list of folder %d has no name.\n", n);
  }
  return kept;
}
