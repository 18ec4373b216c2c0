#include "screens/VActivityParts.h"

#include <exception>
#include <stdexcept>

#include "activity/FKestoPane.h"
#include "framework/activitymsg/TActivityMsgDispatcher.h"
#include "platform/Trace.h"
#include "screens/VKestoWork.h"
#include "screens/VOpenSaveMode.h"
#include "screens/VSavePromptDlg.h"
#include "screens/VSaveSizeTest.h"

namespace {

FMode* MakeBrowser(FPane* pane, bool save, bool importExport) {
  auto* kesto = dynamic_cast<FKestoPane*>(pane);
  if (!kesto) return FKestoParts::StandIns().browser(pane, save, importExport);
  return new VOpenSaveMode(kesto, save, importExport);
}

// The prompt goes by itself once closed; a prompt that cannot be shown
// answers "go back", which loses nothing.
void OpenSavePrompt(FPane* pane) {
  XAnimationLayer* layer = pane ? pane->GetAnimationLayer() : nullptr;
  try {
    if (!layer) throw std::runtime_error("the screen has no layer");
    (new VSavePromptDlg(layer))->Open();
    return;
  } catch (const std::exception& e) {
    XReportFailure("the save prompt cannot be shown: %s", e.what());
  }
  // A prompt whose open failed has closed and posted its own deletion,
  // without an answer: the screen goes back.
  PostActivityMessage(new TActivityMessage(VSavePromptDlg::kBackMessage), 0xFFFFFFFFu);
}

bool TestSpaceFor(FPane* pane) {
  auto* kesto = dynamic_cast<FKestoPane*>(pane);
  if (!kesto) return false;
  VKestoWork work(*kesto);
  return TestSaveSpace(work);
}

}  // namespace

FKestoParts VActivityParts() {
  FKestoParts parts = FKestoParts::Built();
  parts.browser = &MakeBrowser;
  parts.savePrompt = &OpenSavePrompt;
  parts.saveSpaceTest = &TestSpaceFor;
  return parts;
}
