#pragma once
// Connects the file layer's background reads to the posted-callback queue:
// their completions post here, and a read without a callback of its own
// posts a command to the target that had the focus when it was started.
// The application installs it when it opens.

#include "framework/core/XCompletionFunctor.h"

class ZPostedCallbackPoster : public XMainThreadPoster {
 public:
  void Post(XPostedCallback* callback) override;
  // An XPostedCmd for the focus target of this moment; it is dropped when
  // that target is destroyed before it runs.
  XPostedCallback* MakeFocusCommand(uint32_t commandId) override;
  void Discard(XPostedCallback* callback) override;
  // A posted callback that runs the work once.
  XPostedCallback* MakeWork(std::function<void()> work) override;

  // Installs the one poster of the process (false: none).
  static void Install(bool install = true);
};
