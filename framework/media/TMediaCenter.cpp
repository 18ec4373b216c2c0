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
TMediaCenter::LayerSource g_layerSource = nullptr;
TMediaCenter::MSRLoader g_msrLoader = &LoadMediaSequence;

TMediaSequence* OnePlayerSequence(uint32_t sequenceId, TMediaPlayer* player) {
  auto* group = new TMediaGroup;
  if (player) group->AppendPlayer(player);
  auto* sequence = new TMediaSequence(sequenceId);
  sequence->AddGroup(group);
  return sequence;
}

TMediaSequence* BuildClassicAnim(TInstPreloadQueue* queue, uint32_t sequenceId,
                                 const TMediaSeqOptions* options, TClassicAnimation* animation,
                                 int32_t spriteId) {
  TClAnimMediaPlayer* player = nullptr;
  if (animation) {
    player = new TClAnimMediaPlayer(animation, true, queue);
  } else {
    const XPoint at = options ? options->position : XPoint();
    player = new TClAnimMediaPlayer(TMediaCenter::LayerFor(options), queue, int32_t(sequenceId), at.x, at.y,
                                    spriteId);
  }
  if (options) {
    if (options->hideAtEnd != TMediaSeqOptions::kNotGiven) player->SetHideAtEnd(options->hideAtEnd == 1);
    if (TClassicAnimation* a = player->GetAnimation()) {
      if (options->HasStacking()) a->SetLayer(options->stackingValue);
      if (options->HasPosition()) a->MoveTo(options->position);
      if (options->HasScale()) a->SetScale(options->scale, options->scale);
    }
  }
  return OnePlayerSequence(sequenceId, player);
}

TMediaPlayer* MakeSeqAnimPlayer(int32_t resourceId, uint32_t sequenceId, const TMediaSeqOptions* options) {
  const int32_t tracks = options ? options->TrackCountOr10() : TMediaSeqOptions::kDefaultTrackCount;
  const bool showFirst = options && options->showFirstFrame == 1;
  auto* player =
      new TSeqAnimMediaPlayer(TMediaCenter::LayerFor(options), tracks, showFirst, int32_t(sequenceId));
  player->AddANIM(resourceId);
  if (!options) return player;
  if (options->hideAtEnd != TMediaSeqOptions::kNotGiven) player->SetHideAtEnd(options->hideAtEnd == 1);
  if (options->HasStacking()) player->SetAnimLayer(options->stackingValue);
  TSequenceAnimation* a = player->GetAnimation();
  if (options->HasPosition()) a->MoveTo(options->position);
  if (options->HasScale()) a->SetScale(options->scale, options->scale);
  if (options->ignoreClicks != TMediaSeqOptions::kNotGiven) a->SetIgnoreClicks(options->ignoreClicks == 1);
  return player;
}

TMediaSequence* BuildSoundAnim(XResType type, int32_t resourceId, uint32_t sequenceId,
                               const TMediaSeqOptions* options) {
  TMediaPlayer* player = nullptr;
  if (type == XSequence::kType)
    player = MakeSeqAnimPlayer(resourceId, sequenceId, options);
  else if (type == XMakeResType("IMA ") || type == XMakeResType("WAV "))
    player = new TSoundMediaPlayer(resourceId, TSoundMediaPlayer::kDefaultPollMs);
  else
    XTrace("MediaSeqFlow", "sequence %u: no player for this type\n", sequenceId);
  return OnePlayerSequence(sequenceId, player);
}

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

TMediaCenter::Binder Passing(TMediaCenter::TMediaMsgBCastFunction* function) {
  return [function](TMediaSeqController*) { return function; };
}

// Binds the listener to the controller and registers it.
TMediaCenter::Binder Binding(TMediaSeqActMsgListener* listener) {
  return [listener](TMediaSeqController* controller) -> TMediaCenter::TMediaMsgBCastFunction* {
    listener->SetController(controller);
    TActivityMsgDispatcher::Instance().AddListener(listener);
    return new media_msg_function(listener);
  };
}

}  // namespace

TMediaCenter& TMediaCenter::Instance() {
  if (!g_center) g_center = new TMediaCenter;
  return *g_center;
}

void TMediaCenter::DeleteInstance() {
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
  if (options && options->layer) return options->layer;
  return g_layerSource ? g_layerSource() : nullptr;
}

TMediaCenter::TMediaCenter() {
  TMediaSeqController::ZMessageBroadcaster::Instance().AddListener(this);
}

TMediaCenter::~TMediaCenter() {
  if (auto* broadcaster = TMediaSeqController::ZMessageBroadcaster::Existing())
    broadcaster->RemoveListener(this);
}

void TMediaCenter::AddController(TMediaSeqController* controller, TMediaMsgBCastFunction* function,
                                 bool endOnly) {
  const uint32_t serial = controller->GetSerial();
  m_controllers[serial] = controller;
  if (function) (endOnly ? m_endOnly : m_allMessages)[serial].reset(function);
  controller->Start();
}

void TMediaCenter::OnMessage(const TMediaSeqMessage& message) {
  const uint32_t serial = message.serial;
  if (message.kind == TMediaSeqMessage::kStoppedQuietly) {
    if (m_endOnly.erase(serial) == 0) m_allMessages.erase(serial);
    m_controllers.erase(serial);
    return;
  }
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
  std::vector<XSafePtr<TMediaSeqController>> controllers;
  for (auto& [serial, controller] : m_controllers) controllers.emplace_back(controller.Get());
  for (auto& c : controllers) {
    if (!c) continue;
    if (flush)
      c->Flush(notify, skipOwnedAnimations, true, value);
    else
      c->Halt(notify, true, value);
  }
  if (!notify) {
    m_allMessages.clear();
    m_endOnly.clear();
  }
  m_controllers.clear();
}

TMediaSeqController* TMediaCenter::Launch(TMediaSequence* sequence, uint32_t sequenceId, bool ownsSequence,
                                          bool endOnly, const Binder& bind) {
  if (!sequence) return nullptr;
  auto* controller = new TMediaSeqController(sequenceId, sequence);
  controller->SetOwnsSequence(ownsSequence);
  sequence->AddCallback(controller);
  AddController(controller, bind(controller), endOnly);
  return controller;
}

TMediaSeqController* TMediaCenter::PlayClassicAnim(TInstPreloadQueue* queue, uint32_t sequenceId,
                                                   TMediaMsgBCastFunction* function, bool endOnly,
                                                   const TMediaSeqOptions* options,
                                                   TClassicAnimation* animation, int32_t spriteId) {
  return Launch(BuildClassicAnim(queue, sequenceId, options, animation, spriteId), sequenceId, true, endOnly,
                Passing(function));
}

TMediaSeqController* TMediaCenter::PlaySequence(TMediaSequence* sequence, uint32_t sequenceId,
                                                TMediaMsgBCastFunction* function, bool endOnly,
                                                bool ownsSequence) {
  return Launch(sequence, sequenceId, ownsSequence, endOnly, Passing(function));
}

TMediaSeqController* TMediaCenter::PlaySoundAnim(XResType type, int32_t resourceId, uint32_t sequenceId,
                                                 TMediaMsgBCastFunction* function, bool endOnly,
                                                 const TMediaSeqOptions* options) {
  return Launch(BuildSoundAnim(type, resourceId, sequenceId, options), sequenceId, true, endOnly,
                Passing(function));
}

TMediaSeqController* TMediaCenter::PlayMSR(int32_t resourceId, uint32_t sequenceId,
                                           TMediaMsgBCastFunction* function, bool endOnly,
                                           const TMediaSeqOptions* options,
                                           TMediaSeqResourceContext* context) {
  return Launch(LoadMSR(resourceId, sequenceId, context, options), sequenceId, true, endOnly,
                Passing(function));
}

media_msg_function::media_msg_function(TMediaSeqActMsgListener* listener) : m_listener(listener) {}

void media_msg_function::operator()(const TMediaSeqMessage& message) {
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
  TMediaCenter& center = TMediaCenter::Instance();
  center.Launch(BuildClassicAnim(queue, sequenceId, options, animation, spriteId), sequenceId, true, endOnly,
                Binding(listener));
}

void StartMediaSequence(TMediaSequence* sequence, uint32_t sequenceId, TMediaSeqActMsgListener* listener,
                        bool endOnly, bool ownsSequence) {
  TMediaCenter::Instance().Launch(sequence, sequenceId, ownsSequence, endOnly, Binding(listener));
}

void StartSoundAnimMediaSeq(XResType type, int32_t resourceId, uint32_t sequenceId,
                            TMediaSeqActMsgListener* listener, bool endOnly,
                            const TMediaSeqOptions* options) {
  TMediaCenter& center = TMediaCenter::Instance();
  center.Launch(BuildSoundAnim(type, resourceId, sequenceId, options), sequenceId, true, endOnly,
                Binding(listener));
}

void StartMSRMediaSeq(int32_t resourceId, uint32_t sequenceId, TMediaSeqActMsgListener* listener,
                      bool endOnly, const TMediaSeqOptions* options, TMediaSeqResourceContext* context) {
  TMediaCenter& center = TMediaCenter::Instance();
  TMediaSequence* sequence = LoadMSR(resourceId, sequenceId, context, options);
  if (!sequence) {
    delete listener;
    return;
  }
  center.Launch(sequence, sequenceId, true, endOnly, Binding(listener));
}
