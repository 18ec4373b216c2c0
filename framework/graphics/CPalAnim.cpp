/*
 * Moves palette colours step by step from a snapshot towards targets, handing each step to the
 * palette and then waiting. CPalFader runs Action once in its constructor and again in its
 * destructor, which is why Action keeps its framework exceptions to itself. The waits can pump
 * messages, so other code, even another animation, may run in the middle of a fade. The context
 * and the palette must outlive a fader that uses them.
 */
#include "framework/graphics/CPalAnim.h"

#include <algorithm>
#include <vector>

#include "framework/graphics/CPalId.h"
#include "framework/graphics/XColorTable.h"
#include "framework/graphics/XPaletteEntries.h"
#include "platform/Clock.h"
#include "platform/DeviceContext.h"
#include "platform/Exceptions.h"
#include "platform/MessageLoop.h"
#include "platform/Session.h"
#include "platform/Trace.h"
#include "platform/WinApp.h"

namespace {

// A count rather than a flag: a message pumped during one animation may start another, and the end
// of the inner one must not report the outer one as over.
int g_running = 0;

struct Running {
  Running() { ++g_running; }
  ~Running() { --g_running; }
};

}  // namespace

CPalAnim::CPalAnim(CPalId* palette, uint32_t durationMs, bool pumpMessages)
    : m_palette(palette), m_duration(durationMs), m_pumpMessages(pumpMessages) {}

bool CPalAnim::IsAnimating() {
  return g_running > 0;
}

// Action passes arrays already shifted to its range, so start is 0 there. During CPalFader's
// constructor and destructor, an override in a class derived from it is not reached.
void CPalAnim::Interpolate(int step, int start, int count, const platform::PaletteEntry* from,
                           const platform::PaletteEntry* target, platform::PaletteEntry* out) {
  InterpolateEntries(from, target, out, start, count, step);
}

bool CPalAnim::Action(platform::DeviceContext* dc, std::span<const platform::PaletteEntry> targets, int first,
                      int count, int start, int end) {
  if (!dc) {
    XTrace("XDebug", "CPalAnim::Action(): invalid DC!\n");
    return false;
  }
  if (!(dc->GetDeviceCaps(platform::RASTERCAPS) & platform::RC_PALETTE)) {
    XTrace("XDebug", "CPalAnim::Action(): Not a palette-based DC...\n");
    return false;
  }
  if (!m_palette || !m_palette->IsValid()) {
    XTrace("XDebug", "CPalAnim::Action(): invalid palette!\n");
    return false;
  }
  if (m_palette->GetEntryCount() != platform::kPaletteSize) {
    XTrace("XDebug", "CPalAnim::Action(): palette has other than 256 entries!\n");
    return false;
  }
  const int reserved = dc->GetDeviceCaps(platform::NUMRESERVED) / 2;
  const int64_t lo = std::max(reserved, first);
  // Summed in 64 bits so that a large count cannot overflow. With 20 reserved colours, first 0,
  // count 256 and 246 targets, the range is 10 up to 246, and the targets are read from index 10
  // on.
  const int64_t hi = std::min({int64_t{first} + count, int64_t{platform::kPaletteSize} - reserved,
                               int64_t{first} + static_cast<int64_t>(targets.size())});
  if (lo >= hi) return false;
  const int n = static_cast<int>(hi - lo);
  const platform::PaletteEntry* target = targets.data() + (lo - first);

  Running running;
  // Steps are worked out from this fixed copy. Reading the palette again would start from colours
  // already moved and compound the fade.
  std::vector<platform::PaletteEntry> source(n);
  m_palette->GetPaletteEntries(static_cast<int>(lo), n, source.data());
  std::vector<platform::PaletteEntry> working = source;
  const uint32_t t0 = platform::GetTickCount();
  const int direction = end >= start ? 1 : -1;
  const uint32_t intervals = static_cast<uint32_t>(std::abs(end - start));
  try {
    for (uint32_t i = 0; i <= intervals; ++i) {
      Interpolate(start + direction * static_cast<int>(i), 0, n, source.data(), target, working.data());
      m_palette->AnimatePalette(static_cast<int>(lo), n, working.data());
      // Leaves before the divisions below, which would divide by 0 when start equals end; it also
      // spares a wait after the last step.
      if (i == intervals) break;
      // Each step has its share of the duration. With catch-up a step waits
      // only until its own time, so slow steps do not make the fade longer.
      if (!m_catchUp) {
        WaitMilliseconds(m_duration / intervals, m_pumpMessages);
        continue;
      }
      // With 1000 ms and 100 intervals, step 4 is due to end at 50 ms; if 63 have passed, the next
      // step follows at once. The product needs 64 bits for long durations.
      const uint32_t due = static_cast<uint32_t>(uint64_t{m_duration} * (i + 1) / intervals);
      const uint32_t elapsed = platform::GetTickCount() - t0;
      if (elapsed < due) WaitMilliseconds(due - elapsed, m_pumpMessages);
    }
  } catch (const CException&) {
    // The palette stays at the step reached. True is still returned, so an interrupted fade-out
    // counts as faded and the destructor fades back from there.
    XTrace("XDebug", "CPalAnim::Action(): caught an exception!\n");
  }
  return true;
}

CPalFader::CPalFader(platform::DeviceContext* dc, CPalId* palette, uint32_t durationMs, bool pumpMessages,
                     const platform::PaletteEntry* targets, int first, int count)
    : CPalAnim(palette, durationMs, pumpMessages), m_dc(dc), m_first(first), m_count(count) {
  // Given targets are kept whether or not the fade-out works: without a
  // fade they are what the end puts into the palette.
  if (targets) {
    std::copy_n(targets, std::clamp(count, 0, platform::kPaletteSize), m_saved.begin());
  } else {
    if (palette && palette->IsValid())
      palette->GetPaletteEntries(first, std::clamp(count, 0, platform::kPaletteSize), m_saved.data());
    else
      m_saved.fill({0, 0, 0, platform::PC_RESERVED});
  }
  const std::vector<platform::PaletteEntry> black(246, {0, 0, 0, platform::PC_RESERVED});
  // A null context marks a fade-out that could not run. The colours to restore must be saved
  // before this call, as it changes the palette.
  if (!Action(dc, black, first, count, 0, m_endStep)) m_dc = nullptr;
}

CPalFader::~CPalFader() {
  if (m_dc) {
    Action(m_dc, m_saved, m_first, m_count, 0, m_endStep);
    return;
  }
  if (m_palette)
    m_palette->AnimatePalette(m_first, std::clamp(m_count, 0, platform::kPaletteSize), m_saved.data());
}

void CPalFader::SetTargetColors(const XColorTable& table, int n) {
  n = std::clamp(n, 0, platform::kPaletteSize);
  for (int i = 0; i < n; ++i) {
    XColor c = table.GetColor(i);
    // Slot i belongs to palette entry m_first + i, not to entry i. PC_RESERVED marks an entry as
    // open to animation.
    m_saved[i] = {c.GetRed(), c.GetGreen(), c.GetBlue(), platform::PC_RESERVED};
  }
}

void PumpPendingMessages(int n) {
  if (!platform::Session::Current()) return;
  platform::Message message;
  while ((n == -1 || n > 0) &&
         platform::PeekMessage(message, platform::kNoWindow, 0, 0, platform::PM_NOREMOVE)) {
    // The message has merely been looked at, so the quit stays queued for the main loop after the
    // exception has ended the wait.
    if (message.message == platform::WM_QUIT) throw CUserException();
    if (platform::WinApp* app = platform::WinApp::Current()) {
      app->PumpMessage();
    } else if (platform::PeekMessage(message, platform::kNoWindow, 0, 0, platform::PM_REMOVE)) {
      platform::TranslateMessage(message);
      platform::DispatchMessage(message);
    }
    // A count of -1 is left alone, so the loop runs until the queue is empty.
    if (n > 0) --n;
  }
}

uint32_t WaitMilliseconds(uint32_t ms, bool pumpMessages) {
  const uint32_t start = platform::GetTickCount();
  for (;;) {
    // Pumping comes before the clock is read, so time spent in handlers counts towards the wait,
    // and messages are pumped once even for 0 ms.
    if (pumpMessages) PumpPendingMessages(-1);
    const uint32_t elapsed = platform::GetTickCount() - start;
    if (elapsed >= ms) return elapsed - ms;
    platform::CurrentClock().SleepFor(1);
  }
}
