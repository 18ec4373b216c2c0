/*
 * Plays media sequences and passes their messages to the party that asked for them. Each way in
 * builds or takes a sequence and ends in Launch, which wraps it in a controller, binds the
 * caller's function and starts it. The controller's serial number ties the two together: OnMessage
 * looks the function up by it and forgets both at the ending message. The free Start functions do
 * the same for a listener object, which is bound through a small forwarding function and belongs
 * to the launch until something starts. Ownership passes down step by step, so a failure at any
 * stage deletes what was handed in.
 */
#include "framework/media/TMediaCenter.h"

#include <vector>

#include "framework/activitymsg/TActivityMsgDispatcher.h"
#include "framework/media/TClAnimMediaPlayer.h"
#include "framework/media/TMediaGroup.h"
#include "framework/media/TMediaSeqActMsgListener.h"
#include "framework/media/TMediaSeqOptions.h"
#include "framework/media/TMediaSeqResourceContext.h"
#include "framework/media/TMediaSequence.h"
#include "framework/media/TSeqAnimMediaPlayer.h"
#include "framework/media/TSoundMediaPlayer.h"
#include "platform/Exceptions.h"
#include "platform/Trace.h"

namespace {

TMediaCenter* g_center = nullptr;
// While this is null, only options that name a layer of their own give one.
TMediaCenter::LayerSource g_layerSource = nullptr;
// May be set to null, in which case LoadMSR traces the request and loads nothing.
TMediaCenter::MSRLoader g_msrLoader = &LoadMediaSequence;

// No player: an empty group.
std::unique_ptr<TMediaSequence> OnePlayerSequence(uint32_t sequenceId, std::unique_ptr<TMediaPlayer> player) {
  auto group = std::make_unique<TMediaGroup>();
  // The group takes over the player, and below the sequence takes over the group, hence the
  // releases.
  if (player) group->AppendPlayer(player.release());
  auto sequence = std::make_unique<TMediaSequence>(sequenceId);
  sequence->AddGroup(group.release());
  return sequence;
}

// Takes the queue, and the animation too if one is given. A given animation keeps its own sprite,
// as spriteId is used only when the player makes a new one.
std::unique_ptr<TMediaSequence> BuildClassicAnim(TInstPreloadQueue* queue, uint32_t sequenceId,
                                                 const TMediaSeqOptions* options,
                                                 TClassicAnimation* animation, int32_t spriteId) {
  std::unique_ptr<TClAnimMediaPlayer> player;
  if (animation) {
    player = std::make_unique<TClAnimMediaPlayer>(animation, true, queue);
  } else {
    const XPoint at = options ? options->position : XPoint();
    player = std::make_unique<TClAnimMediaPlayer>(TMediaCenter::LayerFor(options), queue, int32_t(sequenceId),
                                                  at.x, at.y, spriteId);
  }
  if (options) {
    // A three-way setting: not given leaves the player's default, 1 turns hiding on, and another
    // value turns it off.
    if (options->hideAtEnd != TMediaSeqOptions::kNotGiven) player->SetHideAtEnd(options->hideAtEnd == 1);
    // The player holds its animation through a safe pointer, which can be null.
    if (TClassicAnimation* a = player->GetAnimation()) {
      if (options->HasStacking()) a->SetLayer(options->stackingValue);
      if (options->HasPosition()) a->MoveTo(options->position);
      if (options->HasScale()) a->SetScale(options->scale, options->scale);
    }
  }
  return OnePlayerSequence(sequenceId, std::move(player));
}

// Builds a player for one sequence animation resource; the sequence id also serves as the
// animation's user word.
std::unique_ptr<TMediaPlayer> MakeSeqAnimPlayer(int32_t resourceId, uint32_t sequenceId,
                                                const TMediaSeqOptions* options) {
  const int32_t tracks = options ? options->TrackCountOr10() : TMediaSeqOptions::kDefaultTrackCount;
  // Only an explicit 1 shows the first frame; without options, or with the setting not given, it
  // stays off.
  const bool showFirst = options && options->showFirstFrame == 1;
  auto player = std::make_unique<TSeqAnimMediaPlayer>(TMediaCenter::LayerFor(options), tracks, showFirst,
                                                      int32_t(sequenceId));
  player->AddANIM(resourceId);
  // Without options the defaults chosen above stand and nothing more is applied.
  if (!options) return player;
  if (options->hideAtEnd != TMediaSeqOptions::kNotGiven) player->SetHideAtEnd(options->hideAtEnd == 1);
  if (options->HasStacking()) player->SetAnimLayer(options->stackingValue);
  TSequenceAnimation* a = player->GetAnimation();
  if (options->HasPosition()) a->MoveTo(options->position);
  if (options->HasScale()) a->SetScale(options->scale, options->scale);
  if (options->ignoreClicks != TMediaSeqOptions::kNotGiven) a->SetIgnoreClicks(options->ignoreClicks == 1);
  return player;
}

std::unique_ptr<TMediaSequence> BuildSoundAnim(XResType type, int32_t resourceId, uint32_t sequenceId,
                                               const TMediaSeqOptions* options) {
  // Stays null for a type that is not handled. The result is then a sequence with an empty group,
  // not a null pointer, so the launch still goes ahead. The options matter only to the animation
  // branch, as a sound takes none of them.
  std::unique_ptr<TMediaPlayer> player;
  if (type == XSequence::kType)
    player = MakeSeqAnimPlayer(resourceId, sequenceId, options);
  else if (type == XMakeResType("IMA ") || type == XMakeResType("WAV "))
    player = std::make_unique<TSoundMediaPlayer>(resourceId, TSoundMediaPlayer::kDefaultPollMs);
  else
    XTrace("MediaSeqFlow", "sequence %u: no player for this type\n", sequenceId);
  return OnePlayerSequence(sequenceId, std::move(player));
}

// Gives null both when there is no reader and when the reader throws a CException, and Launch in
// turn answers null with null. An exception of another type passes through to the caller.
TMediaSequence* LoadMSR(int32_t resourceId, uint32_t sequenceId, TMediaSeqResourceContext* context,
                        const TMediaSeqOptions* options) {
  if (!g_msrLoader) {
    XTrace("MediaSeqFlow", "'MSR ' %d: no reader\n", resourceId);
    return nullptr;
  }
  try {
    return g_msrLoader(resourceId, sequenceId, context, options);
  } catch (const CException&) {
    XTrace("MediaSeqFlow", "'MSR ' %d cannot be read\n", resourceId);
    return nullptr;
  }
}

using OwnedFunction = std::unique_ptr<TMediaCenter::TMediaMsgBCastFunction>;

// Hands the function over only when the launch binds it; until then it
// stays with the caller's pointer.
TMediaCenter::Binder Passing(OwnedFunction& function) {
  // Holds a reference to the caller's pointer, so it must be called before that pointer goes out
  // of scope. If the launch gives up earlier, the pointer is still full and deletes the function.
  return [&function](TMediaSeqController*) { return function.release(); };
}

// Binds the listener to the controller and registers it. The listener
// stays with the caller.
TMediaCenter::Binder Binding(TMediaSeqActMsgListener* listener) {
  return [listener](TMediaSeqController* controller) -> TMediaCenter::TMediaMsgBCastFunction* {
    // Made before the listener is registered, so that a failed allocation leaves the dispatcher
    // unchanged.
    auto function = std::make_unique<media_msg_function>(listener);
    listener->SetController(controller);
    TActivityMsgDispatcher::Instance().AddListener(listener);
    return function.release();
  };
}

// Takes the listener and an owned sequence, even when it throws; the
// listener goes too when nothing starts.
void LaunchBound(TMediaSequence* sequence, uint32_t sequenceId, bool ownsSequence, bool endOnly,
                 TMediaSeqActMsgListener* listener) {
  // Deletes the listener when Launch throws or returns null.
  std::unique_ptr<TMediaSeqActMsgListener> owned(listener);
  // Guards an owned sequence while Instance may still have to create the center; one that is not
  // owned is left alone.
  std::unique_ptr<TMediaSequence> given(ownsSequence ? sequence : nullptr);
  TMediaCenter& center = TMediaCenter::Instance();
  given.release();  // Launch takes it
  if (!center.Launch(sequence, sequenceId, ownsSequence, endOnly, Binding(listener))) return;
  owned.release();  // it deletes itself after its sequence's last message
}

}  // namespace

TMediaCenter& TMediaCenter::Instance() {
  if (!g_center) g_center = new TMediaCenter;
  return *g_center;
}

void TMediaCenter::DeleteInstance() {
  // The center goes before the broadcaster, because its destructor takes it off the broadcaster's
  // list.
  delete g_center;
  g_center = nullptr;
  TMediaSeqController::ZMessageBroadcaster::DeleteInstance();
}

void TMediaCenter::SetLayerSource(LayerSource source) {
  g_layerSource = source;
}

void TMediaCenter::SetMSRLoader(MSRLoader loader) {
  g_msrLoader = loader;
}

XAnimationLayer* TMediaCenter::LayerFor(const TMediaSeqOptions* options) {
  // A layer in the options wins over the layer source; with neither the result is null.
  if (options && options->layer) return options->layer;
  return g_layerSource ? g_layerSource() : nullptr;
}

TMediaCenter::TMediaCenter() {
  TMediaSeqController::ZMessageBroadcaster::Instance().AddListener(this);
}

TMediaCenter::~TMediaCenter() {
  // Asks for an existing broadcaster only, so that going away does not create a new one.
  if (auto* broadcaster = TMediaSeqController::ZMessageBroadcaster::Existing())
    broadcaster->RemoveListener(this);
}

void TMediaCenter::AddController(TMediaSeqController* controller, TMediaMsgBCastFunction* function,
                                 bool endOnly) {
  // Owns the function from the first line, so it is not lost if an insertion below throws.
  OwnedFunction owned(function);
  const uint32_t serial = controller->GetSerial();
  try {
    // Controller and function are entered before the start, so that a message raised by the start
    // itself finds them.
    m_controllers[serial] = controller;
    // A function goes into just one of the two maps, chosen by endOnly. Without a function the
    // controller is still recorded, so StopAll reaches it.
    if (owned) (endOnly ? m_endOnly : m_allMessages)[serial] = std::move(owned);
    controller->Start();
  } catch (...) {
    // Undoes the entries above. Erasing a serial that a map does not hold has no effect, so there
    // is no need to know which map was used.
    m_controllers.erase(serial);
    m_allMessages.erase(serial);
    m_endOnly.erase(serial);
    throw;
  }
}

void TMediaCenter::OnMessage(const TMediaSeqMessage& message) {
  const uint32_t serial = message.serial;
  if (message.kind == TMediaSeqMessage::kStoppedQuietly) {
    // A quiet stop drops the function without calling it. The serial is in one map at most, so the
    // second is tried only when the first erased nothing.
    if (m_endOnly.erase(serial) == 0) m_allMessages.erase(serial);
    m_controllers.erase(serial);
    return;
  }
  // Keeps an ending function alive through its own call. That call may come back into the center,
  // for example to stop everything, and by then the map no longer holds the function.
  std::unique_ptr<TMediaMsgBCastFunction> taken;
  bool called = false;
  if (auto it = m_allMessages.find(serial); it != m_allMessages.end()) {
    called = true;
    // An ending message takes the function out before the call.
    if (TMediaSeqMessage::IsEnding(message.kind)) {
      taken = std::move(it->second);
      m_allMessages.erase(it);
      (*taken)(message);
    } else {
      (*it->second)(message);
    }
  }
  // Functions that want only the end hear nothing of a message that does not end the sequence.
  if (!TMediaSeqMessage::IsEnding(message.kind)) return;
  if (!called) {
    if (auto it = m_endOnly.find(serial); it != m_endOnly.end()) {
      taken = std::move(it->second);
      m_endOnly.erase(it);
      (*taken)(message);
    }
  }
  m_controllers.erase(serial);
}

void TMediaCenter::StopAll(bool flush, bool notify, bool skipOwnedAnimations, uint32_t value) {
  // Without notice their listeners hear nothing more: they go later too.
  if (!notify)
    for (auto* functions : {&m_allMessages, &m_endOnly})
      for (auto& [serial, function] : *functions) function->OnDropped();
  // Works on a copy of safe pointers, since stopping one controller may remove entries from the
  // map or delete other controllers. A pointer that has become null is skipped.
  std::vector<XSafePtr<TMediaSeqController>> controllers;
  for (auto& [serial, controller] : m_controllers) controllers.emplace_back(controller.Get());
  for (auto& c : controllers) {
    if (!c) continue;
    if (flush)
      c->Flush(notify, skipOwnedAnimations, true, value);
    else
      c->Halt(notify, true, value);
  }
  // With notice the functions stay in their maps, so that the ending messages still to come can
  // find them; OnMessage looks them up by serial and does not need the controller's entry.
  if (!notify) {
    m_allMessages.clear();
    m_endOnly.clear();
  }
  m_controllers.clear();
}

TMediaSeqController* TMediaCenter::Launch(TMediaSequence* sequence, uint32_t sequenceId, bool ownsSequence,
                                          bool endOnly, const Binder& bind) {
  if (!sequence) return nullptr;
  // Covers an owned sequence until the controller exists and has been told that it owns it. From
  // then on a failure deletes the sequence through the controller, and a second owner would delete
  // it twice.
  std::unique_ptr<TMediaSequence> given(ownsSequence ? sequence : nullptr);
  auto controller = std::make_unique<TMediaSeqController>(sequenceId, sequence);
  controller->SetOwnsSequence(ownsSequence);
  given.release();  // the controller deletes it from here
  // Done before the start, so that the controller hears the sequence from its first message.
  sequence->AddCallback(controller.get());
  try {
    // The binder runs first, while the arguments are evaluated, so a listener knows its controller
    // before anything plays.
    AddController(controller.get(), bind(controller.get()), endOnly);
  } catch (...) {
    // A start cut short leaves nothing playing.
    if (sequence->IsStarted()) sequence->Halt(false, 0);
    // The halt has to come before this, because unwinding deletes the controller and with it an
    // owned sequence.
    throw;
  }
  return controller.release();  // it deletes itself after its last message
}

TMediaSeqController* TMediaCenter::PlayClassicAnim(TInstPreloadQueue* queue, uint32_t sequenceId,
                                                   TMediaMsgBCastFunction* function, bool endOnly,
                                                   const TMediaSeqOptions* options,
                                                   TClassicAnimation* animation, int32_t spriteId) {
  // Deletes the function if building the sequence throws or the launch never binds it.
  OwnedFunction owned(function);
  return Launch(BuildClassicAnim(queue, sequenceId, options, animation, spriteId).release(), sequenceId, true,
                endOnly, Passing(owned));
}

TMediaSeqController* TMediaCenter::PlaySequence(TMediaSequence* sequence, uint32_t sequenceId,
                                                TMediaMsgBCastFunction* function, bool endOnly,
                                                bool ownsSequence) {
  OwnedFunction owned(function);
  // The caller decides who owns the sequence; in the other Play methods it is built here and
  // always belongs to the controller.
  return Launch(sequence, sequenceId, ownsSequence, endOnly, Passing(owned));
}

TMediaSeqController* TMediaCenter::PlaySoundAnim(XResType type, int32_t resourceId, uint32_t sequenceId,
                                                 TMediaMsgBCastFunction* function, bool endOnly,
                                                 const TMediaSeqOptions* options) {
  OwnedFunction owned(function);
  return Launch(BuildSoundAnim(type, resourceId, sequenceId, options).release(), sequenceId, true, endOnly,
                Passing(owned));
}

TMediaSeqController* TMediaCenter::PlayMSR(int32_t resourceId, uint32_t sequenceId,
                                           TMediaMsgBCastFunction* function, bool endOnly,
                                           const TMediaSeqOptions* options,
                                           TMediaSeqResourceContext* context) {
  OwnedFunction owned(function);
  // A resource that cannot be loaded makes Launch return null before it binds, so the function is
  // deleted on return.
  return Launch(LoadMSR(resourceId, sequenceId, context, options), sequenceId, true, endOnly, Passing(owned));
}

media_msg_function::media_msg_function(TMediaSeqActMsgListener* listener) : m_listener(listener) {}

void media_msg_function::operator()(const TMediaSeqMessage& message) {
  // The listener may have gone before the sequence did; its messages are then dropped.
  if (TMediaSeqActMsgListener* listener = m_listener.Get()) listener->ForwardMediaMessage(message);
}

void media_msg_function::OnDropped() {
  if (TMediaSeqActMsgListener* listener = m_listener.Get())
    (new TMSeqActListenerSafeDeleter(listener))->Post();
}

void StartClassicAnimMediaSeq(TInstPreloadQueue* queue, uint32_t sequenceId,
                              TMediaSeqActMsgListener* listener, bool endOnly,
                              const TMediaSeqOptions* options, TClassicAnimation* animation,
                              int32_t spriteId) {
  // Holds the listener while the sequence is built, which can throw; LaunchBound takes it over
  // afterwards.
  std::unique_ptr<TMediaSeqActMsgListener> owned(listener);
  TMediaSequence* sequence = BuildClassicAnim(queue, sequenceId, options, animation, spriteId).release();
  LaunchBound(sequence, sequenceId, true, endOnly, owned.release());
}

void StartMediaSequence(TMediaSequence* sequence, uint32_t sequenceId, TMediaSeqActMsgListener* listener,
                        bool endOnly, bool ownsSequence) {
  // Nothing is built here first, so the listener goes straight to LaunchBound, which guards it.
  LaunchBound(sequence, sequenceId, ownsSequence, endOnly, listener);
}

void StartSoundAnimMediaSeq(XResType type, int32_t resourceId, uint32_t sequenceId,
                            TMediaSeqActMsgListener* listener, bool endOnly,
                            const TMediaSeqOptions* options) {
  std::unique_ptr<TMediaSeqActMsgListener> owned(listener);
  TMediaSequence* sequence = BuildSoundAnim(type, resourceId, sequenceId, options).release();
  LaunchBound(sequence, sequenceId, true, endOnly, owned.release());
}

void StartMSRMediaSeq(int32_t resourceId, uint32_t sequenceId, TMediaSeqActMsgListener* listener,
                      bool endOnly, const TMediaSeqOptions* options, TMediaSeqResourceContext* context) {
  std::unique_ptr<TMediaSeqActMsgListener> owned(listener);
  TMediaSequence* sequence = LoadMSR(resourceId, sequenceId, context, options);
  // Nothing will play, so the listener is deleted here on return.
  if (!sequence) return;
  LaunchBound(sequence, sequenceId, true, endOnly, owned.release());
}
