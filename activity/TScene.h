#pragma once
// One page of the activity: a background, the items (head = front-most)
// and a small picture of the page kept in a temporary "%ld.kso" file of
// its own, so that pages off the screen cost no picture memory. While it is
// the page on the screen the scene is active: its background and items are
// shown and it hears the item commands of the tool bars.
//
// Record 'tSCN': u16 version 1, u32 reserved, tagged background ('tBG '),
// the stored picture (73 x 52), bool has items, then the tagged item list
// ('tSIL') when it is 1.
//
// Items of every kind (stickers, shapes, text) plug in through AddItem,
// SelectItem, DeleteItem and GetItems; the scene owns them.

#include <cstdint>
#include <memory>

#include "framework/activitymsg/TActivityMsgListener.h"
#include "framework/core/XFilePath.h"
#include "framework/core/XGeometry.h"
#include "framework/core/XSafePtr.h"
#include "framework/panes/XStreamable.h"

class TActivityMessage;
class TBackground;
class TRecordedSound;
class TSceneItem;
class TSceneItemList;
class XInStream;
class XOutStream;
class XPixelMap;

class TScene : public XStreamable, public TActivityMsgListener, public MSafePtrTarget {
 public:
  static constexpr uint32_t kClassTag = 0x7453434Eu;  // 'tSCN'
  static constexpr uint16_t kRecordVersion = 1;
  static constexpr uint32_t kListenerMask = 8;
  static constexpr uint32_t kModifiedMessage = 490000;
  static constexpr uint32_t kDocumentMask = 4;
  static constexpr int32_t kPictureWidth = 73;
  static constexpr int32_t kPictureHeight = 52;
  // A thumbnail up to this much larger than the stored picture may use it.
  static constexpr int32_t kCachedSlackWidth = 40;
  static constexpr int32_t kCachedSlackHeight = 30;
  static constexpr XRect kSceneArea{114, 0, 640, 407};
  static constexpr XSize kScreenSize{640, 480};
  static constexpr int32_t kDeleteSound = 410021;
  // The first picture file is numbered one below.
  static constexpr int32_t kFirstPictureNumber = 2147483647;

  // Takes the background (none allowed) and makes a blank picture file.
  explicit TScene(TBackground* background);
  // Cloned items in the same order, a copy of the background and of the
  // picture. A failed clone throws and leaves nothing behind.
  TScene(const TScene& other);
  explicit TScene(XInStream& s);
  TScene& operator=(const TScene&) = delete;
  // Deletes the background, the items and the picture file.
  ~TScene() override;

  // Reads the whole record before the scene takes any of it; pages nested
  // too deeply throw XRangeException.
  void Read(XInStream& s) override;
  void Write(XOutStream& s) const override;
  uint32_t GetClassTag() const override { return kClassTag; }

  // A copy of the map (none: blank, the palette's nearest white) goes into
  // a new picture file; a failure leaves the scene without one.
  virtual void SetPicture(XPixelMap* map);
  // Into the picture file (a link put in its place is replaced, not written
  // through); a failure deletes the file and forgets it.
  virtual void SavePicture(XPixelMap& map);
  // A new map the caller owns; none without a file or when it is damaged.
  virtual XPixelMap* LoadPicture();

  // Shows the background and the items and starts listening.
  void Activate();
  // Stores the picture (in the activity modes), takes everything off the
  // screen and stops listening. Nothing when not active.
  void Deactivate();
  // Takes the background and prepares it; the old one is deleted.
  void SetBackground(TBackground* background);
  // Takes the item and puts it in front.
  void AddItem(TSceneItem* item);
  void BringItemToFront(TSceneItem* item);
  // None deselects.
  void SelectItem(TSceneItem* item);
  void PlaySelectedItem();
  void ToggleSelectedItem();
  void DeleteSelectedItem(bool withSound);
  // Deleted even when it is not in the list.
  void DeleteItem(TSceneItem* item);
  // Takes the sound in any case: attached to the selected item, or deleted
  // (with its temporary file) when no item is selected. Answers whether it
  // was attached.
  bool SetSelectedItemSound(TRecordedSound* sound);

  // A new map of the size the caller owns: from the stored picture when
  // allowed and the size is near it, else rendered afresh.
  XPixelMap* MakeThumbnail(int32_t width, int32_t height, bool cachedAllowed);
  // The picture rendered afresh and stored, only in the activity modes.
  void UpdatePicture();
  // A new 526 x 407 map of the scene area: from the screen while active,
  // else composed off screen.
  XPixelMap* Render();
  // The item buttons of the tool bars for the item (none: no selection).
  void UpdateToolBar(TSceneItem* item);

  void HandleActivityMessage(TActivityMessage& message, uint32_t mask) override;

  TBackground* GetBackground() const { return m_background.get(); }
  // None until the first item is added (or read).
  TSceneItemList* GetItems() const { return m_items.get(); }
  TSceneItem* GetSelectedItem() const;
  // Empty when the scene has no picture file.
  const XFilePath& GetPictureFile() const { return m_picture.path; }
  bool IsActive() const { return m_active; }

  // The number the next picture file takes.
  static int32_t PeekNextPictureNumber();

 private:
  // Deletes its file when it goes, so a scene whose construction fails
  // leaves no file behind.
  struct PictureFile {
    PictureFile() = default;
    PictureFile(const PictureFile&) = delete;
    PictureFile& operator=(const PictureFile&) = delete;
    ~PictureFile() { Forget(); }
    void Forget();
    XFilePath path;
    // Nothing has had the name since it was taken.
    bool cleared = false;
  };

  // Names the next picture file and clears the way for it, writing
  // nothing yet; false (and no file) on a failure.
  bool TakePictureFile();
  // Whether the scene is still there after the broadcast.
  bool Tell(TActivityMessage& message, uint32_t mask);
  bool TellModified();
  // Each pair in turn; false when the scene went during one.
  bool TellToolBar(uint32_t operation, uint32_t first, uint32_t second = 0);
  bool IsCurrentOnScreen() const;

  std::unique_ptr<TBackground> m_background;
  std::unique_ptr<TSceneItemList> m_items;
  PictureFile m_picture;
  bool m_active = false;
};
