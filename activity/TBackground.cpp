/*
 * Turns a background's id into its description, shows the ornament and sound map while the scene
 * is up, and answers dropped stickers with sounds. Construction and Read end in Load, which copies
 * the resource's values into the members; Prepare builds the pixel map and animation from those
 * ids and starts listening, and Hide undoes both. A drop message reaches PlaySoundAt, which takes
 * the sound map's pixel, undoes the gamma through DrawnColor and lets FindEntry pick the sound. A
 * damaged description or a picture that fails to load is traced, and the background carries on
 * without it.
 */
#include "activity/TBackground.h"

#include <cstdlib>
#include <exception>

#include "activity/CPlaySoundMapSoundMsg.h"
#include "activity/TActivityScreen.h"
#include "activity/TInActFileStream.h"
#include "activity/TSoundStarter.h"
#include "framework/activitymsg/TActivityMsgDispatcher.h"
#include "framework/core/XInHandleStream.h"
#include "framework/core/XInStream.h"
#include "framework/core/XLockable.h"
#include "framework/core/XOutStream.h"
#include "framework/core/XResType.h"
#include "framework/core/XResourceMgr.h"
#include "framework/graphics/XGamma.h"
#include "framework/graphics/XPixelMap.h"
#include "framework/media/XPixMapAnimation.h"
#include "framework/panes/XReanimator.h"
#include "platform/Trace.h"

namespace {

XReanimatorRegistrar g_registrar(TBackground::kClassTag, new XClassCreator<TBackground>);

constexpr uint32_t kSoundMapRelayMask = 2;
// Bytes of one sound-map entry: u32 sound id and three u16 components.
constexpr int64_t kEntryBytes = 10;

bool SoundExists(int32_t id) {
  for (const char* type : {"IMA ", "WVS ", "WAVE"}) {
    const char code[5] = {type[0], type[1], type[2], type[3], 0};
    if (ResourceExists(XMakeResType(code), id)) return true;
  }
  return false;
}

// Palettes are read with the gamma preference applied to entries 10 up to
// the last 20; sound-map entries name the colours as the picture was
// drawn, so the gamma is undone before they are compared.
constexpr int kFirstGammaEntry = 10;
// The palette has 256 entries, so leaving out the last 20 makes 255 - 20 = 235 the highest index
// touched.
constexpr int kLastGammaEntry = 235;

// The gamma is undone by applying its reciprocal, so 1.4 is answered with 1/1.4. A gamma of 0 or
// less would make no usable reciprocal and leaves the colour as it is.
XColor DrawnColor(uint8_t index) {
  XColor color = XPixelMap::PixelToColor(index);
  const double gamma = GetGamma();
  if (index >= kFirstGammaEntry && index <= kLastGammaEntry && gamma > 0.0) color.ApplyGamma(1.0 / gamma);
  return color;
}

// The limit is inclusive: 110 against 100 matches, 111 does not. The subtraction is done in int so
// that a smaller first value gives a negative difference instead of wrapping.
bool Near(uint8_t a, uint8_t b) {
  return std::abs(int(a) - int(b)) <= TBackground::kColorTolerance;
}

}  // namespace

struct TBackground::Description {
  int32_t pictureId = 0;
  int32_t ornamentPictureId = 0;
  XPoint ornamentPosition;
  int32_t soundMapId = 0;
  std::vector<SoundMapEntry> entries;
};

TBackground::TBackground(int32_t id) : TActivityMsgListener(kListenerMask, 0), m_backgroundId(id) {
  Load();
}

TBackground::TBackground(XInStream& s) : TActivityMsgListener(kListenerMask, 0) {
  TBackground::Read(s);
}

// The bases are built afresh instead of copied, and the ornament and sound map start out empty, so
// the copy needs a Prepare of its own.
TBackground::TBackground(const TBackground& other)
    : XStreamable(other),
      TActivityMsgListener(kListenerMask, 0),
      MSafePtrTarget(),
      m_backgroundId(other.m_backgroundId) {
  Load();
}

// Defined here because the unique_ptr members need the complete XPixelMap and XPixMapAnimation,
// which the header only declares.
TBackground::~TBackground() = default;

void TBackground::Read(XInStream& s) {
  // A foreign version is only reported; the id is read all the same, in the layout of version 1.
  if (s.ReadUShort() != kRecordVersion) TInActFileStream::ReportBadRecord(s);
  m_backgroundId = s.ReadLong();
  Load();
}

void TBackground::Write(XOutStream& s) const {
  s.WriteUShort(kRecordVersion);
  s.WriteLong(m_backgroundId);
}

TBackground::Description TBackground::ReadDescription(int32_t id) {
  XInHandleStream s(kInfoType, id, 0, true);
  Description d;
  s.ReadString();  // the name, not kept
  d.pictureId = int32_t(s.ReadULong());
  if (s.ReadBool()) {
    d.ornamentPictureId = int32_t(s.ReadULong());
    d.ornamentPosition = s.ReadPoint();
  }
  if (s.ReadBool()) {
    d.soundMapId = int32_t(s.ReadULong());
    const int16_t count = s.ReadShort();
    // The whole list is checked before the first entry is read: a count of 3 asks for 30 bytes. A
    // negative count skips both this and the loop.
    if (count > 0) s.RequireRemaining(count * kEntryBytes);
    for (int16_t i = 0; i < count; ++i) {
      SoundMapEntry e{int32_t(s.ReadULong()), XColor()};
      uint8_t red, green, blue;
      s.ReadColorComponents(red, green, blue);
      e.color = XColor(red, green, blue);
      d.entries.push_back(e);
    }
  }
  return d;
}

bool TBackground::Load() {
  m_loaded = true;
  m_soundMapEntries.clear();
  if (!ResourceExists(kInfoType, m_backgroundId)) {
    XTrace("XWarning", "Background %d has no description; the default one stands in.\n", m_backgroundId);
    m_backgroundId = kDefaultId;
    return false;
  }
  // The description is collected apart and moved into the members after the try, so a resource
  // that fails halfway cannot leave a mixture of read and old values.
  Description d;
  bool whole = true;
  try {
    d = ReadDescription(m_backgroundId);
  } catch (const std::exception& e) {
    XTrace("XWarning", "The description of background %d is damaged (%s).\n", m_backgroundId, e.what());
    d = Description();
    whole = false;
  }
  m_pictureId = d.pictureId;
  m_ornamentPictureId = d.ornamentPictureId;
  m_ornamentPosition = d.ornamentPosition;
  m_soundMapId = d.soundMapId;
  m_soundMapEntries = std::move(d.entries);
  return whole;
}

// What is already loaded is kept, so a second call does not build it again. Listening starts even
// without a sound map, because a drop may still ask for the fallback sound.
void TBackground::Prepare() {
  if (m_soundMapId != 0 && !m_soundMap) {
    try {
      m_soundMap = std::make_unique<XPixelMap>(m_soundMapId);
    } catch (const std::exception& e) {
      XTrace("XWarning", "The sound map %d of background %d cannot be loaded (%s).\n", m_soundMapId,
             m_backgroundId, e.what());
    }
  }
  TActivityScreen* screen = TActivityScreen::GetCurrent();
  XAnimationLayer* layer = screen ? screen->GetTopAnimationLayer() : nullptr;
  if (m_ornamentPictureId != 0 && !m_ornament && layer) {
    try {
      m_ornament = std::make_unique<XPixMapAnimation>(layer, m_ornamentPictureId);
      m_ornament->MoveTo(m_ornamentPosition);
      m_ornament->SetLayer(kOrnamentLayer);
      m_ornament->SetEnabled(false);
    } catch (const std::exception& e) {
      // A failure after the animation was made would otherwise leave it half set up, and the next
      // Prepare would take it as done.
      m_ornament.reset();
      XTrace("XWarning", "The ornament %d of background %d cannot be shown (%s).\n", m_ornamentPictureId,
             m_backgroundId, e.what());
    }
  }
  TActivityMsgDispatcher::Instance().AddListener(this);
}

void TBackground::Show() {
  Prepare();
  TBackgroundMsg shown(TBackgroundMsg::kShownId, this);
  TActivityMsgDispatcher::Instance().Broadcast(shown, TBackgroundMsg::kShownMask);
}

void TBackground::Hide() {
  // Pointers handed out earlier by GetOrnament and GetSoundMap are dead once the resets below have
  // run.
  if (TActivityMsgDispatcher* dispatcher = TActivityMsgDispatcher::Existing())
    dispatcher->RemoveListener(this);
  m_soundMap.reset();
  m_ornament.reset();
}

void TBackground::DrawAnimationInto(XPixelMap& map, const XPoint& offset) {
  if (m_ornamentPictureId == 0) return;
  try {
    // Declared outside the branch so that a picture loaded just for this call lives until CopyTo
    // has used it.
    std::unique_ptr<XPixelMap> temporary;
    XPixelMap* source = m_ornament ? m_ornament->GetPixMap() : nullptr;
    if (!source) {
      temporary = std::make_unique<XPixelMap>(m_ornamentPictureId);
      source = temporary.get();
    }
    source->CopyTo(source->GetSize(), map, m_ornamentPosition + offset, nullptr, 1);
  } catch (const std::exception& e) {
    XTrace("XWarning", "The ornament %d cannot be drawn (%s).\n", m_ornamentPictureId, e.what());
  }
}

// The order of the entries counts, since the tolerance lets one pixel match several. The result
// points into m_soundMapEntries and is good only until the next Load.
const TBackground::SoundMapEntry* TBackground::FindEntry(const XColor& color) const {
  for (const SoundMapEntry& e : m_soundMapEntries) {
    if (Near(e.color.GetRed(), color.GetRed()) && Near(e.color.GetGreen(), color.GetGreen()) &&
        Near(e.color.GetBlue(), color.GetBlue()))
      return &e;
  }
  return nullptr;
}

void TBackground::PlaySoundAt(const XPoint& point, bool playFallback) {
  const SoundMapEntry* entry = nullptr;
  if (m_soundMap && m_soundMap->GetBounds().Contains(point)) {
    uint8_t index;
    {
      // The pixel's address is used only under the lock; the index is copied out so that the lock
      // ends before the search.
      XLockGuard lock(*m_soundMap);
      index = *m_soundMap->GetPixelAddress(point);
    }
    entry = FindEntry(DrawnColor(index));
  }
  // An entry with sound id 0 counts as no match and leads to the fallback. A matched sound that
  // does not exist stays silent instead, because the return stands outside the existence check.
  if (entry && entry->soundId != 0) {
    if (SoundExists(entry->soundId))
      StartActivitySound(XMakeResType("WAV "), entry->soundId, kSoundMapSequence, kSoundMapRelayMask);
    return;
  }
  if (playFallback) StartActivitySound(XMakeResType("IMA "), kFallbackSound, 0, 0);
}

void TBackground::HandleActivityMessage(TActivityMessage& message, uint32_t mask) {
  // The mask alone does not settle the kind: TDeleteSceneItemActMsg is posted with mask 8 too.
  if (message.GetId() != CPlaySoundMapSoundMsg::kId) return;
  auto* drop = dynamic_cast<CPlaySoundMapSoundMsg*>(&message);
  if (!drop) return;
  // Screen x 119 becomes 5 in the scene area; 113 becomes -1, which lies outside the map and can
  // only give the fallback.
  PlaySoundAt(drop->GetPoint() - XPoint(kSceneLeft, 0), drop->GetPlayFallback());
}
