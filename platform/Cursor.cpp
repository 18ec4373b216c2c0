/*
 * Keeps the session's cursors in three stores: system and program cursors cached by id, and
 * cursors made from pixels. Handles are plain pointers into these stores, so an entry may go only
 * after the host has been told and the current cursor no longer needs it. The host is asked to
 * show the cursor again when the current one changes or the display count crosses zero.
 */
#include "platform/Cursor.h"

#include <algorithm>

#include "platform/Exceptions.h"
#include "platform/Session.h"
#include "platform/Trace.h"

namespace platform {

namespace {

// A function-local static is built on first use, so the loader can be installed during static
// initialisation too.
CursorResourceLoader& Loader() {
  static CursorResourceLoader loader;
  return loader;
}

bool IsKnownSystemCursor(uint32_t id) {
  constexpr uint32_t kKnown[] = {IDC_ARROW,    IDC_IBEAM,    IDC_WAIT,    IDC_CROSS,   IDC_UPARROW,
                                 IDC_SIZENWSE, IDC_SIZENESW, IDC_SIZEWE,  IDC_SIZENS,  IDC_SIZEALL,
                                 IDC_NO,       IDC_HAND,     IDC_APPSTARTING};
  return std::find(std::begin(kKnown), std::end(kKnown), id) != std::end(kKnown);
}

// The largest cursor picture taken.
constexpr int kMaxCursorSide = 256;

bool IsValidImage(const CursorImage& image) {
  if (image.width <= 0 || image.height <= 0 || image.width > kMaxCursorSide || image.height > kMaxCursorSide)
    return false;
  // The sides are known to be 1 to 256 here, so the product cannot overflow.
  if (image.pixels.size() != static_cast<size_t>(image.width) * static_cast<size_t>(image.height))
    return false;
  return image.hotSpot.x >= 0 && image.hotSpot.y >= 0 && image.hotSpot.x < image.width &&
         image.hotSpot.y < image.height;
}

// Forgets the program cursors of the session; the current one, if among them, is dropped too.
void ForgetProgramCursors(Session& s) {
  auto& state = s.Cursors();
  bool currentGone = false;
  for (auto& [id, c] : state.program) {
    if (state.current == c.get()) currentGone = true;
    // The host is told while the cursor still exists; clear() below frees it.
    s.GetHost().ForgetCursor(c.get());
  }
  state.program.clear();
  if (currentGone) {
    state.current = nullptr;
    s.ShowCurrentCursor();
  }
}

}  // namespace

// Cached cursors came from the old loader, so they go; without a session there is no cache to
// empty.
void SetCursorResourceLoader(CursorResourceLoader loader) {
  Loader() = std::move(loader);
  if (Session* s = Session::Current()) ForgetProgramCursors(*s);
}

CursorHandle LoadCursor(bool fromProgram, uint32_t id) {
  Session& s = Session::Get();
  auto& state = s.Cursors();
  auto& cache = fromProgram ? state.program : state.system;
  // Only successes are cached, so an id that failed is tried again on the next call.
  if (auto it = cache.find(id); it != cache.end()) return it->second.get();
  if (!fromProgram) {
    if (!IsKnownSystemCursor(id)) return nullptr;
    // A system cursor carries an empty picture and is known by its id alone.
    return cache.emplace(id, std::make_unique<Cursor>(id, true, CursorImage{})).first->second.get();
  }
  if (!Loader()) return nullptr;
  std::optional<CursorImage> image = Loader()(id);
  if (!image) return nullptr;
  if (!IsValidImage(*image)) {
    XTrace("XWarning", "The cursor resource %u is malformed.\n", id);
    return nullptr;
  }
  return cache.emplace(id, std::make_unique<Cursor>(id, false, std::move(*image))).first->second.get();
}

CursorHandle CreateCursor(const CursorImage& image) {
  if (!IsValidImage(image)) throw CResourceException();
  auto& made = Session::Get().Cursors().made;
  made.push_back(std::make_unique<Cursor>(0, false, image));
  return made.back().get();
}

// Finds only cursors from CreateCursor; null, a loaded cursor or one already destroyed matches
// nothing and is ignored.
void DestroyCursor(CursorHandle cursor) {
  Session& s = Session::Get();
  auto& state = s.Cursors();
  auto it =
      std::find_if(state.made.begin(), state.made.end(), [&](const auto& c) { return c.get() == cursor; });
  if (it == state.made.end()) return;
  if (state.current == cursor) {
    // Cleared before the erase, so that current does not point to a freed cursor.
    state.current = nullptr;
    s.ShowCurrentCursor();
  }
  s.GetHost().ForgetCursor(cursor);
  state.made.erase(it);
}

CursorHandle SetCursor(CursorHandle cursor) {
  Session& s = Session::Get();
  CursorHandle previous = s.Cursors().current;
  s.Cursors().current = cursor;
  if (cursor != previous) s.ShowCurrentCursor();
  return previous;
}

CursorHandle GetCursor() { return Session::Get().Cursors().current; }

int ShowCursor(bool show) {
  Session& s = Session::Get();
  int& count = s.Cursors().showCount;
  bool wasShown = count >= 0;
  count += show ? 1 : -1;
  // Only crossing between -1 and 0 changes what is seen: 0 to -1 hides the cursor, -1 to -2 does
  // nothing more.
  if ((count >= 0) != wasShown) s.ShowCurrentCursor();
  return count;
}

}  // namespace platform
