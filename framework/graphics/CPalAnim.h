#pragma once
// Palette animation: a range of a palette's entries moves from its current
// colours to target colours in steps (0..100 by default) spread over a
// duration. No pixel is touched; each step is shown at once while the
// palette is the one on the display. CPalFader fades a range to black when
// it is made and back when it goes.

#include <array>
#include <cstdint>
#include <span>

#include "platform/Palette.h"

class CPalId;
class XColorTable;

namespace platform {
class DeviceContext;
}

class CPalAnim {
 public:
  CPalAnim(CPalId* palette, uint32_t durationMs, bool pumpMessages);
  virtual ~CPalAnim() = default;
  CPalAnim(const CPalAnim&) = delete;
  CPalAnim& operator=(const CPalAnim&) = delete;

  // Animates entries max (R, first) up to min (first + count, 256 - R),
  // R being half the reserved colours of the context, entry k taking
  // targets[k - first], from step start to step end; the range is cut to
  // the targets given. False for a context or palette that cannot animate
  // or an empty range; true once it ran, also when an exception (a quit
  // seen while pumping) ended it early.
  bool Action(platform::DeviceContext* dc, std::span<const platform::PaletteEntry> targets, int first,
              int count, int start, int end);
  // The colours of a step: InterpolateEntries with the step as percent.
  virtual void Interpolate(int step, int start, int count, const platform::PaletteEntry* from,
                           const platform::PaletteEntry* target, platform::PaletteEntry* out);

  int GetEndStep() const { return m_endStep; }
  void SetCatchUp(bool catchUp) { m_catchUp = catchUp; }
  // While an animation runs (messages pumped meanwhile may want to know).
  static bool IsAnimating();

 protected:
  CPalId* m_palette;
  uint32_t m_duration;
  bool m_pumpMessages;
  int m_endStep = 100;
  bool m_catchUp = true;
};

class CPalFader : public CPalAnim {
 public:
  // Saves the colours to come back to (the given targets, else the
  // palette's own entries of the range), then fades the range to black.
  CPalFader(platform::DeviceContext* dc, CPalId* palette, uint32_t durationMs, bool pumpMessages,
            const platform::PaletteEntry* targets, int first, int count);
  // Fades back in; without a context that could fade, puts the saved
  // colours into the palette at once.
  ~CPalFader() override;

  // The colours to fade back to become the table's 0..n-1.
  void SetTargetColors(const XColorTable& table, int n);
  bool FadedOut() const { return m_dc != nullptr; }

 private:
  platform::DeviceContext* m_dc;
  std::array<platform::PaletteEntry, platform::kPaletteSize> m_saved{};
  int m_first;
  int m_count;
};

// Pumps waiting messages (looked at without taking them) while n is -1 or
// above 0, n counting down; a waiting WM_QUIT raises CUserException and
// stays queued.
void PumpPendingMessages(int n);
// Waits until ms have passed on the millisecond clock, pumping waiting
// messages on each pass when asked; answers by how much the wait overran.
uint32_t WaitMilliseconds(uint32_t ms, bool pumpMessages);
