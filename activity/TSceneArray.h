#pragma once
// The scenes of an activity in page order; it owns them and deletes them
// first to last. Record 'tSA ': u16 version 1, s32 count, then the tagged
// scenes ('tSCN'); a record of another class is dropped.

#include <cstdint>

#include "framework/core/XPtrArray.h"
#include "framework/panes/XStreamable.h"

class TScene;
class XInStream;
class XOutStream;

class TSceneArray : public XPtrArray<TScene*>, public XStreamable {
 public:
  static constexpr uint32_t kClassTag = 0x74534120u;  // 'tSA '
  static constexpr uint16_t kRecordVersion = 1;
  // The most pages an activity holds.
  static constexpr int32_t kMaxScenes = 36;

  TSceneArray() = default;
  explicit TSceneArray(XInStream& s);
  ~TSceneArray() override;

  // Appends the record's scenes; on a failure none of them stays. A count
  // below 0 or above kMaxScenes is refused (CFileException, invalid file)
  // before any scene is read; lists nested too deeply throw XRangeException.
  void Read(XInStream& s) override;
  void Write(XOutStream& s) const override;
  uint32_t GetClassTag() const override { return kClassTag; }
};
