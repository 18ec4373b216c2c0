/*
 * Loads and saves the pages of an activity as tagged records. Read builds the scenes in a local
 * vector and moves them into the array only once the whole record has been read, so a failure in
 * the stream leaves the array as it was. Scenes are rebuilt by class tag through the reanimator,
 * from the same tags that Write puts down.
 */
#include "activity/TSceneArray.h"

#include <memory>
#include <vector>

#include "activity/TInActFileStream.h"
#include "activity/TScene.h"
#include "framework/core/XInStream.h"
#include "framework/core/XOutStream.h"
#include "framework/core/XReadDepthScope.h"
#include "framework/core/XStringUtils.h"
#include "framework/panes/XReanimator.h"
#include "platform/Exceptions.h"
#include "platform/Trace.h"

namespace {

XReanimatorRegistrar g_registrar(TSceneArray::kClassTag, new XClassCreator<TSceneArray>);

// A work holds one page list; a damaged one can nest them without end.
constexpr int32_t kMaxReadDepth = 8;
thread_local int32_t t_readDepth = 0;

}  // namespace

TSceneArray::TSceneArray(XInStream& s) {
  // The destructor does not run when this throws; the scenes read so far go with Read's local
  // vector.
  TSceneArray::Read(s);
}

TSceneArray::~TSceneArray() {
  DeleteAll();
}

void TSceneArray::Read(XInStream& s) {
  XReadDepthScope depth(t_readDepth, kMaxReadDepth, "Page lists of the work are");
  if (s.ReadUShort() != kRecordVersion) TInActFileStream::ReportBadRecord(s);
  const int32_t count = s.ReadLong();
  if (count < 0 || count > kMaxScenes) {
    XTrace("XWarning", "A work claims %d pages; it holds at most %d.\n", count, kMaxScenes);
    throw CFileException(CFileException::invalidFile);
  }
  std::vector<std::unique_ptr<TScene>> scenes;
  for (int32_t i = 0; i < count; ++i) {
    const uint32_t tag = s.ReadULong();
    std::unique_ptr<XStreamable> object(XReanimator::GetInstance().CreateObject(tag, s));
    auto* scene = dynamic_cast<TScene*>(object.get());
    // A rejected object still belongs to the unique_ptr and goes with it, so 3 records with one of
    // another class give 2 scenes.
    if (!scene) {
      XTrace("XWarning", "A page record of class '%s' is not a scene.\n", XCodeToString(tag));
      continue;
    }
    object.release();
    scenes.emplace_back(scene);
  }
  for (std::unique_ptr<TScene>& scene : scenes) Add(scene.release());
}

void TSceneArray::Write(XOutStream& s) const {
  s.WriteUShort(kRecordVersion);
  s.WriteLong(GetCount());
  for (int32_t i = 0; i < GetCount(); ++i) {
    const TScene* scene = GetAt(i);
    s.WriteULong(scene->GetClassTag());
    scene->Write(s);
  }
}
