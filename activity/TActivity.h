#pragma once
// The child's document: at most 36 scenes in page order, one of them the
// current page, and whether the work changed since it was last saved
// (activity messages 490000 and 490001). It keeps the page buttons of the
// tool bars in step with the current page.
//
// Record 'tACT': u16 version 1, s32 current index (read and ignored: a work
// reopens on its first page), then the tagged scene list ('tSA ').

#include <cstdint>
#include <memory>

#include "activity/TSceneArray.h"
#include "framework/activitymsg/TActivityMsgListener.h"
#include "framework/core/XFilePath.h"
#include "framework/core/XSafePtr.h"
#include "framework/panes/XStreamable.h"

class TActivityMessage;
class TScene;
class XInStream;
class XOutStream;

class TActivity : public XStreamable, public TActivityMsgListener, public MSafePtrTarget {
 public:
  static constexpr uint32_t kClassTag = 0x74414354u;  // 'tACT'
  static constexpr uint16_t kRecordVersion = 1;
  static constexpr uint32_t kListenerMask = 4;
  static constexpr int32_t kMaxScenes = TSceneArray::kMaxScenes;
  static constexpr uint32_t kModified = 490000;
  static constexpr uint32_t kSaved = 490001;

  // Empty, listening.
  TActivity();
  explicit TActivity(XInStream& s);
  TActivity(const TActivity&) = delete;
  TActivity& operator=(const TActivity&) = delete;
  ~TActivity() override;

  // Reads the whole record, then replaces the scenes: a stream that is not
  // an activity file (std::bad_cast) or a record that cannot be read leaves
  // the open work as it was (records nested too deeply: XRangeException).
  void Read(XInStream& s) override;
  // Writing marks nothing: the work is saved (490001) only when the save
  // that wrote it put its file in place.
  void Write(XOutStream& s) const override;
  uint32_t GetClassTag() const override { return kClassTag; }

  void AppendScene(TScene* scene);
  // Takes the scene; an index outside 0..count is taken as the nearest end.
  void InsertScene(int32_t index, TScene* scene);
  // None when the activity is full.
  TScene* NewScene(int32_t backgroundId, bool select, bool stayActive);
  TScene* CopyScene(TScene* scene);
  void PrintCurrentScene();
  void PrintActivity();
  // Without a current page nothing happens.
  void DeleteCurrentScene();
  // An index outside the pages does nothing.
  void SelectScene(int32_t index);
  void NextScene();
  void PreviousScene();
  void ReselectCurrentScene();
  void DeactivateCurrentScene();
  void UpdatePageButtons();

  void HandleActivityMessage(TActivityMessage& message, uint32_t mask) override;

  // Every recorded sound of every item that still reads from a saved work
  // becomes a copy in a temporary file of its own (before that file goes).
  void DetachSounds();
  // The save that last wrote the work lies at the path: every recorded
  // sound it holds reads from there now.
  void SetSoundSourceFile(const XFilePath& path);

  int32_t GetSceneCount() const { return m_scenes ? m_scenes->GetCount() : 0; }
  // None for an index outside the pages.
  TScene* GetScene(int32_t index) const;
  // An index outside the pages becomes 0.
  void SetCurrentIndex(int32_t index);
  int32_t GetCurrentIndex() const { return m_currentIndex; }
  TScene* GetCurrentScene() const { return m_currentScene; }
  // None before the first scene; the page manager reorders it.
  TSceneArray* GetSceneArray() const { return m_scenes.get(); }
  // Empty until the activity was read from a file.
  const XFilePath& GetFilePath() const { return m_filePath; }
  bool IsModified() const { return m_modified; }

 private:
  // Whether the activity is still there after the broadcast.
  bool Tell(TActivityMessage& message, uint32_t mask) const;
  // The index a new page goes to.
  int32_t InsertionIndex() const;

  std::unique_ptr<TSceneArray> m_scenes;
  TScene* m_currentScene = nullptr;
  int32_t m_currentIndex = -1;
  XFilePath m_filePath;
  bool m_modified = false;
};
