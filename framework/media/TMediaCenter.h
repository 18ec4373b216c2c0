#pragma once
// The one place that starts media sequences for the product and turns
// their messages into calls of the functions bound to them: a function
// bound for the end only hears just the ending message, any other every
// message of its sequence, in posting order.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>

#include "framework/core/XResType.h"
#include "framework/core/XSafePtr.h"
#include "framework/media/TMediaSeqController.h"

class TInstPreloadQueue;
class TClassicAnimation;
class TMediaSeqActMsgListener;
class TMediaSeqOptions;
class TMediaSeqResourceContext;
class XAnimationLayer;

class TMediaCenter : public TMediaSeqController::Listener {
 public:
  class TMediaMsgBCastFunction {
   public:
    virtual ~TMediaMsgBCastFunction() = default;
    virtual void operator()(const TMediaSeqMessage& message) {}
    // Told when the centre drops the function without an ending message.
    virtual void OnDropped() {}
  };

  // The animation layer of the current module, for builders given none.
  using LayerSource = XAnimationLayer* (*)();
  // Reads the sequence of an 'MSR ' resource; throws when it cannot.
  using MSRLoader = TMediaSequence* (*)(int32_t resourceId, uint32_t sequenceId,
                                        TMediaSeqResourceContext* context, const TMediaSeqOptions* options);

  static TMediaCenter& Instance();
  // The program's end (and the tests').
  static void DeleteInstance();
  static void SetLayerSource(LayerSource source);
  static void SetMSRLoader(MSRLoader loader);
  static XAnimationLayer* LayerFor(const TMediaSeqOptions* options);

  TMediaCenter();
  ~TMediaCenter() override;
  TMediaCenter(const TMediaCenter&) = delete;
  TMediaCenter& operator=(const TMediaCenter&) = delete;

  // Takes the function (may be null), even when it throws, and starts the
  // controller; a start that throws forgets the controller, which stays
  // with the caller.
  void AddController(TMediaSeqController* controller, TMediaMsgBCastFunction* function, bool endOnly);
  void OnMessage(const TMediaSeqMessage& message) override;
  // Every sequence halted or flushed; their controllers go later.
  void StopAll(bool flush, bool notify, bool skipOwnedAnimations, uint32_t value);

  TMediaSeqController* PlayClassicAnim(TInstPreloadQueue* queue, uint32_t sequenceId,
                                       TMediaMsgBCastFunction* function, bool endOnly,
                                       const TMediaSeqOptions* options, TClassicAnimation* animation,
                                       int32_t spriteId);
  TMediaSeqController* PlaySequence(TMediaSequence* sequence, uint32_t sequenceId,
                                    TMediaMsgBCastFunction* function, bool endOnly, bool ownsSequence);
  TMediaSeqController* PlaySoundAnim(XResType type, int32_t resourceId, uint32_t sequenceId,
                                     TMediaMsgBCastFunction* function, bool endOnly,
                                     const TMediaSeqOptions* options);
  // Null when the resource cannot be read.
  TMediaSeqController* PlayMSR(int32_t resourceId, uint32_t sequenceId, TMediaMsgBCastFunction* function,
                               bool endOnly, const TMediaSeqOptions* options,
                               TMediaSeqResourceContext* context);

  using Binder = std::function<TMediaMsgBCastFunction*(TMediaSeqController*)>;
  // A controller on the sequence (none: null), bound to the function that
  // bind makes for it, then added and started. It takes an owned sequence
  // and what bind returns even when it throws; the Play forms take their
  // function likewise, and delete it when nothing starts.
  TMediaSeqController* Launch(TMediaSequence* sequence, uint32_t sequenceId, bool ownsSequence, bool endOnly,
                              const Binder& bind);

  int32_t GetControllerCount() const { return int32_t(m_controllers.size()); }
  int32_t GetFunctionCount() const { return int32_t(m_allMessages.size() + m_endOnly.size()); }

 private:
  using Functions = std::map<uint32_t, std::unique_ptr<TMediaMsgBCastFunction>>;
  // Not owned; a controller deleted by its owner drops out by itself.
  std::map<uint32_t, XSafePtr<TMediaSeqController>> m_controllers;
  Functions m_allMessages;
  Functions m_endOnly;
};

// The function that makes a listener forward the messages.
class media_msg_function : public TMediaCenter::TMediaMsgBCastFunction {
 public:
  explicit media_msg_function(TMediaSeqActMsgListener* listener);
  void operator()(const TMediaSeqMessage& message) override;
  // A listener that will hear no ending message goes later.
  void OnDropped() override;

 private:
  XSafePtr<TMediaSeqActMsgListener> m_listener;
};

// Media sequences built around one listener each (made by the caller on
// the heap). The sequence id tells the caller's sequences apart; the
// serial in each message tells the controllers apart. Each takes the
// listener and an owned sequence even when it throws, and deletes the
// listener when nothing starts.
void StartClassicAnimMediaSeq(TInstPreloadQueue* queue, uint32_t sequenceId,
                              TMediaSeqActMsgListener* listener, bool endOnly,
                              const TMediaSeqOptions* options, TClassicAnimation* animation,
                              int32_t spriteId);
void StartMediaSequence(TMediaSequence* sequence, uint32_t sequenceId, TMediaSeqActMsgListener* listener,
                        bool endOnly, bool ownsSequence);
// 'ANIM', 'IMA ' or 'WAV '; any other type plays an empty group that only a
// stop ends.
void StartSoundAnimMediaSeq(XResType type, int32_t resourceId, uint32_t sequenceId,
                            TMediaSeqActMsgListener* listener, bool endOnly, const TMediaSeqOptions* options);
// A resource that cannot be read is traced; the listener is deleted.
void StartMSRMediaSeq(int32_t resourceId, uint32_t sequenceId, TMediaSeqActMsgListener* listener,
                      bool endOnly, const TMediaSeqOptions* options, TMediaSeqResourceContext* context);
