// Reads an input, saved as a work's file, as an activity ('tACT' with its
// pages, their backgrounds, pictures and item lists) through the activity
// input stream. A work holds at most 36 pages; one that cannot be read
// leaves the open activity as it was; what was read writes into a new
// work and reads back alike.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <typeinfo>

#include "activity/TActivity.h"
#include "activity/TBackground.h"
#include "activity/TInActFileStream.h"
#include "activity/TOutActFileStream.h"
#include "activity/TScene.h"
#include "activity/TSceneItem.h"
#include "activity/TSceneItemList.h"
#include "framework/panes/XReanimator.h"
#include "fuzz/FuzzRefusal.h"
#include "fuzz/FuzzSceneItem.h"
#include "platform/Exceptions.h"
#include "platform/TempFolder.h"

namespace {

int32_t CountItems(const TActivity& activity) {
  int32_t n = 0;
  for (int32_t i = 0; i < activity.GetSceneCount(); ++i)
    if (TSceneItemList* items = activity.GetScene(i)->GetItems()) n += items->GetCount();
  return n;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static platform::TempFolder folder;
  const XDirPath dir(folder.Path().c_str());
  if (FILE* f = std::fopen((folder.HostPath() + "/input.kso").c_str(), "wb")) {
    if (size) std::fwrite(data, 1, size, f);
    std::fclose(f);
  }
  TActivity activity;
  activity.NewScene(TBackground::kDefaultId, false, false);  // the open work
  try {
    TInActFileStream in(dir, "input.kso");
    activity.Read(in);
  } catch (const CFileException&) {
  } catch (const XRangeException&) {
  } catch (const XDomainException&) {
  }
  if (activity.GetFilePath().length() == 0) {
    if (activity.GetSceneCount() != 1) __builtin_trap();
    return FuzzRefused();
  }
  if (activity.GetSceneCount() > TActivity::kMaxScenes) __builtin_trap();
  if (activity.GetCurrentIndex() != (activity.GetSceneCount() > 0 ? 0 : -1)) __builtin_trap();
  {
    TOutActFileStream out(dir, "copy.kso", 0, 0);
    activity.Write(out);
  }
  TActivity back;
  TInActFileStream again(dir, "copy.kso");
  back.Read(again);
  if (back.GetSceneCount() != activity.GetSceneCount() || CountItems(back) != CountItems(activity) ||
      !again.AtEnd())
    __builtin_trap();
  return 0;
}
