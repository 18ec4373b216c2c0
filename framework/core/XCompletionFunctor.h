#pragma once
// What runs when a background read has ended: a plain callback on the reading
// thread, or a posted callback that runs later on the main thread.

#include <cstdint>
#include <functional>

class XPostedCallback;  // the application framework's posted work

class XCompletionFunctor {
 public:
  virtual ~XCompletionFunctor() = default;
  // The buffer's start and the number of bytes read into it.
  virtual void operator()(void* buffer, int32_t count) = 0;
};

using XBufCompleteFn = void (*)(void* buffer, int32_t count, void* userData);

// Calls a function with the buffer, the count and the caller's data.
class ZWinBufComplete : public XCompletionFunctor {
 public:
  ZWinBufComplete(XBufCompleteFn callback, void* userData) : m_callback(callback), m_userData(userData) {}
  void operator()(void* buffer, int32_t count) override;

 private:
  XBufCompleteFn m_callback;
  void* m_userData;
};

// How the core layer reaches the application's queue of posted callbacks,
// which lives above it. The application framework installs it at start.
class XMainThreadPoster {
 public:
  virtual ~XMainThreadPoster() = default;
  // Queues the callback for the main thread; the queue owns it from here.
  virtual void Post(XPostedCallback* callback) = 0;
  // A posted command with the id for the target that has the focus now.
  virtual XPostedCallback* MakeFocusCommand(uint32_t commandId) = 0;
  // Deletes a callback that will not be posted.
  virtual void Discard(XPostedCallback* callback) = 0;
  // A callback that runs the work when the main thread drains it, for the
  // core layer's own completions; null when this poster makes none.
  virtual XPostedCallback* MakeWork(std::function<void()> work) { return nullptr; }

  // Installs the poster (null: none); the caller keeps it alive.
  static void Install(XMainThreadPoster* poster);
  static XMainThreadPoster* Installed();
};

// Posts a callback to the main thread. A callback the functor never posted
// (the read never ended) is discarded with it.
class XPostedCallbackFunctor : public XCompletionFunctor {
 public:
  explicit XPostedCallbackFunctor(XPostedCallback* callback) : m_callback(callback) {}
  ~XPostedCallbackFunctor() override;
  void operator()(void* buffer, int32_t count) override;

 private:
  XPostedCallback* m_callback;
};
