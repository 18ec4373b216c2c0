/*
 * Plays a movie in a child window of a view and keeps the sound device and the palette in step
 * with it. Opening creates the movie window and enters the player in a table by view and device
 * id; playing places and starts it; each change of state goes through Notify to OnNotify, which
 * switches sound and colours and tells the listener. The end of a play comes back as a view
 * message, routed through the table to OwnerWindowProcFilter. Handlers may delete the player, so
 * calls that go on afterwards check a ZAliveWatch first.
 */
#include "framework/app/CMciAvi.h"

#include <array>
#include <filesystem>
#include <map>

#include "framework/app/XAppBackEnd.h"
#include "framework/app/XApplication.h"
#include "framework/app/XMediaServices.h"
#include "framework/app/XModule.h"
#include "framework/app/XWindow.h"
#include "framework/core/XMemoryManager.h"
#include "framework/graphics/XColor.h"
#include "framework/graphics/XColorTable.h"
#include "framework/media/XMovie.h"
#include "platform/Exceptions.h"
#include "platform/HostPaths.h"
#include "platform/MovieWindow.h"
#include "platform/Palette.h"
#include "platform/Trace.h"
#include "platform/Window.h"

namespace {

// Main thread only, like the players.
struct ViewEntry {
  // kNoWindow marks a free entry; a used one has at least one player.
  platform::WindowHandle view = platform::kNoWindow;
  std::map<uint16_t, CMciAvi*> players;
};
std::array<ViewEntry, kMciViews> g_views;
// Players that hold the sound device off; it is on again when none does.
int g_soundHolds = 0;

ViewEntry* EntryOf(platform::WindowHandle view) {
  // Without this check, kNoWindow would match a free entry and pass for a view.
  if (view == platform::kNoWindow) return nullptr;
  for (int i = kMciViews - 1; i >= 0; --i)
    if (g_views[i].view == view) return &g_views[i];
  return nullptr;
}

// Tells a call whether the player was deleted under it; nested calls pass
// the news outwards.
class ZAliveWatch {
 public:
  explicit ZAliveWatch(bool*& slot) : m_slot(slot), m_outer(slot) { slot = &m_gone; }
  // If the player is gone, m_slot refers to a member of a deleted object and must not be touched;
  // only the outer watch, which lives on the stack, is told. Otherwise the slot goes back to the
  // outer watch, so watches must end in the reverse order of their start.
  ~ZAliveWatch() {
    if (!m_gone) {
      m_slot = m_outer;
    } else if (m_outer) {
      *m_outer = true;
    }
  }
  ZAliveWatch(const ZAliveWatch&) = delete;
  ZAliveWatch& operator=(const ZAliveWatch&) = delete;
  bool Gone() const { return m_gone; }

 private:
  bool*& m_slot;
  bool* m_outer;
  bool m_gone = false;
};

// The program's view, else the main window.
platform::WindowHandle DefaultWindow() {
  if (XAppBackEnd* backEnd = XAppBackEnd::Get())
    if (XWindow* window = backEnd->GetActiveWindow()) return window->GetOSWindow();
  return platform::GetMainWindow();
}

// The colours of a movie in its own palette: a 6 x 6 x 6 cube and a grey
// ramp in the free entries.
const std::array<XColor, XColorTable::kMaxEntries>& MovieColors() {
  static const std::array<XColor, XColorTable::kMaxEntries> colors = [] {
    std::array<XColor, XColorTable::kMaxEntries> c{};
    // The cube fills entries 10 to 225 (216 colours) and the greys 226 to 245, from 12 to 240.
    // Blue runs fastest, so entry 11 is (0, 0, 51). The entries outside 10 to 245 keep the default
    // colour.
    int i = 10;
    for (int r = 0; r < 6; ++r)
      for (int g = 0; g < 6; ++g)
        for (int b = 0; b < 6; ++b) c[i++] = XColor(uint8_t(r * 51), uint8_t(g * 51), uint8_t(b * 51));
    for (int k = 1; i <= 245; ++i, ++k) c[i] = XColor(uint8_t(k * 12), uint8_t(k * 12), uint8_t(k * 12));
    return c;
  }();
  return colors;
}

bool HoldsPalette() {
  XAppBackEnd* backEnd = XAppBackEnd::Get();
  return backEnd && backEnd->HasPalette();
}

}  // namespace

CMciAvi::CMciAvi(const XString& path, platform::WindowHandle window, XPoint position, XPoint size,
                 uint32_t flags, XMovie* listener, bool autoDelete)
    : m_position(position), m_flags(flags), m_listener(listener) {
  if (window == platform::kNoWindow) window = DefaultWindow();
  PreAllocationValve(kPreAllocation);
  // A failed open throws before the player could delete itself.
  ThrowMciError(Open(window, path));
  m_size = size;
  // One zero side is enough to take the whole natural size: (40, 0) is not scaled to a width of
  // 40.
  if (size.x == 0 || size.y == 0) GetSourceSize(m_size);
  // Mode 0 lacks kApplicationPalette, which is what makes PlayAt install the movie's colours.
  m_paletteMode = (flags & XMovie::kOwnPalette) ? 0 : kRealizeInBackground | kApplicationPalette;
  m_autoDelete = autoDelete;
}

CMciAvi::CMciAvi(const XString& path, platform::WindowHandle window, XPoint position, XPoint size,
                 uint32_t flags)
    : CMciAvi(path, window, position, size, flags, nullptr, false) {}

CMciAvi::~CMciAvi() {
  // The calls still running on this player learn here that it is gone. The slot is then cleared so
  // that the watches inside CloseDevice start a chain of their own. Listener and auto-delete are
  // cleared before the close, since its stop would otherwise reach the movie and its end would
  // delete the player a second time.
  if (m_gone) *m_gone = true;
  m_gone = nullptr;
  m_listener = nullptr;
  m_autoDelete = false;
  CloseDevice(true);
}

XRect CMciAvi::GetBounds() const {
  return XRect(0, 0, m_size.x, m_size.y);
}

void CMciAvi::Stop() {
  if (m_movie) m_movie->Stop();
  if (!m_playing) return;
  // Cleared before the notice, so a Stop from inside a handler returns early and a completion
  // message that comes late is ignored.
  m_playing = false;
  Notify(ePostStop);
}

void CMciAvi::Rewind() {
  {
    // With auto-delete, Stop closes and deletes the player, and m_movie could not be read after
    // that.
    ZAliveWatch alive(m_gone);
    Stop();
    if (alive.Gone()) return;
  }
  if (m_movie) m_movie->Seek(0);
}

int CMciAvi::Open(platform::WindowHandle window, const XString& file) {
  if (m_movie) CloseDevice(false);
  std::string host;
  std::error_code error;
  if (platform::ToHostPath(file.c_str(), host) != 0 || !std::filesystem::exists(host, error))
    return kFileNotFound;
  // The new window stays in a local until the file has opened, so a failure frees it and leaves
  // the player closed.
  std::unique_ptr<platform::MovieWindow> movie = platform::MovieWindow::Create(window, platform::WS_CHILD);
  if (!movie) return kDeviceNotInstalled;
  // A damaged movie is refused here, before anything waits on it.
  if (!movie->Open(file.c_str())) return kInvalidFile;
  movie->SetCompletionTarget(window);
  m_movie = std::move(movie);
  m_deviceId = static_cast<uint16_t>(m_movie->GetDeviceId());
  m_owner = window;
  // Registration reads the owner and device id, so both are set above. A player that finds no room
  // still opens and plays, but MciDispatchViewMessage cannot reach it.
  if (!MciRegisterPlayer(this))
    XTrace("XMovie", "CMciAvi::Open(): no room for device %u in the view table\n", unsigned(m_deviceId));
  Notify(ePostOpen);
  return 0;
}

int CMciAvi::GetSourceSize(XPoint& size) const {
  if (!m_movie) return kDeviceNotReady;
  const platform::Size natural = m_movie->GetMovieSize();
  size = XPoint(natural.width, natural.height);
  return 0;
}

int CMciAvi::PlayAt(XPoint position, XPoint size, uint32_t mode) {
  if (!m_movie) return kDeviceNotReady;
  if (mode != 0) m_paletteMode = mode;
  // With both at zero the window stays where it is. Otherwise (10, 20) with size (80, 60) gives
  // the rectangle 10, 20, 90, 80.
  if (position != XPoint() || size != XPoint()) {
    if (size.x == 0 || size.y == 0)
      if (const int error = GetSourceSize(size)) return error;
    const platform::Rect place{position.x, position.y, position.x + size.x, position.y + size.y};
    platform::MoveWindow(m_movie->GetWindow(), place, false);
  }
  // In its own colours the movie gets a palette of its own for the play;
  // the decoder follows the palette shown.
  if (!(m_paletteMode & kApplicationPalette) && HoldsPalette()) {
    // Colours already saved are kept: a second play before they are restored would save the
    // movie's palette as the program's.
    if (m_savedColors.empty()) SaveColors();
    XAppBackEnd::Get()->SetPalette(MovieColors().data(), XColorTable::kMaxEntries, true);
  }
  // The palette change repaints nothing of the view.
  platform::ValidateRect(m_owner, nullptr);
  ZAliveWatch alive(m_gone);
  Notify(ePrePlay);
  // The handler may have closed or deleted the player. Gone() comes first because m_movie may be
  // read only while the player exists.
  if (alive.Gone() || !m_movie) return 0;
  platform::ShowWindow(m_movie->GetWindow(), true);
  if (!m_movie->Play()) {
    // The sound hold and the palette taken for this play are given back here; the listener hears
    // nothing, as it was not told of a start.
    Notify(eAbortPlay);
    return kDeviceNotReady;
  }
  // Set before the notice, so a listener that calls Stop from its started event really stops the
  // play.
  m_playing = true;
  Notify(ePostPlay);
  return 0;
}

void CMciAvi::Notify(Notification n) {
  ZAliveWatch alive(m_gone);
  OnNotify(n);
  if (alive.Gone()) return;
  // Close deletes an auto-delete player, so the callers of Notify must not touch members
  // afterwards without a watch.
  if (n == ePostStop && m_autoDelete) Close();
}

const char* CMciAvi::NotificationName(Notification n) {
  static constexpr const char* kNames[] = {"ePostOpen",  "ePostClose", "ePrePlay",
                                           "eAbortPlay", "ePostPlay",  "ePostStop"};
  return n >= ePostOpen && n <= ePostStop ? kNames[n] : "?";
}

void CMciAvi::OnNotify(Notification n) {
  XTrace("XMovie", "CMciAvi::OnNotify(%s)...\n", NotificationName(n));
  const bool ownPalette = (m_flags & XMovie::kOwnPalette) != 0;
  switch (n) {
    case ePostOpen:
      if (ownPalette) BlackOut();
      return;
    case ePrePlay:
      HoldSoundOff();
      return;
    case ePostPlay:
      if (m_listener) m_listener->OnEvent(XMovie::kStarted);
      return;
    case ePostClose:
      LetSoundOn();
      return;
    case eAbortPlay:
    case ePostStop:
      // A pane keeps its movie for the next play: the sound is back now,
      // not when the movie goes.
      LetSoundOn();
      if (ownPalette) {
        BlackOut();
        RestorePalette();
      }
      if (n == ePostStop && m_listener) m_listener->OnEvent(XMovie::kStopped);
      return;
  }
}

void CMciAvi::BlackOut() {
  if (!HoldsPalette() || !platform::IsWindow(m_owner)) return;
  platform::ScopedDC dc(m_owner);
  if (dc.get()) dc->FillRect(platform::GetClientRect(m_owner), 0);
}

void CMciAvi::RestorePalette() {
  if (!HoldsPalette()) return;
  // Black first, so the display starts from a known state, then the
  // module's colours, and the view is drawn in them again.
  XAppBackEnd::Get()->SetPalette(nullptr, XColorTable::kMaxEntries, true);
  if (XModule* module = XApplication::GetCurrentModule())
    module->ApplyPalette();
  else if (!m_savedColors.empty())
    XAppBackEnd::Get()->SetPalette(m_savedColors.data(), XColorTable::kMaxEntries, true);
  // Emptied so that the next play in the movie's own colours saves the palette shown at that time.
  m_savedColors.clear();
  if (platform::IsWindow(m_owner)) platform::InvalidateRect(m_owner, nullptr, false);
}

void CMciAvi::SaveColors() {
  platform::PaletteEntries entries{};
  platform::GetSystemPaletteEntries(0, platform::kPaletteSize, entries.data());
  m_savedColors.clear();
  for (const platform::PaletteEntry& e : entries) m_savedColors.push_back(XColor(e.red, e.green, e.blue));
}

void CMciAvi::HoldSoundOff() {
  if (m_holdsSoundOff) return;
  m_holdsSoundOff = true;
  // The count covers all players, while m_holdsSoundOff lets each count once. With two playing it
  // goes 0, 1, 2 and back to 0: the device goes off at the first hold and on again when the last
  // is released.
  if (g_soundHolds++ == 0) XMediaServices::Get().ActivateDevice(false);
}

void CMciAvi::LetSoundOn() {
  if (!m_holdsSoundOff) return;
  m_holdsSoundOff = false;
  if (--g_soundHolds == 0) XMediaServices::Get().ActivateDevice(true);
}

// Stops the movie, leaves the table, then frees the window. Without notify, as Open uses it to
// replace a movie, the player stays alive and ePostClose is not sent, so the sound hold is
// released directly.
int CMciAvi::CloseDevice(bool notify) {
  if (!m_movie) {
    m_owner = platform::kNoWindow;
    return 0;
  }
  // The stop must not delete the player half-way.
  const bool autoDelete = m_autoDelete;
  // With auto-delete still on, the stop's notice would call Close again from within this one. The
  // listener can still delete the player during the stop, hence the watch.
  m_autoDelete = false;
  {
    ZAliveWatch alive(m_gone);
    Stop();
    if (alive.Gone()) return 0;
  }
  m_autoDelete = autoDelete;
  // The table finds the player by owner and device id, so this comes before both are reset.
  MciUnregisterPlayer(this);
  m_movie.reset();
  m_deviceId = 0;
  m_owner = platform::kNoWindow;
  if (!notify) {
    LetSoundOn();
    return 0;
  }
  {
    ZAliveWatch alive(m_gone);
    OnNotify(ePostClose);
    if (alive.Gone()) return 0;
  }
  // Nothing may follow but the plain return, as the members are gone.
  if (m_autoDelete) delete this;
  return 0;
}

void CMciAvi::OwnerWindowProcFilter(uint32_t message, platform::WParam wParam, platform::LParam lParam) {
  switch (message) {
    case platform::WM_DESTROY:
      Close();
      // An auto-delete player no longer exists after this call.
      return;
    case platform::WM_PAINT:
      if (m_movie) platform::InvalidateRect(m_movie->GetWindow(), nullptr, false);
      return;
    case platform::MM_MCINOTIFY:
      break;
    default:
      return;
  }
  XTrace("XMovie", "CMciAvi::OwnerWindowProcFilter(Status:%u, Device:%u)...\n", unsigned(wParam),
         unsigned(lParam));
  // Other states, such as the abort that follows a Stop, do not count as an end.
  const bool ended = wParam == platform::MCI_NOTIFY_SUCCESSFUL || wParam == platform::MCI_NOTIFY_SUPERSEDED ||
                     wParam == platform::MCI_NOTIFY_FAILURE;
  // A notice of an earlier play while a later one runs is stale.
  if (!ended || !m_playing || (m_movie && m_movie->GetMode() == platform::MCI_MODE_PLAY)) return;
  m_playing = false;
  Notify(ePostStop);
}

void CMciAvi::ThrowMciError(int error) {
  switch (error) {
    case 0:
      return;
    case kOutOfMemory:
      throw CMemoryException();
    case kUnsupportedFunction:
    case kDeviceNotInstalled:
      throw CNotSupportedException();
    case kFileNotFound:
      throw CFileException(CFileException::fileNotFound, -1);
    // kDeviceNotReady, kInvalidFile and unknown codes end here.
    default:
      throw CFileException(CFileException::hardIO, -1);
  }
}

void CMciAvi::Install() {
  // A maker already in place is kept, so Install can be called repeatedly.
  if (XMovie::HasBackEndMaker()) return;
  XMovie::SetBackEndMaker([](const XString& path, platform::WindowHandle window, XPoint position, XPoint size,
                             uint32_t flags, XMovie* listener) -> std::unique_ptr<WMovieBase> {
    // Auto-delete is off because the unique_ptr owns the player; both would delete it.
    return std::make_unique<CMciAvi>(path, window, position, size, flags, listener, false);
  });
}

bool MciRegisterPlayer(CMciAvi* player) {
  const platform::WindowHandle view = player->GetOwnerWindow();
  if (view == platform::kNoWindow) return false;
  ViewEntry* entry = EntryOf(view);
  if (!entry)
    for (ViewEntry& e : g_views)
      if (e.view == platform::kNoWindow) {
        entry = &e;
        break;
      }
  // An id already taken is refused, and the earlier player keeps its place. A free entry is
  // claimed only below, so a refusal leaves it free.
  if (!entry || entry->players.count(player->GetDeviceId())) return false;
  entry->view = view;
  entry->players[player->GetDeviceId()] = player;
  return true;
}

void MciUnregisterPlayer(CMciAvi* player) {
  ViewEntry* entry = EntryOf(player->GetOwnerWindow());
  if (!entry) return;
  const auto it = entry->players.find(player->GetDeviceId());
  // A player that was refused at registration must not remove the one that holds its id.
  if (it == entry->players.end() || it->second != player) return;
  entry->players.erase(it);
  // An entry without players is free for another view.
  if (entry->players.empty()) entry->view = platform::kNoWindow;
}

CMciAvi* MciFindPlayer(platform::WindowHandle view, uint16_t deviceId) {
  ViewEntry* entry = EntryOf(view);
  if (!entry) return nullptr;
  const auto it = entry->players.find(deviceId);
  return it == entry->players.end() ? nullptr : it->second;
}

// The result is a copy, so the table may change while a caller walks it; the pointers last only as
// long as their players.
std::vector<CMciAvi*> MciGetPlayers(platform::WindowHandle view) {
  std::vector<CMciAvi*> players;
  if (ViewEntry* entry = EntryOf(view))
    for (const auto& [id, player] : entry->players) players.push_back(player);
  return players;
}

void MciDispatchViewMessage(platform::WindowHandle view, uint32_t message, platform::WParam wParam,
                            platform::LParam lParam) {
  if (message == platform::MM_MCINOTIFY) {
    // The low 16 bits of lParam carry the device id.
    if (CMciAvi* player = MciFindPlayer(view, static_cast<uint16_t>(lParam))) {
      player->OwnerWindowProcFilter(message, wParam, lParam);
    }
    return;
  }
  if (message != platform::WM_PAINT && message != platform::WM_DESTROY) return;
  // A player may close, or delete itself, on the way: each is found again.
  std::vector<uint16_t> ids;
  // Ids are kept instead of pointers: if the first player's handler deletes the second, the lookup
  // finds nothing and the loop goes on.
  for (CMciAvi* player : MciGetPlayers(view)) ids.push_back(player->GetDeviceId());
  for (uint16_t id : ids)
    if (CMciAvi* player = MciFindPlayer(view, id)) player->OwnerWindowProcFilter(message, wParam, lParam);
}
