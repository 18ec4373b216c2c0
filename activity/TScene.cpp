/*
 * Holds one scene: a background, a list of items and a picture of the two, kept in a numbered file
 * so that it need not be drawn each time. Read and Write carry the scene's record, while
 * MakeThumbnail takes the stored picture or draws a new one. Between Activate and Deactivate the
 * scene listens for messages, which change the selection or the items and then go out again as
 * modified and tool-bar messages. Listeners may delete the scene during such a broadcast, so Tell
 * and its helpers answer whether it still exists, and after a false no member may be touched.
 */
#include "activity/TScene.h"

#include <algorithm>
#include <cerrno>
#include <exception>
#include <string>
#include <utility>

#include "activity/KestoApplication.h"
#include "activity/PixelMapStore.h"
#include "activity/ScaledCopyPixelMap.h"
#include "activity/TActivityScreen.h"
#include "activity/TAnimationCursor.h"
#include "activity/TBackground.h"
#include "activity/TDeleteSceneItemActMsg.h"
#include "activity/TInActFileStream.h"
#include "activity/TRecordedSound.h"
#include "activity/TSceneItem.h"
#include "activity/TSceneItemList.h"
#include "activity/TSoundStarter.h"
#include "activity/TToolBar.h"
#include "framework/activitymsg/TActivityMsgDispatcher.h"
#include "framework/core/XFileSystem.h"
#include "framework/core/XFile.h"
#include "framework/core/XInHandleStream.h"
#include "framework/core/XLockable.h"
#include "framework/core/XMemHandle.h"
#include "framework/core/XOutFileStream.h"
#include "framework/core/XOutHandleStream.h"
#include "framework/core/XReadDepthScope.h"
#include "framework/core/XResType.h"
#include "framework/graphics/XAnimationLayer.h"
#include "framework/graphics/XColorTable.h"
#include "framework/graphics/XPixelMap.h"
#include "framework/graphics/XPixelMapDrawer.h"
#include "framework/media/TMediaSeqActMsgListener.h"
#include "framework/media/XRecordSound.h"
#include "framework/panes/XReanimator.h"
#include "platform/Exceptions.h"
#include "platform/HostFileSystem.h"
#include "platform/PathContainment.h"
#include "platform/Trace.h"
#include "toolkit/T_Palette.h"

namespace {

XReanimatorRegistrar g_registrar(TScene::kClassTag, new XClassCreator<TScene>);

// Counts down and is lowered before use, so the first file gets the number below this one;
// PeekNextPictureNumber subtracts 1 for the same reason.
int32_t g_nextPicture = TScene::kFirstPictureNumber;

// Pages never lie inside pages; a damaged work can nest them without end.
constexpr int32_t kMaxReadDepth = 8;
// Shared by all scenes read on a thread, because nested pages are separate objects and a count in
// each would never grow.
thread_local int32_t t_readDepth = 0;

constexpr uint32_t kTypeCode = 0x7456524Bu;     // 'tVRK'
constexpr uint32_t kCreatorCode = 0x54455854u;  // 'TEXT'
constexpr int16_t kFirstOwnColor = 10;
constexpr int16_t kOwnColorCount = 236;
constexpr uint32_t kNewActivityMode = 700101;
constexpr uint32_t kOpenedWorkMode = 700102;
// Listeners of a playing item sound or sticker sequence.
constexpr uint32_t kItemPlayingTypes = 0x80080100u;
constexpr uint32_t kPlayDoneSequence = 8675309;
// A stored map's width and height.
constexpr int32_t kPictureHeaderSize = 8;
// One byte per pixel at the largest allowed side, plus the width and height in front.
constexpr uint32_t kMaxPictureFileSize =
    uint32_t(kPictureHeaderSize) + uint32_t(kMaxStoredPixelMapSide) * uint32_t(kMaxStoredPixelMapSide);

// The two ids of a pair, such as kPlay and kPlay2, are handled alike and told to the tool bar
// together. kPlayPosted and kDeletePosted are sent by the scene to itself as the second step of a
// request.
enum : uint32_t {
  kToggle = 410007,
  kSpelling = 410008,
  kSpelling2 = 430008,
  kRecord = 410009,
  kRecord2 = 430009,
  kPlay = 410010,
  kPlay2 = 430010,
  kTextTool = 410019,
  kDelete = 410021,
  kDelete2 = 430021,
  kShapesTool = 410022,
  kDeselect = 410023,
  kStickerTool = 410024,
  kEmptySceneClick = 1600010,
  kPlayPosted = 2901001,
  kDeletePosted = 2901003,
  kDeleteQuietly = 2901004,
  kDeleteWithSound = 2901006,
};

XDirPath TempFolder() {
  if (gKestoApplication && gKestoApplication->GetTempFolder().length() > 0)
    return gKestoApplication->GetTempFolder();
  const XDirPath folder = XRecordSound::GetTakeFolder();
  if (!XFileSystem::DirectoryExists(folder)) XFileSystem::CreateDirectory(folder);
  return folder;
}

XPixelMap* BlankPicture() {
  auto map = std::make_unique<XPixelMap>(XSize(TScene::kPictureWidth, TScene::kPictureHeight));
  // White is looked up among the scene's own colours, 236 entries from index 10, so 10 to 245.
  const uint8_t white = FindNearestPaletteIndex(XColor(255, 255, 255), kFirstOwnColor, kOwnColorCount);
  XLockGuard lock(*map);
  for (int32_t y = 0; y < TScene::kPictureHeight; ++y) {
    // The address is asked for on each row, so nothing depends on rows lying directly behind one
    // another.
    uint8_t* row = map->GetPixelAddress(0, y);
    for (int32_t x = 0; x < TScene::kPictureWidth; ++x) row[x] = white;
  }
  return map.release();
}

// With the screen's colours and the application's inverse map.
void ScaleInto(XPixelMap& source, XPixelMap& dest) {
  XColorTable colors;
  GetScreenColors(colors);
  XMemHandle inverse;
  if (gKestoApplication)
    inverse = gKestoApplication->GetInverseColorMap();
  else
    KestoApplication::MakeInverseColorMap(colors, inverse);
  XLockGuard lock(inverse);
  ScaledCopyPixelMap(source, dest, source.GetBounds(), dest.GetBounds(), nullptr, 0, colors,
                     static_cast<const uint8_t*>(inverse.GetData()), KestoApplication::kInverseMapBits);
}

// Creates the object named by the tag and hands it over only if it is a T. An object of another
// class is freed on return, and the caller gets null, as it does when nothing was created.
template <class T>
std::unique_ptr<T> ReadTagged(XInStream& s) {
  const uint32_t tag = s.ReadULong();
  std::unique_ptr<XStreamable> object(XReanimator::GetInstance().CreateObject(tag, s));
  if (auto* wanted = dynamic_cast<T*>(object.get())) {
    // Both pointers name the same object, so the first owner lets go before the second takes it.
    object.release();
    return std::unique_ptr<T>(wanted);
  }
  XTrace("XWarning", "A scene holds a record of class %08x where another was expected.\n", tag);
  return nullptr;
}

}  // namespace

void TScene::PictureFile::Forget() {
  if (path.length() == 0) return;
  const int err = platform::DeleteFile(path.c_str());
  // A file that is already gone counts as deleted.
  if (err != 0 && err != ENOENT)
    XTrace("XWarning", "The scene picture %s cannot be deleted (error %d).\n", path.c_str(), err);
  // Emptied even when the deletion failed. An empty path means the scene has no stored picture,
  // and SavePicture and LoadPicture then do nothing.
  path = XFilePath();
  cleared = false;
}

int32_t TScene::PeekNextPictureNumber() {
  return g_nextPicture - 1;
}

TScene::TScene(TBackground* background) : TActivityMsgListener(kListenerMask, 0), m_background(background) {
  SetPicture(nullptr);
}

TScene::TScene(const TScene& other)
    : XStreamable(other), TActivityMsgListener(kListenerMask, 0), MSafePtrTarget() {
  if (TSceneItemList* items = other.m_items.get()) {
    // Goes from the back because AddItem puts each clone in front: for A, B, C the clones arrive
    // as C, B, A and end up as A, B, C.
    for (XPosition p = items->GetTailPosition(); p;) {
      TSceneItem* clone = items->GetPrev(p)->Clone();
      if (clone) AddItem(clone);
    }
  }
  if (other.m_background) m_background = std::make_unique<TBackground>(*other.m_background);
  // The other's stored picture will do. SetPicture writes it to a file of this scene's own, so
  // neither depends on the other's file.
  std::unique_ptr<XPixelMap> picture(
      const_cast<TScene&>(other).MakeThumbnail(kPictureWidth, kPictureHeight, true));
  SetPicture(picture.get());
}

TScene::TScene(XInStream& s) : TActivityMsgListener(kListenerMask, 0) {
  // The record's own picture goes into the file at once: a blank one
  // written first would only be written over.
  TakePictureFile();
  TScene::Read(s);
}

TScene::~TScene() {
  m_background.reset();
  m_items.reset();
}

void TScene::Read(XInStream& s) {
  XReadDepthScope depth(t_readDepth, kMaxReadDepth, "Pages of the work are");
  if (s.ReadUShort() != kRecordVersion) TInActFileStream::ReportBadRecord(s);
  s.ReadULong();  // reserved
  // Null when the record is of another class; the scene then has no background, and Write stores
  // the default one.
  std::unique_ptr<TBackground> background = ReadTagged<TBackground>(s);
  std::unique_ptr<XPixelMap> picture(ReadPixelMap(s));
  std::unique_ptr<TSceneItemList> items;
  if (s.ReadUShort() == 1) items = ReadTagged<TSceneItemList>(s);
  // The members change only after the whole record was read, so an exception on the way leaves the
  // old background and items in place.
  m_background = std::move(background);
  m_items = std::move(items);
  SavePicture(*picture);
}

void TScene::Write(XOutStream& s) const {
  // The order must match Read: version, reserved value, tagged background, picture, list flag, and
  // the tagged list only if there is one.
  s.WriteUShort(kRecordVersion);
  s.WriteULong(0);
  if (m_background) {
    s.WriteULong(TBackground::kClassTag);
    m_background->Write(s);
  } else {
    // Every scene is made with a background; one read without becomes the default.
    s.WriteULong(TBackground::kClassTag);
    s.WriteUShort(TBackground::kRecordVersion);
    s.WriteLong(TBackground::kDefaultId);
  }
  std::unique_ptr<XPixelMap> picture(
      const_cast<TScene*>(this)->MakeThumbnail(kPictureWidth, kPictureHeight, true));
  WritePixelMap(s, *picture);
  s.WriteBool(m_items != nullptr);
  if (!m_items) return;
  s.WriteULong(m_items->GetClassTag());
  m_items->Write(s);
}

bool TScene::TakePictureFile() {
  m_picture.Forget();
  try {
    // The number is used up even if the file cannot be made, so the next attempt tries another
    // name.
    m_picture.path = XFilePath(TempFolder(), XString((std::to_string(--g_nextPicture) + ".kso").c_str()));
    // Whatever has the name goes, a link too: the first store need not look again.
    const int err = platform::DeleteFile(m_picture.path.c_str());
    if (err != 0 && err != ENOENT) CFileException::ThrowErrno(err, m_picture.path.c_str());
    // Tells the first SavePicture that the name was just emptied.
    m_picture.cleared = true;
  } catch (const std::exception& e) {
    XTrace("XWarning", "No scene picture file can be made (%s).\n", e.what());
    // Leaves the path empty, so the scene goes on without a stored picture and is drawn when one
    // is needed.
    m_picture.Forget();
    return false;
  }
  return true;
}

void TScene::SetPicture(XPixelMap* map) {
  // The copy is complete before TakePictureFile deletes the old file. A null map stands for a
  // blank picture.
  std::unique_ptr<XPixelMap> copy(map ? map->Clone() : BlankPicture());
  if (!TakePictureFile()) return;
  SavePicture(*copy);
}

void TScene::SavePicture(XPixelMap& map) {
  if (m_picture.path.length() == 0) return;
  try {
    // A link put in the file's place is replaced, never written through.
    const bool cleared = std::exchange(m_picture.cleared, false);
    // The exchange above makes the flag good for one store only; later stores look for a link
    // again.
    if (!cleared && platform::IsSymbolicLink(m_picture.path.c_str())) XFileSystem::DeleteFile(m_picture.path);
    // Gathered first, so the file gets one write rather than one per row.
    const XSize size = map.GetSize();
    // Sized for the whole stored map: 100 by 50 pixels need 8 + 5000 = 5008 bytes.
    XOutHandleStream bytes(XMemHandle(kPictureHeaderSize + size.width * size.height), 0, true);
    WritePixelMap(bytes, map);
    XMemHandle gathered = bytes.GetHandle();
    XOutFileStream out(m_picture.path.GetDirectory(), m_picture.path.GetFileName(), kTypeCode, kCreatorCode,
                       true);
    XLockGuard lock(gathered);
    out.Write(gathered.GetData(), gathered.GetSize());
  } catch (const std::exception& e) {
    XTrace("XWarning", "The scene picture %s cannot be written (%s).\n", m_picture.path.c_str(), e.what());
    // Drops what was partly written, so LoadPicture cannot take it for a picture and MakeThumbnail
    // draws the scene instead.
    m_picture.Forget();
  }
}

XPixelMap* TScene::LoadPicture() {
  if (m_picture.path.length() == 0) return nullptr;
  try {
    // Read in one piece; a damaged file's excess beyond the largest stored map is left unread.
    XFile file(m_picture.path.GetDirectory(), m_picture.path.GetFileName());
    file.Open(XFile::modeRead);
    // The cap also limits the memory taken below, whatever length the file has.
    const uint32_t length = std::min(file.GetLength(), kMaxPictureFileSize);
    XMemHandle bytes{int32_t(length)};
    {
      // The inner block ends the lock before the stream takes over the handle.
      XLockGuard lock(bytes);
      file.Read(bytes.GetData(), int32_t(length));
    }
    XInHandleStream in(bytes, 0, true);
    return ReadPixelMap(in);
  } catch (const std::exception& e) {
    XTrace("XWarning", "The scene picture %s cannot be read (%s).\n", m_picture.path.c_str(), e.what());
    return nullptr;
  }
}

bool TScene::Tell(TActivityMessage& message, uint32_t mask) {
  // Watches this object from outside it, since the answer is needed after a listener may have
  // deleted it.
  XSafePtr<TScene> alive(this);
  TActivityMsgDispatcher::Instance().Broadcast(message, mask);
  return alive.Get() != nullptr;
}

bool TScene::TellModified() {
  TActivityMessage modified(kModifiedMessage);
  return Tell(modified, kDocumentMask);
}

bool TScene::TellToolBar(uint32_t operation, uint32_t first, uint32_t second) {
  for (uint32_t id : {first, second}) {
    // A zero second id means the button has no partner, as with kToggle.
    if (id == 0) continue;
    TToolBarMessage message(operation, id);
    if (!Tell(message, TToolBarMessage::kToolBarMask)) return false;
  }
  return true;
}

void TScene::Activate() {
  if (TActivityScreen::GetCurrent()) GetAnimationCursor();
  m_active = true;
  if (m_background) {
    XSafePtr<TScene> alive(this);
    m_background->Show();
    // Showing the background may end in the scene's deletion, so the items are not touched before
    // this check.
    if (!alive.Get()) return;
  }
  if (m_items) m_items->ActivateAll();
  // Joined after the background is shown and the items are active, so messages find a scene that
  // is ready for them.
  TActivityMsgDispatcher::Instance().AddListener(this);
  UpdateToolBar(nullptr);
}

void TScene::Deactivate() {
  if (!m_active) return;
  XSafePtr<TScene> alive(this);
  // The order matters up to the picture: deselecting comes first so the item is no longer shown as
  // selected, UpdateNow brings the screen up to date, and UpdatePicture then copies from it.
  // Hiding the background or items earlier would take them out of the picture.
  SelectItem(nullptr);
  if (!alive.Get()) return;
  if (TActivityScreen* screen = TActivityScreen::GetCurrent()) screen->UpdateNow();
  UpdatePicture();
  if (m_background) m_background->Hide();
  if (m_items) m_items->DeactivateAll();
  if (TActivityMsgDispatcher* dispatcher = TActivityMsgDispatcher::Existing())
    dispatcher->RemoveListener(this);
  // Cleared last, because IsCurrentOnScreen needs the flag for UpdatePicture to use the screen's
  // buffer.
  m_active = false;
}

void TScene::SetBackground(TBackground* background) {
  m_background.reset(background);
  if (m_background) m_background->Prepare();
}

void TScene::AddItem(TSceneItem* item) {
  if (!item) return;
  if (!m_items) m_items = std::make_unique<TSceneItemList>();
  // The list takes the item, and its head is the front. The message follows as the last step,
  // since the scene may not outlive it.
  m_items->AddHead(item);
  TellModified();
}

void TScene::BringItemToFront(TSceneItem* item) {
  if (!item || !m_items) return;
  XPosition at = m_items->Find(item);
  // An item already in front changes nothing, so no modified message goes out.
  if (!at || at == m_items->GetHeadPosition()) return;
  m_items->RemoveAt(at);
  m_items->AddHead(item);
  TellModified();
}

TSceneItem* TScene::GetSelectedItem() const {
  return m_items ? m_items->GetSelectedItem() : nullptr;
}

void TScene::SelectItem(TSceneItem* item) {
  if (!m_items) return;
  TSceneItem* selected = m_items->GetSelectedItem();
  // The former item is deselected before the new one is selected, so the two are not selected at
  // once.
  if (selected && selected != item) selected->SetSelected(false);
  if (item) {
    item->SetSelected(true);
    // BringItemToFront can broadcast a modified message, after which this scene may be gone.
    XSafePtr<TScene> alive(this);
    BringItemToFront(item);
    if (!alive.Get()) return;
  }
  UpdateToolBar(item);
}

void TScene::PlaySelectedItem() {
  TSceneItem* selected = GetSelectedItem();
  if (!selected) return;
  TActivityMsgListenerVisitor playing(kItemPlayingTypes);
  // One listener of these types is enough to tell that an item is still playing; the request is
  // then dropped, not queued.
  if (playing.VisitAll() > 0) return;
  selected->PlaySound();
}

void TScene::ToggleSelectedItem() {
  TSceneItem* selected = GetSelectedItem();
  if (selected) {
    selected->SetToggleFlag(!selected->GetToggleFlag());
    // Only a real change is announced; without a selection the bar is just set to its empty state.
    if (!TellModified()) return;
  }
  UpdateToolBar(selected);
}

void TScene::DeleteSelectedItem(bool withSound) {
  if (withSound) StartActivitySound(XMakeResType("IMA "), kDeleteSound, 0, 0);
  if (TSceneItem* removed = m_items ? m_items->RemoveSelectedItem() : nullptr) {
    // The list has given the item up by now, so it is deleted here and before the modified message
    // reaches anyone.
    delete removed;
    if (!TellModified()) return;
  }
  UpdateToolBar(nullptr);
}

void TScene::DeleteItem(TSceneItem* item) {
  if (!item) return;
  if (m_items) {
    // The item is given up in either case: to the list if there is one, otherwise it is deleted
    // directly.
    m_items->DeleteItem(item);
    return;
  }
  delete item;
}

bool TScene::SetSelectedItemSound(TRecordedSound* sound) {
  // Takes the sound at once, so it is freed when no item is selected to receive it.
  std::unique_ptr<TRecordedSound> owned(sound);
  TSceneItem* selected = GetSelectedItem();
  if (!selected) return false;
  selected->SetSound(owned.release());
  UpdateToolBar(selected);
  return true;
}

XPixelMap* TScene::MakeThumbnail(int32_t width, int32_t height, bool cachedAllowed) {
  std::unique_ptr<XPixelMap> source;
  // The stored picture serves sizes up to a little above its own; anything larger is drawn anew. A
  // picture that cannot be loaded leaves the source empty and leads to Render as well.
  if (cachedAllowed && width < kPictureWidth + kCachedSlackWidth &&
      height < kPictureHeight + kCachedSlackHeight)
    source.reset(LoadPicture());
  if (!source) source.reset(Render());
  auto result = std::make_unique<XPixelMap>(XSize(width, height));
  const XSize from = source->GetSize();
  // Scaling is used only when both sides shrink: 400 by 300 to 200 by 150 is scaled, while 200 by
  // 300 or the same size goes through CopyBits.
  if (width < from.width && height < from.height)
    ScaleInto(*source, *result);
  else
    source->CopyBits(source->GetBounds(), *result, result->GetBounds(), nullptr, 0);
  return result.release();
}

void TScene::UpdatePicture() {
  TActivityScreen* screen = TActivityScreen::GetCurrent();
  if (!screen) return;
  const uint32_t mode = screen->GetCurrentModeID();
  if (mode != kNewActivityMode && mode != kOpenedWorkMode) return;
  // The stored picture is what is being renewed, so it may not serve as the source.
  std::unique_ptr<XPixelMap> picture(MakeThumbnail(kPictureWidth, kPictureHeight, false));
  SavePicture(*picture);
}

bool TScene::IsCurrentOnScreen() const {
  TActivityScreen* screen = TActivityScreen::GetCurrent();
  return m_active && screen && screen->GetLowerAnimationLayer() &&
         screen->GetLowerAnimationLayer()->GetBuffer();
}

XPixelMap* TScene::Render() {
  const XPoint areaOrigin(kSceneArea.left, kSceneArea.top);
  auto result = std::make_unique<XPixelMap>(kSceneArea.Size());
  if (IsCurrentOnScreen()) {
    XPixelMap* screen = TActivityScreen::GetCurrent()->GetLowerAnimationLayer()->GetBuffer();
    screen->CopyBits(kSceneArea, *result, result->GetBounds(), nullptr, 0);
    // The result begins at the corner of the scene area, so screen positions are moved back by it:
    // with the corner at (40, 20), the point (50, 60) lands on (10, 40). The canvas further down
    // keeps screen positions and needs no shift.
    if (m_background) m_background->DrawAnimationInto(*result, -areaOrigin);
    return result.release();
  }
  XPixelMap canvas(kScreenSize);
  if (m_background && m_background->GetPictureId() != 0) {
    try {
      // A picture that cannot be loaded costs only the background; the items are still drawn.
      XPixelMap picture(m_background->GetPictureId());
      picture.CopyTo(picture.GetSize(), canvas, areaOrigin, &kSceneArea, 0);
    } catch (const std::exception& e) {
      XTrace("XWarning", "The picture %d of a scene cannot be drawn (%s).\n", m_background->GetPictureId(),
             e.what());
    }
  }
  if (m_items) {
    XPixelMapDrawer drawer(canvas);
    // Drawn between the background's picture and its animation, as later drawing covers earlier.
    m_items->DrawAll(drawer, nullptr);
  }
  if (m_background) m_background->DrawAnimationInto(canvas, XPoint(0, 0));
  canvas.CopyBits(kSceneArea, *result, result->GetBounds(), nullptr, 0);
  return result.release();
}

void TScene::UpdateToolBar(TSceneItem* item) {
  using Op = TToolBarMessage::Operation;
  if (!item) {
    // The chain stops at the first message that the scene did not outlive.
    if (!TellToolBar(Op::kDisableStored, kPlay, kPlay2) ||
        !TellToolBar(Op::kDisableStored, kSpelling, kSpelling2) || !TellToolBar(Op::kValueOff, kToggle) ||
        !TellToolBar(Op::kDisableStored, kToggle) || !TellToolBar(Op::kDisableStored, kRecord, kRecord2))
      return;
    TellToolBar(Op::kDisableStored, kDelete, kDelete2);
    return;
  }
  XSafePtr<TScene> alive(this);
  // All the item's states are read before the first message goes out, because a listener may
  // delete the item. With the toggle flag set, play, spelling, record and delete are disabled, and
  // only the toggle button stays enabled to undo it.
  const bool free = !item->GetToggleFlag();
  const bool playable = free && item->HasSound();
  const bool spellable = free && item->GetKind() == TSceneItem::kSticker;
  TActivityScreen* screen = TActivityScreen::GetCurrent();
  const bool recordable = free && screen && screen->IsRecordingAllowed();
  auto state = [](bool on) { return on ? Op::kEnableStored : Op::kDisableStored; };
  if (!TellToolBar(state(playable), kPlay, kPlay2) || !TellToolBar(state(spellable), kSpelling, kSpelling2) ||
      !TellToolBar(free ? Op::kValueOff : Op::kValueOn, kToggle) ||
      !TellToolBar(Op::kEnableStored, kToggle) || !TellToolBar(state(recordable), kRecord, kRecord2))
    return;
  TellToolBar(state(free), kDelete, kDelete2);
}

void TScene::HandleActivityMessage(TActivityMessage& message, uint32_t mask) {
  const uint32_t id = message.GetId();
  switch (id) {
    case kToggle:
      ToggleSelectedItem();
      return;
    case kPlay:
    case kPlay2:
      // Answered by a posted message, so playing starts in the kPlayPosted case and not within the
      // handling of the click.
      PostActivityMessage(new TActivityMessage(kPlayPosted), kListenerMask);
      return;
    case kPlayPosted:
      PlaySelectedItem();
      return;
    case kTextTool:
    case kShapesTool:
    case kStickerTool: {
      const int32_t kind = id == kTextTool     ? TSceneItem::kText
                           : id == kShapesTool ? TSceneItem::kShape
                                               : TSceneItem::kSticker;
      TSceneItem* selected = GetSelectedItem();
      // A tool for another kind of item ends the selection; one that fits the selected item leaves
      // it.
      if (selected && selected->GetKind() != kind) SelectItem(nullptr);
      return;
    }
    case kDelete:
    case kDelete2:
      // Posted so that the item is not deleted while the message that asked for it is still being
      // handled.
      PostActivityMessage(new TActivityMessage(kDeletePosted), kListenerMask);
      return;
    case kDeletePosted:
    case kDeleteQuietly:
      DeleteSelectedItem(false);
      return;
    case kDeleteWithSound:
      DeleteSelectedItem(true);
      return;
    case TDeleteSceneItemActMsg::kId: {
      // Posted: the item may have gone with another scene meanwhile, so
      // only one of this scene's own is deleted.
      auto* doomed = dynamic_cast<TDeleteSceneItemActMsg*>(&message);
      // The pointer is looked up in the list before anything follows it, as its item may no longer
      // exist.
      if (doomed && m_items && m_items->Find(doomed->GetItem())) DeleteItem(doomed->GetItem());
      return;
    }
    case kDeselect:
    case kEmptySceneClick:
      SelectItem(nullptr);
      return;
    case TMediaSeqActMessage::kID: {
      auto* media = dynamic_cast<TMediaSeqActMessage*>(&message);
      if (!media || media->GetMessage().id != kPlayDoneSequence) return;
      // Turned into a plain message under the scene's own mask, which comes back to the
      // kPlayDoneSequence case and has the play buttons enabled.
      TActivityMessage done(kPlayDoneSequence);
      Tell(done, kListenerMask);
      return;
    }
    case kPlayDoneSequence:
      TellToolBar(TToolBarMessage::kEnableStored, kPlay, kPlay2);
      return;
    default:
      return;
  }
}
