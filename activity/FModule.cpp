/*
 * Carries a screen from opening to close. Its containers join the resource chain first, then three
 * layers are stacked under a root pane, and that pane is attached before the screen appears and
 * told once it has. Closing purges unused scaled pictures and runs the hook, while the containers
 * stay in the chain until the destructor. Key events pass through here too: Shift is broadcast to
 * scene items, and the adult-area chord asks the application to switch.
 */
#include "activity/FModule.h"

#include <exception>
#include <memory>

#include "activity/FAnimationLayer.h"
#include "activity/FPane.h"
#include "activity/KestoApplication.h"
#include "framework/activitymsg/TActivityMsgDispatcher.h"
#include "framework/app/XFlushInput.h"
#include "framework/core/XFilePath.h"
#include "framework/core/XFileSystem.h"
#include "framework/core/XResourceMgr.h"
#include "framework/core/XVrkFetcher.h"
#include "framework/graphics/XBackgroundLayer.h"
#include "framework/graphics/XImageResource.h"
#include "framework/graphics/XStaticLayer.h"
#include "framework/layerpane/XLayerPane.h"
#include "platform/Exceptions.h"
#include "activity/ZScaledPixMapRef.h"
#include "platform/Trace.h"
#include "framework/core/XCursor.h"

namespace {

// One hook shared by every screen; setting another replaces it, and null means none.
FModule::CloseHook g_closeHook = nullptr;

// Takes the member by reference and clears it, so an empty or already released one is passed over.
void Release(XResourceFetcher*& fetcher) {
  if (!fetcher) return;
  RemoveResourceFetcher(fetcher);
  fetcher = nullptr;
}

}  // namespace

FModule::FModule(XWindow* window, uint32_t id) : T_Module(window, id) {}

FModule::~FModule() {
  Release(m_sharedContainer);
  Release(m_moduleContainer);
}

void FModule::SetCloseHook(CloseHook hook) {
  g_closeHook = hook;
}

XResourceFetcher* FModule::OpenContainer(const XString& name) {
  // Without an application the name is looked up from an empty folder path.
  const XFilePath path(XApplication::GetApplication() ? XApplication::GetApplication()->GetAppFolder()
                                                      : XDirPath(),
                       name);
  if (!XFileSystem::FileExists(path)) {
    XTrace("XWarning", "FModule: %s is not there; the screen opens without it\n", path.c_str());
    return nullptr;
  }
  return AddContainer(path, 0);
}

void FModule::OpenModuleResources() {
  // The chain asks the container opened last first: the screen's own is
  // opened after "Shared.vrk", so its resources win.
  m_sharedContainer = OpenContainer("Shared.vrk");
  const XString name = GetResourceFileName();
  // An empty name, as the base gives, means the screen has no container of its own.
  if (name.length() > 0) m_moduleContainer = OpenContainer(name);
}

void FModule::CreateLayers() {
  XLayerPane* root = CreateRootPane(GetTopPane());
  // Without a root pane no layers are made; OnPreAppearance copes with that.
  if (!root) return;
  const XSize size = root->GetSize();
  // Linked only once all three exist, so a failure leaves nothing owned twice.
  auto background = std::make_unique<XBackgroundLayer>(nullptr, static_cast<XImageResource*>(nullptr));
  auto staticLayer = std::make_unique<XStaticLayer>(size, false, nullptr, nullptr);
  auto animation = std::make_unique<FAnimationLayer>(size, true, nullptr, nullptr);
  // From the bottom up: background, static, animation. The root pane is handed only the top one.
  staticLayer->SetLowerLayer(background.get());
  animation->SetLowerLayer(staticLayer.get());
  XBackgroundLayer* backgroundLayer = background.release();
  XStaticLayer* staticPart = staticLayer.release();
  root->SetContentLayer(animation.get());
  SetLayers(backgroundLayer, staticPart, animation.release());
}

bool FModule::OnOpen() {
  // Pictures keep their own indices: every screen's palette is made for them.
  XImageResource::SetColorMatching(false);
  XSetCursor(kDefaultCursorID);
  return T_Module::OnOpen();
}

void FModule::OnPreAppearance() {
  T_Module::OnPreAppearance();
  XAnimationLayer* layer = GetAnimationLayer();
  if (!layer) return;
  // A root pane of another kind leaves m_rootPane empty, and OnPostAppearance then skips it.
  if (auto* pane = dynamic_cast<FPane*>(GetLayerPane(layer))) {
    m_rootPane = pane;
    pane->AttachModuleLayer();
  }
}

bool FModule::OnPostAppearance() {
  // What the child pressed while the screen faded in is dropped.
  XFlushInput(kFlushMouse | kFlushKeys);
  const bool result = T_Module::OnPostAppearance();
  // Asked again after the base's step, since the safe pointer is empty if the pane has gone
  // meanwhile.
  if (FPane* pane = m_rootPane.Get()) pane->OnPostAppearance();
  return result;
}

void FModule::HandleClose() {
  T_Module::HandleClose();
  // Comes after the base's close, so that pictures let go there can be purged as well.
  ZScaledPixMapRef::PurgeUnused();
  if (g_closeHook) g_closeHook();
}

bool FModule::IsAdultChord(const XEvent& event) {
  const int32_t key = event.GetKeyCode();
  const int32_t character = event.GetCharacter();
  // Either the key code or the character will do: 'a' is 97, which is 65 + (97 - 65).
  return event.IsControlDown() && event.IsAltDown() &&
         (key == kChordLetter || character == kChordLetter || character == kChordLetter + ('a' - 'A'));
}

void FModule::OnAdultChord() {
  if (gKestoApplication) gKestoApplication->SwitchToAdultArea();
}

bool FModule::HandleKeyDown(XEvent* event) {
  if (!event) return false;
  if (event->IsControlDown()) {
    // Passed on up the chain either way.
    if (IsAdultChord(*event)) OnAdultChord();
    return false;
  }
  // Reached only without Control, so Control and Shift together are not told as a Shift press.
  if (uint32_t(event->GetKeyCode()) != kShiftKey) return false;
  TActivityMessage down(kShiftDownMessage);
  TActivityMsgDispatcher::Instance().Broadcast(down, kShiftMask);
  return true;
}

bool FModule::HandleKeyUp(XEvent* event) {
  // Control is not looked at here: Shift let go while Control is held is still told.
  if (!event || uint32_t(event->GetKeyCode()) != kShiftKey) return false;
  TActivityMessage up(kShiftUpMessage);
  TActivityMsgDispatcher::Instance().Broadcast(up, kShiftMask);
  return true;
}
