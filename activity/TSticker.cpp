/*
 * Keeps a sticker's state in step between its stream record, its own fields and, while it is
 * active, a live animation. The getters prefer the animation, so saving, copying and playing see
 * what is on the screen, and deactivation copies the values back before deleting it. Activation
 * takes a counted reference on the description first, because the animation's sprite comes from
 * there. Playing hides the animation and listens on the dispatcher until the sequence's message
 * brings it back. A broadcast may end in the sticker's deletion, so selecting and playing test a
 * safe pointer to the animation before they go on.
 */
#include "activity/TSticker.h"

#include "activity/CStickerSeqAnim.h"
#include "activity/TActivityScreen.h"
#include "activity/TAnimationCursor.h"
#include "activity/TDeleteSceneItemActMsg.h"
#include "activity/TInActFileStream.h"
#include "activity/TStickerAnim.h"
#include "activity/TStickerRef.h"
#include "activity/TToolBar.h"
#include "framework/activitymsg/TActivityMsgDispatcher.h"
#include "framework/core/XInStream.h"
#include "framework/core/XOutStream.h"
#include "framework/core/XResourceMgr.h"
#include "framework/graphics/XPixelMapDrawer.h"
#include "activity/TRecordedSound.h"
#include "framework/media/TMediaCenter.h"
#include "framework/media/TMediaGroup.h"
#include "framework/media/TMediaSeqOptions.h"
#include "framework/media/TMediaSequence.h"
#include "framework/media/TSeqAnimMediaPlayer.h"
#include "framework/media/TSequenceAnimation.h"
#include "framework/media/TSoundMediaPlayer.h"
#include "framework/media/TMediaSeqActMsgListener.h"
#include "framework/media/XSequence.h"
#include "framework/media/XSound.h"
#include "framework/media/XSprite.h"
#include "framework/panes/XReanimator.h"

namespace {

XReanimatorRegistrar g_registrar(TSticker::kClassTag, new XClassCreator<TSticker>);

constexpr uint32_t kSelectedInActivity = 410024;
constexpr uint32_t kScenePlayButton = 410010;
constexpr uint32_t kPagePlayButton = 430010;
constexpr uint32_t kPlayListenerMask = 0x80000300;
constexpr uint32_t kPlayVisitorTypes = 0x80080100;
constexpr uint32_t kPlayRelayMask = 16;

constexpr uint32_t kActivityMode = 700101;
constexpr uint32_t kLockedActivityMode = 700102;

// 0 without a screen.
uint32_t CurrentModeID() {
  TActivityScreen* screen = TActivityScreen::GetCurrent();
  return screen ? screen->GetCurrentModeID() : 0;
}

XAnimationLayer* LowerLayer() {
  TActivityScreen* screen = TActivityScreen::GetCurrent();
  return screen ? screen->GetLowerAnimationLayer() : nullptr;
}

}  // namespace

TSticker::TSticker(XInStream& s) : TSceneItem(kSticker) { TSticker::Read(s); }

// During construction the virtual call runs this class's own AcquireStickerRef, not an override.
// The reference is held from here on, before any activation.
TSticker::TSticker(int32_t stickerId) : TSceneItem(kSticker), m_stickerId(stickerId) {
  AcquireStickerRef();
  if (!m_ref) return;
  m_hScale = m_ref->GetDefaultScale();
  m_vScale = m_ref->GetDefaultScale();
}

// Scales, layer and position go through the getters, so a copy of an active sticker takes the
// animation's values rather than the older fields. The copy starts with m_playing false, as it is
// not registered as a listener.
TSticker::TSticker(const TSticker& other)
    : TSceneItem(other),
      m_stickerId(other.m_stickerId),
      m_hScale(other.GetHScale()),
      m_vScale(other.GetVScale()),
      m_hFlip(other.m_hFlip),
      m_vFlip(other.m_vFlip),
      m_layer(other.GetLayer()) {
  // Set in the body because it is a base class member, which this initializer list cannot name.
  m_position = other.GetPosition();
}

// The sticker leaves the dispatcher before the broadcast, so the message cannot come back to an
// object under destruction. The description is released last, after the animation that took its
// sprite from it.
TSticker::~TSticker() {
  if (m_playing) {
    TActivityMsgDispatcher::Instance().RemoveListener(this);
    // Its end will find nobody to tell the scene: the play buttons come back now.
    TActivityMessage ended(kPlayEnded);
    TActivityMsgDispatcher::Instance().Broadcast(ended, 8);
  }
  delete m_anim;
  m_anim = nullptr;
  ReleaseStickerRef();
}

XFixed TSticker::KeepScale(XFixed scale) {
  if (scale < TStickerRef::kMinScale) return TStickerRef::kMinScale;
  if (scale > TStickerRef::kMaxScale) return TStickerRef::kMaxScale;
  return scale;
}

// The fields are read in the order Write puts them. They go into locals first, so a read that
// throws midway leaves this class's members as they were. Only members are set, not an existing
// animation.
void TSticker::Read(XInStream& s) {
  TSceneItem::Read(s);
  if (s.ReadUShort() != kStickerVersion) TInActFileStream::ReportBadRecord(s);
  // The raw 16.16 bits travel unsigned: 0x00008000 is 0.5. Values from 0x80000000 up turn negative
  // in the cast, and KeepScale then raises them to the minimum.
  const XFixed h = XFixed::FromRaw(int32_t(s.ReadULong()));
  const XFixed v = XFixed::FromRaw(int32_t(s.ReadULong()));
  const bool hFlip = s.ReadBool();
  const bool vFlip = s.ReadBool();
  const int32_t layer = s.ReadLong();
  const int32_t stickerId = s.ReadLong();
  m_hScale = KeepScale(h);
  m_vScale = KeepScale(v);
  m_hFlip = hFlip;
  m_vFlip = vFlip;
  m_layer = layer;
  m_stickerId = stickerId;
}

// Order and widths must match Read exactly; a change to either needs both changed and a new
// version number.
void TSticker::Write(XOutStream& s) const {
  TSceneItem::Write(s);
  s.WriteUShort(kStickerVersion);
  s.WriteULong(uint32_t(GetHScale().Raw()));
  s.WriteULong(uint32_t(GetVScale().Raw()));
  s.WriteBool(m_hFlip);
  s.WriteBool(m_vFlip);
  s.WriteLong(GetLayer());
  s.WriteLong(m_stickerId);
}

XPoint TSticker::GetPosition() const { return m_anim ? m_anim->GetPosition() : m_position; }

XFixed TSticker::GetHScale() const { return m_anim ? m_anim->GetHScale() : m_hScale; }

XFixed TSticker::GetVScale() const { return m_anim ? m_anim->GetVScale() : m_vScale; }

int32_t TSticker::GetLayer() const { return m_anim ? m_anim->GetLayer() : m_layer; }

int32_t TSticker::GetCopyMode() const {
  return XSpriteAnimation::kTransparent | (m_hFlip ? XSpriteAnimation::kMirrored : 0) |
         (m_vFlip ? XSpriteAnimation::kFlipped : 0);
}

void TSticker::SetSelected(bool selected) {
  if (selected != IsSelected()) {
    TSceneItem::SetSelected(selected);
    // Taken before the broadcast, as m_anim itself could not be read once the sticker is deleted.
    // Without an animation it is null from the start and the method returns below, where nothing
    // would be left to do.
    XSafePtr<XAnimation> anim(m_anim);
    if (m_anim) m_anim->ShowSelection(selected, true);
    if (selected && CurrentModeID() == kActivityMode) {
      TActivityMessage message(kSelectedInActivity);
      TActivityMsgDispatcher::Instance().Broadcast(message, 0xFFFFFFFFu);
    }
    // A listener may have deleted the sticker with its animation.
    if (!anim) return;
  }
  // Reached for an unchanged selection too, so calling again with the same value still refreshes
  // the cursor regions.
  if (m_anim) m_anim->AddHandleCursorRegions();
}

void TSticker::SetToggleFlag(bool on) {
  if (on == GetToggleFlag()) return;
  TSceneItem::SetToggleFlag(on);
  if (!m_anim) return;
  m_anim->RemoveHandleCursorRegions();
  // Handles are built with the lock state of that moment, and ShowSelection(true) builds them only
  // when there are none. Hiding first is what makes new ones appear with the new state.
  if (IsSelected()) {
    m_anim->ShowSelection(false, false);
    m_anim->ShowSelection(true, false);
  }
  m_anim->Invalidate(false);
  m_anim->AddHandleCursorRegions();
}

// A reference already held is kept without counting again, so the single release in
// ReleaseStickerRef balances it.
void TSticker::AcquireStickerRef() {
  if (m_ref) return;
  if (TStickerRef* found = TStickerRef::Find(m_stickerId)) {
    found->AddReference();
    m_ref = found;
    return;
  }
  // The new description gets no AddReference, unlike a found one, though it is released the same
  // way. The second Find tells whether creating it made the id known. If not, the deletion is
  // posted rather than done here, so callers such as Activate can still finish with this sticker.
  m_ref = new TStickerRef(m_stickerId);
  if (!TStickerRef::Find(m_stickerId))
    PostActivityMessage(new TDeleteSceneItemActMsg(this), TDeleteSceneItemActMsg::kMask);
}

// The member is cleared before the reference goes, so a second call does nothing.
void TSticker::ReleaseStickerRef() {
  TStickerRef* ref = m_ref;
  m_ref = nullptr;
  if (ref) ref->RemoveReference();
}

// Needs m_anim. Without a description the sprite id is 0. An adopted animation passes withLayer
// false and keeps its own layer, which GetLayer then reports instead of m_layer.
void TSticker::ApplyToAnimation(bool withLayer) {
  m_anim->SetSpriteIDAndMoveTo(m_ref ? m_ref->GetSpriteId() : 0, m_position);
  m_anim->SetScale(m_hScale, m_vScale);
  if (withLayer) m_anim->SetLayer(m_layer);
  m_anim->SetCopyMode(GetCopyMode());
}

void TSticker::CreateAnimation() {
  if (m_anim) return;
  m_anim = new TStickerAnim(this, LowerLayer());
  ApplyToAnimation(true);
  // A locked sticker is disabled only in mode 700102; in other modes it still takes clicks.
  if (GetToggleFlag() && CurrentModeID() == kLockedActivityMode)
    m_anim->SetEnabled(false);
}

// When the sticker already has an animation, the argument is neither adopted nor deleted and stays
// the caller's. Once adopted, it is deleted by Deactivate or the destructor.
void TSticker::AttachAnimation(TStickerAnim* animation) {
  if (m_anim || !animation) return;
  m_anim = animation;
  m_anim->SetOwner(this);
  ApplyToAnimation(false);
}

// The reference must come first: CreateAnimation asks the description for its sprite id.
void TSticker::Activate() {
  AcquireStickerRef();
  CreateAnimation();
  m_anim->AddHandleCursorRegions();
}

void TSticker::Deactivate() {
  TSceneItem::Deactivate();
  if (m_anim) {
    m_position = m_anim->GetPosition();
    m_hScale = m_anim->GetHScale();
    m_vScale = m_anim->GetVScale();
    m_layer = m_anim->GetLayer();
    // The member is cleared before the delete, so the getters already answer from the fields just
    // copied while the animation is being destroyed.
    TStickerAnim* anim = m_anim;
    m_anim = nullptr;
    delete anim;
  }
  ReleaseStickerRef();
}

bool TSticker::HasSound() { return GetSound() != nullptr || (m_ref && m_ref->IsPlayable()); }

void TSticker::PlaySound() {
  if (!m_ref || !ResourceExists(XSequence::kType, m_ref->GetAnimId())) return;
  // A listener may delete the sticker, and its animation with it.
  const bool active = m_anim != nullptr;
  XSafePtr<XAnimation> alive(m_anim);
  auto gone = [&] { return active && !alive; };
  for (uint32_t button : {kScenePlayButton, kPagePlayButton}) {
    TToolBarMessage disable(TToolBarMessage::kDisableStored, button);
    TActivityMsgDispatcher::Instance().Broadcast(disable, TToolBarMessage::kToolBarMask);
    if (gone()) return;
  }
  try {
    // Listening and m_playing are set before the start, so an end reported during the start is
    // already handled. The catch block undoes both.
    TActivityMsgDispatcher::Instance().AddListener(this);
    m_playing = true;
    std::unique_ptr<TMediaSequence> sequence = BuildPlaySequence();
    auto listener =
        std::make_unique<TMediaSeqActMsgListener>(kPlayListenerMask, kPlayVisitorTypes, kPlayRelayMask);
    // Both are the media centre's from here, even when the start throws.
    StartMediaSequence(sequence.release(), kPlaySequence, listener.release(), true, true);
  } catch (...) {
    // Not started: no end will come to give the play buttons back. A
    // sticker deleted meanwhile gave them back already.
    if (!gone()) {
      m_playing = false;
      TActivityMsgDispatcher::Instance().RemoveListener(this);
      TActivityMessage ended(kPlayEnded);
      TActivityMsgDispatcher::Instance().Broadcast(ended, 8);
    }
    throw;
  }
  // If the end arrived during the start, m_playing is false again and the picture was already
  // shown. Hiding it now would leave it hidden, with no later message to bring it back.
  if (gone() || !m_playing || !m_anim) return;
  m_anim->ShowSelection(false, false);
  m_anim->SetVisible(false);
}

// An inactive sticker is measured from its sprite and scales. No description, sprite id 0 or a
// sprite that throws gives an empty size.
XSize TSticker::GetExtent() const {
  if (m_anim) return m_anim->GetBounds().Size();
  if (!m_ref || m_ref->GetSpriteId() == 0) return XSize();
  try {
    return XSprite(m_ref->GetSpriteId()).GetScaledSize(GetHScale(), GetVScale());
  } catch (const CException&) {
    return XSize();
  }
}

// Needs m_ref, which PlaySound has checked. Each part stays in a unique_ptr until its new owner
// exists, so an exception on the way leaks nothing.
std::unique_ptr<TMediaSequence> TSticker::BuildPlaySequence() {
  // The animation where the sticker is, at its scale, mirrored like it and
  // on its layer.
  TMediaSeqOptions where;
  where.layer = m_anim ? m_anim->GetContainer() : nullptr;
  auto played = std::make_unique<CStickerSeqAnim>(GetExtent(), TMediaCenter::LayerFor(&where),
                                                  TMediaSeqOptions::kDefaultTrackCount,
                                                  int32_t(kPlaySequence), nullptr);
  played->MoveTo(GetPosition());
  played->SetScale(GetHScale(), GetVScale());
  played->SetCopyMode(GetCopyMode());
  // A plain pointer, because the animation's sounds may still have to be turned off below, after
  // the player has taken ownership.
  CStickerSeqAnim* shown = played.get();
  auto animation = std::make_unique<TSeqAnimMediaPlayer>(shown, true, true);
  played.release();  // the player owns it from here
  animation->AddANIM(m_ref->GetAnimId());
  animation->SetAnimLayer(GetLayer());
  auto group = std::make_unique<TMediaGroup>();
  group->AppendPlayer(animation.release());  // the group's, even when it throws
  // The child's recording plays with it instead of the animation's own
  // sounds; one that yields no sound is left out.
  if (TRecordedSound* recording = GetSound())
    if (std::unique_ptr<XSound> sound(recording->CreateSound()); sound) {
      auto player = std::make_unique<TSoundMediaPlayer>(sound.get(), true, 200);
      sound.release();  // the player owns it from here
      group->AppendPlayer(player.release());
      shown->SetSoundsOn(false);
    }
  auto sequence = std::make_unique<TMediaSequence>(0);
  sequence->AddGroup(group.release());  // the sequence's, even when it throws
  return sequence;
}

void TSticker::HandleActivityMessage(TActivityMessage& message, uint32_t mask) {
  // The static_cast checks nothing at run time, so the message id has to match first.
  auto* media = message.GetId() == TMediaSeqActMessage::kID ? static_cast<TMediaSeqActMessage*>(&message) : nullptr;
  if (m_playing && media && media->GetMessage().id == kPlaySequence) {
    // Cleared first, so a further message of the sequence takes the ordinary path to the base
    // class. The closing broadcast is the last step before returning, because a listener may
    // delete the sticker.
    m_playing = false;
    if (m_anim) {
      m_anim->SetVisible(true);
      if (IsSelected()) m_anim->ShowSelection(true, true);
    }
    TActivityMsgDispatcher::Instance().RemoveListener(this);
    TActivityMessage ended(kPlayEnded);
    TActivityMsgDispatcher::Instance().Broadcast(ended, 8);
    return;
  }
  TSceneItem::HandleActivityMessage(message, mask);
}

void TSticker::DrawInto(XPixelMapDrawer& drawer, const XRect* clip) {
  // A description taken for this call alone; a missing one draws nothing
  // here (activating the sticker is what asks for its deletion).
  const bool ownRef = !m_ref;
  if (ownRef) {
    m_ref = TStickerRef::Find(m_stickerId);
    if (m_ref)
      m_ref->AddReference();
    else
      m_ref = new TStickerRef(m_stickerId);
  }
  TStickerAnim* anim = m_anim;
  const bool ownAnim = !anim;
  if (ownAnim) {
    // Off the screen: in no layer.
    anim = new TStickerAnim(this, nullptr);
    // The temporary animation is not stored in m_anim, so the sticker still counts as inactive and
    // its fields stay the source of its values.
    anim->SetSpriteIDAndMoveTo(m_ref ? m_ref->GetSpriteId() : 0, m_position);
    anim->SetScale(m_hScale, m_vScale);
    anim->SetCopyMode(GetCopyMode());
  }
  const XRect whole = clip ? *clip : XRect(XPoint(0, 0), drawer.GetSize());
  try {
    anim->Draw(drawer, whole);
  } catch (...) {
    // Temporaries go on both the failing and the normal path, the animation before the
    // description.
    if (ownAnim) delete anim;
    if (ownRef) ReleaseStickerRef();
    throw;
  }
  if (ownAnim) delete anim;
  if (ownRef) ReleaseStickerRef();
}

// The flips live in the fields even while active; the animation only receives the copy mode made
// from them.
void TSticker::SetFlip(bool h, bool v) {
  m_hFlip = h;
  m_vFlip = v;
  if (m_anim) m_anim->SetCopyMode(GetCopyMode());
}

void TSticker::SetPosition(const XPoint& position) {
  if (m_anim) m_anim->MoveTo(position);
  m_position = position;
}

void TSticker::SetLayer(int32_t layer) {
  m_layer = layer;
  if (!m_anim) return;
  // SetLayer has the layer re-sort the animation.
  m_anim->SetLayer(layer);
}

void TSticker::BeginDrag() {
  if (m_anim) m_anim->StartDrag();
}
