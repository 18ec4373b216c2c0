#pragma once
// The back-end of tests: no display and no real time. Input comes from a
// script of steps that runs as the message loop asks for input; a wait step
// moves the manual clock, and so does a wait of the loop for its next timer.
// Message boxes take scripted answers and are logged; presentations and
// palette changes are counted and logged.

#include <atomic>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/Clock.h"
#include "platform/FileDialog.h"
#include "platform/Host.h"

namespace platform {

class HeadlessHost final : public Host {
 public:
  struct Options {
    Size desktop{640, 480};
    // When the script is over, the loop is asked to quit (WM_QUIT) the next
    // time it would wait; otherwise time goes on to the next timer (and
    // without a timer, when nothing could ever come, the loop is asked to quit).
    bool quitWhenScriptEnds = false;
    // Sound plays on as the clock moves, so sounds end as on a device (a run
    // of the program); otherwise it moves only when a test mixes it.
    bool soundFollowsClock = false;
  };
  struct MessageBoxRecord {
    std::string text;
    std::string caption;
    uint32_t type = 0;
    int answer = 0;
  };

  // Uses the manual clock in force, or installs one of its own (starting at
  // 0) for its lifetime.
  HeadlessHost();
  explicit HeadlessHost(Options options);
  ~HeadlessHost() override;

  ManualClock& Clock() { return *m_clock; }

  // Script steps, run in order.
  void MoveMouse(Point screen);
  void Press(MouseButton button = MouseButton::left);
  void Release(MouseButton button = MouseButton::left);
  void Click(Point screen, MouseButton button = MouseButton::left);
  void KeyDown(uint32_t vk, bool repeat = false);
  void KeyUp(uint32_t vk);
  void Key(uint32_t vk);  // down, then up
  void Type(const std::string& utf8);
  void Wait(uint32_t ms);
  void Activate(bool active);
  void RequestClose();
  void Expose();
  // Runs a function at its turn (captures, checks).
  void Do(std::function<void()> step);
  bool ScriptDone() const { return m_script.empty(); }
  size_t StepsLeft() const { return m_script.size(); }
  void SetQuitWhenScriptEnds(bool quit) { m_options.quitWhenScriptEnds = quit; }
  void SetDesktopSize(Size size) { m_options.desktop = size; }

  // Message boxes: answers in order; without one a box is backed out of
  // (Cancel, No or Abort where it has one, else its only button). A box
  // without an answer first runs the script's next steps while they are
  // actions (Do), as the script's answers are.
  void AnswerMessageBox(int answer) { m_answers.push_back(answer); }
  const std::vector<MessageBoxRecord>& MessageBoxes() const { return m_boxes; }

  // File dialogs: choices in order (a host path, or nothing for Cancel),
  // taken as message-box answers are. A choice the dialog's flags refuse,
  // or whose replace question is not answered yes, keeps the dialog open
  // for the next; with none left the dialog is cancelled.
  void AnswerFileDialog(std::optional<std::string> hostPath) { m_fileChoices.push_back(std::move(hostPath)); }
  struct FileDialogRecord {
    FileDialogRequest request;
    std::optional<std::string> answer;  // the host path chosen, if any
  };
  const std::vector<FileDialogRecord>& FileDialogs() const { return m_fileDialogs; }

  // What was shown.
  bool WindowOpen() const { return m_open; }
  const NativeWindowState& WindowState() const { return m_state; }
  int PresentCount() const { return m_presents; }
  const std::vector<Rect>& LastPresented() const { return m_lastPresented; }
  const std::vector<PaletteEntries>& PaletteLog() const { return m_paletteLog; }
  void ClearPaletteLog() { m_paletteLog.clear(); }
  bool MouseCaptured() const { return m_captured; }
  CursorHandle ShownCursor() const { return m_cursor; }
  bool CursorVisible() const { return m_cursorVisible; }
  // Where the program put the pointer, in order; the next scripted mouse
  // step that names no point of its own starts from the last of them.
  const std::vector<Point>& Warps() const { return m_warps; }
  // The time-outs of the loop's waits, in order.
  const std::vector<int>& Waits() const { return m_waits; }

  // Host
  const char* Name() const override { return "headless"; }
  Size DesktopSize() override { return m_options.desktop; }
  void UpdateWindow(const NativeWindowState& state) override;
  void CloseWindow() override { m_open = false; }
  void Present(const Frame& frame, const std::vector<Rect>& clientRects) override;
  void PaletteChanged(const Frame& frame) override;
  void PollEvents(std::vector<InputEvent>& out) override;
  void WaitEvents(std::vector<InputEvent>& out, int timeoutMs) override;
  void Wake() override { m_woken = true; }
  void CaptureMouse(bool on) override { m_captured = on; }
  void WarpMouse(Point screen) override;
  void SetCursor(CursorHandle cursor, bool visible) override;
  void ForgetCursor(CursorHandle cursor) override;
  int ShowMessageBox(const std::string& text, const std::string& caption, uint32_t type) override;
  std::optional<std::string> ShowFileDialog(const FileDialogRequest& request) override;

 private:
  struct Step {
    InputEvent event;
    uint32_t wait = 0;  // a wait step when above 0
    std::function<void()> action;
    bool atPointer = false;  // a press or release where the pointer is then
  };
  void Add(InputEvent event);
  // Runs the steps before the next wait.
  void RunReady(std::vector<InputEvent>& out);
  void AdvanceClock(uint32_t ms);
  // Runs the script's next steps while they are actions and `ready` is false.
  void RunActionsUntil(const std::function<bool()>& ready);

  Options m_options;
  ManualClock* m_clock = nullptr;
  std::unique_ptr<ManualClock> m_ownClock;
  std::unique_ptr<ScopedClock> m_scopedClock;
  std::deque<Step> m_script;
  Point m_mouse;
  std::deque<int> m_answers;
  std::vector<MessageBoxRecord> m_boxes;
  std::deque<std::optional<std::string>> m_fileChoices;
  std::vector<FileDialogRecord> m_fileDialogs;
  NativeWindowState m_state;
  bool m_open = false;
  int m_presents = 0;
  std::vector<Rect> m_lastPresented;
  std::vector<PaletteEntries> m_paletteLog;
  bool m_captured = false;
  CursorHandle m_cursor = nullptr;
  bool m_cursorVisible = true;
  std::vector<int> m_waits;
  std::vector<Point> m_warps;
  bool m_warped = false;  // since the last scripted move
  std::atomic<bool> m_woken{false};
  bool m_quitAsked = false;
};

}  // namespace platform
