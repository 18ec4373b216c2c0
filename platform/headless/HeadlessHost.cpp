/*
 * Plays a queue of scripted steps into the message loop. The scripting methods append steps;
 * PollEvents and WaitEvents take them from the front through RunReady, which hands out input
 * events and calls actions until it meets a wait step or the end. WaitEvents works off the wait
 * steps by moving the manual clock instead of sleeping. Message boxes and file dialogs draw on the
 * same queue through RunActionsUntil, and what the program shows or asks is recorded for the
 * accessors.
 */
#include "platform/headless/HeadlessHost.h"

#include <algorithm>

#include "platform/MessageBox.h"
#include "platform/Session.h"
#include "platform/Trace.h"
#include "platform/headless/HeadlessAudio.h"

namespace platform {

HeadlessHost::HeadlessHost() : HeadlessHost(Options{}) {}

// A ManualClock already in force is borrowed, so the host shares its time with whoever installed
// it. Otherwise m_scopedClock puts m_ownClock in force.
HeadlessHost::HeadlessHost(Options options) : m_options(options) {
  m_clock = dynamic_cast<ManualClock*>(&CurrentClock());
  if (m_clock) return;
  m_ownClock = std::make_unique<ManualClock>();
  m_scopedClock = std::make_unique<ScopedClock>(*m_ownClock);
  m_clock = m_ownClock.get();
}

// Members are destroyed in reverse order of declaration, so m_scopedClock goes before the
// m_ownClock it was given.
HeadlessHost::~HeadlessHost() = default;

void HeadlessHost::Add(InputEvent event) {
  m_script.push_back({std::move(event), 0, {}});
  m_quitAsked = false;
}

void HeadlessHost::MoveMouse(Point screen) {
  m_mouse = screen;
  Add({InputEvent::Kind::mouseMove, screen});
}

void HeadlessHost::Press(MouseButton button) {
  InputEvent e{InputEvent::Kind::mouseDown, m_mouse};
  e.button = button;
  Add(e);
  // The point stored above is the one known while scripting; RunReady replaces it if the program
  // has warped the pointer since the last scripted move.
  m_script.back().atPointer = true;
}

void HeadlessHost::Release(MouseButton button) {
  InputEvent e{InputEvent::Kind::mouseUp, m_mouse};
  e.button = button;
  Add(e);
  m_script.back().atPointer = true;
}

void HeadlessHost::Click(Point screen, MouseButton button) {
  MoveMouse(screen);
  Press(button);
  Release(button);
}

void HeadlessHost::KeyDown(uint32_t vk, bool repeat) {
  InputEvent e{InputEvent::Kind::keyDown};
  e.vk = vk;
  e.repeat = repeat;
  Add(e);
}

void HeadlessHost::KeyUp(uint32_t vk) {
  InputEvent e{InputEvent::Kind::keyUp};
  e.vk = vk;
  Add(e);
}

void HeadlessHost::Key(uint32_t vk) {
  KeyDown(vk);
  KeyUp(vk);
}

void HeadlessHost::Type(const std::string& utf8) {
  InputEvent e{InputEvent::Kind::text};
  e.text = utf8;
  Add(e);
}

void HeadlessHost::Wait(uint32_t ms) {
  // A step with wait 0 and no action would be handed out by RunReady as an input event, so a zero
  // wait is dropped.
  if (ms > 0) m_script.push_back({{}, ms, {}});
  m_quitAsked = false;
}

void HeadlessHost::Activate(bool active) {
  Add({active ? InputEvent::Kind::activate : InputEvent::Kind::deactivate});
}

void HeadlessHost::RequestClose() { Add({InputEvent::Kind::closeRequest}); }
void HeadlessHost::Expose() { Add({InputEvent::Kind::exposed}); }

void HeadlessHost::Do(std::function<void()> step) {
  m_script.push_back({{}, 0, std::move(step)});
  m_quitAsked = false;
}

void HeadlessHost::UpdateWindow(const NativeWindowState& state) {
  m_state = state;
  m_open = true;
}

void HeadlessHost::Present(const Frame&, const std::vector<Rect>& clientRects) {
  ++m_presents;
  m_lastPresented = clientRects;
}

void HeadlessHost::PaletteChanged(const Frame& frame) {
  if (frame.palette) m_paletteLog.push_back(*frame.palette);
  Present(frame, {});
}

void HeadlessHost::RunReady(std::vector<InputEvent>& out) {
  while (!m_script.empty() && m_script.front().wait == 0) {
    Step step = std::move(m_script.front());
    // Popped before it runs, because an action may append steps or show a box that takes steps
    // from this same queue.
    m_script.pop_front();
    if (step.action) {
      step.action();
      continue;
    }
    if (step.event.kind == InputEvent::Kind::mouseMove) m_warped = false;
    // With the steps move 10 10, wait 5, down, a program that warps to 50,60 during the wait gets
    // the press at 50,60.
    if (step.atPointer && m_warped) step.event.point = m_warps.back();
    out.push_back(std::move(step.event));
  }
}

void HeadlessHost::AdvanceClock(uint32_t ms) {
  m_clock->Advance(ms);
  if (m_options.soundFollowsClock) FollowClockWithHeadlessAudio();
}

void HeadlessHost::PollEvents(std::vector<InputEvent>& out) {
  // The clock may have moved meanwhile (a wait of the program's own).
  if (m_options.soundFollowsClock) FollowClockWithHeadlessAudio();
  RunReady(out);
}

void HeadlessHost::WarpMouse(Point screen) {
  m_warps.push_back(screen);
  m_warped = true;
}

void HeadlessHost::WaitEvents(std::vector<InputEvent>& out, int timeoutMs) {
  m_waits.push_back(timeoutMs);
  RunReady(out);
  // The wake flag is read and cleared only when no event came; otherwise it stays set for a later
  // wait.
  if (!out.empty() || m_woken.exchange(false)) return;
  if (!m_script.empty()) {
    Step& wait = m_script.front();
    // A wait step of 100 met with a time-out of 30 moves the clock by 30 and keeps 70 for the next
    // call; a negative time-out takes all 100.
    uint32_t step = timeoutMs < 0 ? wait.wait : std::min<uint32_t>(wait.wait, timeoutMs);
    AdvanceClock(step);
    wait.wait -= step;
    if (wait.wait == 0) m_script.pop_front();
    RunReady(out);
    return;
  }
  // m_quitAsked limits the request to one per script end, so a loop that goes on waiting with a
  // time-out then moves the clock below. A negative time-out asks again each time.
  if ((m_options.quitWhenScriptEnds && !m_quitAsked) || timeoutMs < 0) {
    // Without a timer nothing could ever come, so the loop is asked to quit then too.
    m_quitAsked = true;
    XTrace("XDebug", "headless: the script is over, the loop is asked to quit.\n");
    if (Session* s = Session::Current()) s->PostQuit(0);
    return;
  }
  AdvanceClock(static_cast<uint32_t>(timeoutMs));
}

void HeadlessHost::SetCursor(CursorHandle cursor, bool visible) {
  m_cursor = cursor;
  m_cursorVisible = visible;
}

void HeadlessHost::ForgetCursor(CursorHandle cursor) {
  if (m_cursor == cursor) m_cursor = nullptr;
}

int HeadlessHost::ShowMessageBox(const std::string& text, const std::string& caption, uint32_t type) {
  int answer = MessageBoxBackOutAnswer(type);
  // A modal box plays the script on while its steps are actions (such as
  // the answers themselves), so a box shown before the loop runs gets the
  // answer the script has for it.
  RunActionsUntil([this] { return !m_answers.empty(); });
  if (!m_answers.empty()) {
    answer = m_answers.front();
    m_answers.pop_front();
  }
  m_boxes.push_back({text, caption, type, answer});
  return answer;
}

void HeadlessHost::RunActionsUntil(const std::function<bool()>& ready) {
  while (!ready() && !m_script.empty() && m_script.front().wait == 0 && m_script.front().action) {
    std::function<void()> action = std::move(m_script.front().action);
    m_script.pop_front();
    action();
  }
}

std::optional<std::string> HeadlessHost::ShowFileDialog(const FileDialogRequest& request) {
  // Questions about a choice go through ShowMessageBox, so they use up scripted answers and are
  // logged like other boxes.
  const FileDialogAsk ask = [this, &request](const std::string& text, uint32_t type) {
    return ShowMessageBox(text, FileDialogTitle(request), type);
  };
  for (;;) {
    RunActionsUntil([this] { return !m_fileChoices.empty(); });
    if (m_fileChoices.empty()) break;
    std::optional<std::string> choice = std::move(m_fileChoices.front());
    m_fileChoices.pop_front();
    if (!choice) break;
    if (AcceptFileDialogChoice(request, *choice, ask)) {
      m_fileDialogs.push_back({request, choice});
      return choice;
    }
  }
  m_fileDialogs.push_back({request, std::nullopt});
  return std::nullopt;
}

}  // namespace platform
