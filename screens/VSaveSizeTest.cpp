/*
 * Writes the whole work into a counting stream, then tries to give a scratch file that length, so
 * a full disk shows before the real save begins. TestSaveSpace picks the folder and an unused
 * name; RunSaveSizeTest counts, reserves and cleans up.
 */
#include "screens/VSaveSizeTest.h"

#include <memory>

#include "activity/KestoApplication.h"
#include "activity/PixelMapStore.h"
#include "framework/core/XCursor.h"
#include "framework/core/XFileSystem.h"
#include "framework/graphics/XPixelMap.h"
#include "platform/Exceptions.h"
#include "platform/Trace.h"
#include "screens/VSaveFakeStream.h"
#include "screens/VWorkContent.h"

namespace {

constexpr uint32_t kPlaceholder = 0x5A595857u;     // 'ZYXW', where a saved work has its magic
constexpr uint32_t kScratchType = 0x7456524Bu;     // 'tVRK'
constexpr uint32_t kScratchCreator = 0x54455854u;  // 'TEXT'
constexpr uint32_t kWaitCursor = 32514;

void DeleteIfThere(const XFilePath& path) {
  try {
    // A failed delete is only traced, so the answer already found still stands.
    if (XFileSystem::FileExists(path)) XFileSystem::DeleteFile(path);
  } catch (const CFileException& e) {
    XTrace("XWarning", "The scratch file %s stays (cause %d).\n", path.c_str(), e.m_cause);
  }
}

}  // namespace

bool TestSaveSpace(VWorkContent& work) {
  XTempCursor wait(kWaitCursor);
  KestoApplication* app = gKestoApplication;
  if (!app) return false;
  const XDirPath dir = app->GetTempFolder();
  return RunSaveSizeTest(dir, XFileSystem::MakeCopyName(dir, "tvlnTmpFile00", 31), work);
}

bool RunSaveSizeTest(const XDirPath& dir, const XString& name, VWorkContent& work) {
  const XFilePath path(dir, name);
  if (XFileSystem::FileExists(path)) XFileSystem::DeleteFile(path);
  bool ok = false;
  try {
    VSaveFakeStream count(dir, name, kScratchType, kScratchCreator, true);
    // These four bytes keep the count equal to the real file less its stream header: a 79 by 70
    // picture and 1000 values give 4 + 8 + 5530 + 2 + 4 + 2000 = 7548.
    count.WriteULong(kPlaceholder);
    std::unique_ptr<XPixelMap> picture = work.MakeWorkPicture();
    if (!picture) throw CFileException(CFileException::genericException);
    WritePixelMap(count, *picture);
    picture.reset();
    work.WriteWork(count);
    ok = count.SetLengthToCount();
  } catch (const CFileException& e) {
    XTrace("XWarning", "The disk-space test failed (cause %d).\n", e.m_cause);
    ok = false;
  }
  // The stream ended with the try block, so it no longer uses the file.
  DeleteIfThere(path);
  return ok;
}
