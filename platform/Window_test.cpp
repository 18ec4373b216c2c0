/*
 * Runs the window calls against a headless session and checks the messages the windows logged, the
 * pixels in the main window's buffer and what the host recorded. The session is declared first in
 * each test, so C++ destroys it after the windows that depend on it. New visible windows start
 * with their whole area marked for painting, so tests that count or compare painting clear that
 * first, with ValidateRect or PumpAll. Pixel checks index rows from the top, as y * width + x.
 */
#include <gtest/gtest.h>

#include "platform/Capture.h"
#include "platform/Exceptions.h"
#include "platform/MessageLoop.h"
#include "platform/Window.h"
#include "platform/headless/HeadlessSession.h"
#include "platform/headless/TestWindow.h"

namespace platform {
namespace {

// Paints the client area in one pixel value when asked to.
TestWindow::Handler Painter(WindowHandle* self, uint8_t value, std::vector<Rect>* painted = nullptr) {
  // The pointers are copied, not what they point to: the handle can be filled in after the window
  // exists, and both targets must outlive the handler. An empty answer passes the message on.
  return [=](uint32_t m, WParam, LParam) -> std::optional<LResult> {
    if (m != WM_PAINT) return std::nullopt;
    PaintInfo info;
    DeviceContext* dc = BeginPaint(*self, info);
    if (painted) painted->push_back(info.paint);
    // Fills the whole client on purpose; the context's clip has to cut this down to the update
    // area.
    dc->FillRect(GetClientRect(*self), value);
    EndPaint(*self, info);
    return 0;
  };
}

void PumpAll() {
  // The zero range lets every message through. The loop ends only once windows stop having
  // something to paint, so WM_PAINT handlers must take their update area.
  Message m;
  while (PeekMessage(m, kNoWindow, 0, 0, PM_REMOVE)) DispatchMessage(m);
}

TEST(Window, LifeCycleMessagesInOrder) {
  HeadlessSession session;
  std::vector<std::pair<WindowHandle, uint32_t>> log;
  // One log serves both windows, so the order between them can be checked as well as the order
  // within each.
  auto logger = [&](WindowHandle h, uint32_t m, WParam w, LParam l) -> LResult {
    log.push_back({h, m});
    return DefWindowProc(h, m, w, l);
  };
  WindowSpec spec = TestWindow::Main();
  spec.proc = logger;
  WindowHandle main = CreateWindow(spec);
  WindowSpec childSpec = TestWindow::Child(main, {10, 10, 110, 60}, 0xE900);
  childSpec.proc = logger;
  WindowHandle child = CreateWindow(childSpec);
  EXPECT_EQ(GetDlgItem(main, 0xE900), child);
  EXPECT_EQ(GetParent(child), main);
  EXPECT_EQ(GetMainWindow(), main);
  EXPECT_EQ(FindWindow("Brsk"), main);
  EXPECT_EQ(FindWindow("Other"), kNoWindow);

  DestroyWindow(main);
  // Destruction goes from the parent to the child. No WM_PAINT appears, because nothing pumps
  // messages between creation and destruction.
  std::vector<std::pair<WindowHandle, uint32_t>> expected = {
      {main, WM_CREATE},   {main, WM_SIZE},      {child, WM_CREATE},
      {child, WM_SIZE},    {main, WM_DESTROY},   {child, WM_DESTROY},
  };
  EXPECT_EQ(log, expected);
  EXPECT_FALSE(IsWindow(main));
  EXPECT_FALSE(IsWindow(child));
  // The program ends with its window.
  std::vector<Message> left = DrainMessages();
  // Other messages may be waiting too, so only the last one is checked.
  ASSERT_FALSE(left.empty());
  EXPECT_EQ(left.back().message, WM_QUIT);
  EXPECT_FALSE(session.Host().WindowOpen());
}

TEST(Window, CreateFailsWhenTheProcedureRefusesOrTheParentIsGone) {
  HeadlessSession session;
  WindowSpec spec = TestWindow::Main();
  // Refuses WM_CREATE alone; the WM_DESTROY that follows the refusal is handled by default.
  spec.proc = [](WindowHandle h, uint32_t m, WParam w, LParam l) -> LResult {
    return m == WM_CREATE ? -1 : DefWindowProc(h, m, w, l);
  };
  EXPECT_EQ(CreateWindow(spec), kNoWindow);
  // The failed window must leave the main place empty, or the next top-level window below could
  // not be created.
  EXPECT_EQ(GetMainWindow(), kNoWindow);
  // No window was given this handle, so the parent check fails without an exception.
  EXPECT_EQ(CreateWindow(TestWindow::Child(4242, {0, 0, 1, 1})), kNoWindow);

  TestWindow main(TestWindow::Main());
  EXPECT_THROW(CreateWindow(TestWindow::Main()), CNotSupportedException);
}

TEST(Window, GeometryAndCoordinates) {
  HeadlessSession session(HeadlessHost::Options{{800, 600}});
  TestWindow main(TestWindow::Main({100, 50, 740, 530}));
  TestWindow child(TestWindow::Child(main, {20, 30, 120, 80}));
  // The child's corner is (100 + 20, 50 + 30) = (120, 80), and its size of 100 by 50 gives the far
  // corner (220, 130).
  EXPECT_EQ(GetWindowRect(child), (Rect{120, 80, 220, 130}));
  EXPECT_EQ(GetClientRect(child), (Rect{0, 0, 100, 50}));
  EXPECT_EQ(ClientToScreen(child, {1, 2}), (Point{121, 82}));
  // (100, 70) minus the child's origin (120, 80): points outside a window come out negative and
  // are not clamped.
  EXPECT_EQ(ScreenToClient(child, {100, 70}), (Point{-20, -10}));
  // The three points fall in the child, in the main window beside the child, and outside both.
  EXPECT_EQ(WindowFromPoint({125, 85}), child.Handle());
  EXPECT_EQ(WindowFromPoint({110, 60}), main.Handle());
  EXPECT_EQ(WindowFromPoint({5, 5}), kNoWindow);
  ShowWindow(child, false);
  // The same point as before now reaches the parent, as hidden windows are passed over.
  EXPECT_EQ(WindowFromPoint({125, 85}), main.Handle());
}

TEST(Window, InvalidationCollectsOneAreaAndPaintsOnUpdate) {
  HeadlessSession session;
  WindowHandle h = kNoWindow;
  std::vector<Rect> painted;
  TestWindow main(TestWindow::Main());
  h = main.Handle();
  main.SetHandler(Painter(&h, 9, &painted));
  // Drops the area marked at creation, so that only the two rectangles below count.
  ValidateRect(h, nullptr);

  Rect a{10, 10, 20, 20}, b{30, 5, 40, 15};
  EXPECT_TRUE(InvalidateRect(h, &a, false));
  EXPECT_TRUE(InvalidateRect(h, &b, false));
  Rect update;
  EXPECT_TRUE(GetUpdateRect(h, &update));
  // Left and bottom come from a, top and right from b. The corner (10, 5) lies in neither of them.
  EXPECT_EQ(update, (Rect{10, 5, 40, 20}));
  EXPECT_TRUE(UpdateWindow(h));
  ASSERT_EQ(painted.size(), 1u);
  EXPECT_EQ(painted[0], (Rect{10, 5, 40, 20}));
  // BeginPaint took the area, so nothing is left waiting.
  EXPECT_FALSE(GetUpdateRect(h, &update));
  // Only the update area was drawn.
  std::vector<uint8_t> pixels = ReadWindowPixels(h);
  // Pixel (12, 12) lies inside the update area, pixel (0, 0) outside it.
  EXPECT_EQ(pixels[12 * 640 + 12], 9);
  EXPECT_EQ(pixels[0], 0);
  // The host is given the clipped area, not the whole client that the handler tried to fill.
  EXPECT_EQ(session.Host().LastPresented(), (std::vector<Rect>{{10, 5, 40, 20}}));
}

TEST(Window, ValidationShrinksOrClearsTheUpdateArea) {
  HeadlessSession session;
  TestWindow main(TestWindow::Main());
  ValidateRect(main, nullptr);
  Rect area{0, 0, 100, 100};
  InvalidateRect(main, &area, false);
  Rect topBand{0, 0, 100, 40};
  ValidateRect(main, &topBand);
  Rect update;
  GetUpdateRect(main, &update);
  // The band spans the full width, so the top edge moves down from 0 to 40.
  EXPECT_EQ(update, (Rect{0, 40, 100, 100}));
  Rect middle{20, 50, 30, 60};  // a hole cannot be taken out of one rectangle
  ValidateRect(main, &middle);
  GetUpdateRect(main, &update);
  EXPECT_EQ(update, (Rect{0, 40, 100, 100}));
  // Reaches beyond the area on all sides, which clears it completely.
  Rect all{-5, -5, 200, 200};
  ValidateRect(main, &all);
  EXPECT_FALSE(GetUpdateRect(main, &update));
}

TEST(Window, PaintingAGoneOrHiddenWindow) {
  HeadlessSession session;
  TestWindow main(TestWindow::Main());
  TestWindow child(TestWindow::Child(main, {0, 0, 10, 10}));
  // Kept as a plain value, to be used after the window is destroyed.
  WindowHandle gone = child.Handle();
  DestroyWindow(gone);
  Rect r{0, 0, 5, 5};
  EXPECT_FALSE(InvalidateRect(gone, &r, false));
  EXPECT_FALSE(ValidateRect(gone, nullptr));
  EXPECT_FALSE(UpdateWindow(gone));
  EXPECT_EQ(GetDC(gone), nullptr);

  // A hidden window gets no WM_PAINT until it shows.
  PumpAll();
  ShowWindow(main, false);
  // The mark is accepted while the window is hidden; only the message is held back.
  InvalidateRect(main, nullptr, false);
  Message m;
  EXPECT_FALSE(PeekMessage(m, kNoWindow, WM_PAINT, WM_PAINT, PM_NOREMOVE));
  ShowWindow(main, true);
  // PM_NOREMOVE looks without taking the message.
  EXPECT_TRUE(PeekMessage(m, kNoWindow, WM_PAINT, WM_PAINT, PM_NOREMOVE));
}

TEST(Window, EraseComesBeforeThePaintAndDefaultsToBlack) {
  HeadlessSession session;
  WindowHandle h = kNoWindow;
  TestWindow main(TestWindow::Main());
  h = main.Handle();
  PumpAll();
  {
    ScopedDC dc(h);
    // A value other than 0 lets erased pixels be told from untouched ones.
    dc->FillRect(GetClientRect(h), 5);
  }
  main.ClearLog();
  Rect r{0, 0, 8, 8};
  InvalidateRect(h, &r, true);
  UpdateWindow(h);
  // WM_PAINT is logged first because the erase is sent from inside its handling, by BeginPaint,
  // before any painting can start.
  EXPECT_EQ(main.Numbers(), (std::vector<uint32_t>{WM_PAINT, WM_ERASEBKGND}));
  std::vector<uint8_t> pixels = ReadWindowPixels(h);
  EXPECT_EQ(pixels[0], 0);           // erased
  // The last pixel of the 8 by 8 area. Right and bottom edges are exclusive, so column 8 in the
  // next check is already outside.
  EXPECT_EQ(pixels[7 * 640 + 7], 0);
  EXPECT_EQ(pixels[8], 5);           // outside the update area
}

TEST(Window, ContextsLeaveChildWindowsOutAndShowWhatTheyDrew) {
  HeadlessSession session;
  TestWindow main(TestWindow::Main());
  TestWindow child(TestWindow::Child(main, {100, 100, 200, 150}));
  // Paints everything once, so later presents come from the contexts below.
  PumpAll();
  int before = session.Host().PresentCount();
  DeviceContext* dc = GetDC(main);
  // The clip box is the bounding box, so it stays full size although the child's area is cut out
  // of the clip.
  EXPECT_EQ(dc->GetClipBox(), (Rect{0, 0, 640, 480}));
  // Covers the child with a margin of 10 pixels on each side.
  dc->FillRect({90, 90, 210, 160}, 7);
  EXPECT_EQ(dc->GetPixel({95, 95}), 7);
  // Reading outside the clip answers -1.
  EXPECT_EQ(dc->GetPixel({150, 120}), -1);  // the child's area
  // Drawing alone shows nothing; the one present comes with the release.
  EXPECT_EQ(session.Host().PresentCount(), before);
  EXPECT_EQ(ReleaseDC(main, dc), 1);
  EXPECT_EQ(session.Host().PresentCount(), before + 1);
  EXPECT_EQ(ReleaseDC(main, dc), 0);  // not handed out any more

  std::vector<uint8_t> pixels = ReadWindowPixels(main);
  EXPECT_EQ(pixels[95 * 640 + 95], 7);
  EXPECT_EQ(pixels[120 * 640 + 150], 0);

  ScopedDC childDc(child);
  // The child's own coordinates start at (0, 0), although it lies at (100, 100) in the buffer.
  EXPECT_EQ(childDc->GetClipBox(), (Rect{0, 0, 100, 50}));
  childDc->SetPixel({0, 0}, 3);
  // Read while the context is still open: drawing goes directly into the buffer, and both windows
  // see the same pixel.
  EXPECT_EQ(ReadWindowPixels(child)[0], 3);
  EXPECT_EQ(ReadWindowPixels(main)[100 * 640 + 100], 3);
}

TEST(Window, TheScreenContextDrawsAtScreenCoordinates) {
  HeadlessSession session(HeadlessHost::Options{{800, 600}});
  TestWindow main(TestWindow::Main({100, 100, 740, 580}));
  ScopedDC screen(kNoWindow);
  // The main window's corner in screen coordinates, and so its first pixel.
  screen->SetPixel({100, 100}, 4);
  EXPECT_EQ(ReadWindowPixels(main)[0], 4);
  EXPECT_EQ(screen->GetDeviceCaps(RASTERCAPS) & RC_PALETTE, RC_PALETTE);
}

TEST(Window, ResizingTheMainWindowKeepsItsPicture) {
  HeadlessSession session(HeadlessHost::Options{{800, 600}});
  TestWindow main(TestWindow::Main({0, 0, 100, 100}));
  PumpAll();
  {
    ScopedDC dc(main);
    dc->SetPixel({10, 10}, 8);
  }
  main.ClearLog();
  // Changes both corner and size: 205 - 5 by 106 - 6 is 200 by 100. repaint is off, yet an update
  // area is expected at the end.
  MoveWindow(main, {5, 6, 205, 106}, false);
  EXPECT_EQ(main.Numbers(), (std::vector<uint32_t>{WM_MOVE, WM_SIZE}));
  EXPECT_EQ(PointFromLParam(main.Log()[1].lParam), (Point{200, 100}));
  std::vector<uint8_t> pixels = ReadWindowPixels(main);
  ASSERT_EQ(pixels.size(), 200u * 100u);
  // The index uses the new width of 200, so this also proves that rows were copied one by one and
  // not as a block.
  EXPECT_EQ(pixels[10 * 200 + 10], 8);
  EXPECT_EQ(session.Host().WindowState().clientOnScreen, (Rect{5, 6, 205, 106}));
  Rect update;
  EXPECT_TRUE(GetUpdateRect(main, &update));  // the new parts must be painted
}

TEST(Window, FullScreenWhenAPopupCoversTheScreen) {
  HeadlessSession session;
  // Reaches past the screen on every side and still counts as covering it. Moved to (10, 10), it
  // leaves strips at the left and top uncovered.
  TestWindow main(TestWindow::Main({-2, -2, 642, 482}));
  EXPECT_TRUE(session.Host().WindowState().fullScreen);
  MoveWindow(main, {10, 10, 650, 490}, true);
  EXPECT_FALSE(session.Host().WindowState().fullScreen);
}

TEST(Window, ShowingTheMainWindowActivatesTheProgram) {
  HeadlessSession session;
  WindowSpec spec = TestWindow::Main();
  // Without WS_VISIBLE the window starts hidden, and creating it does not make the program active.
  spec.style = WS_POPUP;
  TestWindow main(spec);
  EXPECT_EQ(GetActiveWindow(), kNoWindow);
  EXPECT_FALSE(session.Host().WindowState().visible);
  ShowWindow(main, true);
  EXPECT_TRUE(session.Host().WindowState().visible);
  EXPECT_EQ(GetActiveWindow(), main.Handle());
  Message m;
  // Activation is announced through the queue, so it is fetched here and not read from the
  // window's log.
  ASSERT_TRUE(PeekMessage(m, kNoWindow, WM_ACTIVATEAPP, WM_ACTIVATEAPP, PM_REMOVE));
  EXPECT_EQ(m.wParam, 1u);
}

TEST(Window, FocusAndCaptureChangesAreAnnounced) {
  HeadlessSession session;
  TestWindow main(TestWindow::Main());
  TestWindow child(TestWindow::Child(main, {0, 0, 10, 10}));
  main.ClearLog();
  child.ClearLog();
  // No window had the focus before, so the old one is answered as none.
  EXPECT_EQ(SetFocus(child), kNoWindow);
  EXPECT_EQ(GetFocus(), child.Handle());
  SetFocus(main);
  // The second message comes from the main window taking the focus.
  EXPECT_EQ(child.Numbers(), (std::vector<uint32_t>{WM_SETFOCUS, WM_KILLFOCUS}));
  EXPECT_EQ(SetCapture(child), kNoWindow);
  EXPECT_TRUE(session.Host().MouseCaptured());
  EXPECT_EQ(SetCapture(main), child.Handle());
  // Losing the capture to another window is announced once; gaining it is not.
  EXPECT_EQ(child.Numbers(WM_CAPTURECHANGED, WM_CAPTURECHANGED).size(), 1u);
  EXPECT_TRUE(ReleaseCapture());
  EXPECT_EQ(GetCapture(), kNoWindow);
  EXPECT_FALSE(session.Host().MouseCaptured());
  // A window that goes drops the capture and the focus it held.
  SetCapture(child);
  SetFocus(child);
  DestroyWindow(child);
  EXPECT_EQ(GetCapture(), kNoWindow);
  EXPECT_EQ(GetFocus(), kNoWindow);
}

TEST(Window, CloseRequestGoesThroughTheSystemCommandToTheWindow) {
  HeadlessSession session;
  // Captured by reference, so the same window can refuse first and give way later.
  bool refuse = true;
  TestWindow main(TestWindow::Main(), [&](uint32_t m, WParam, LParam) -> std::optional<LResult> {
    // Answering 0 ends the handling here, so the default that destroys the window is not reached.
    if (m == WM_CLOSE && refuse) return 0;
    return std::nullopt;
  });
  session.Host().RequestClose();
  PumpAll();
  EXPECT_TRUE(IsWindow(main));  // the close was refused
  std::vector<uint32_t> closing;
  // Painting and other messages from the pump are left out.
  for (uint32_t n : main.Numbers())
    if (n == WM_SYSCOMMAND || n == WM_CLOSE) closing.push_back(n);
  EXPECT_EQ(closing, (std::vector<uint32_t>{WM_SYSCOMMAND, WM_CLOSE}));
  refuse = false;
  session.Host().RequestClose();
  PumpAll();
  // With no refusal, WM_CLOSE falls to the default handling, which destroys the window.
  EXPECT_FALSE(IsWindow(main));
}

TEST(Window, ChildrenAreListedTopFirst) {
  HeadlessSession session;
  TestWindow main(TestWindow::Main());
  // Both children have the same rectangle, so only the order of creation decides which is on top:
  // the later one.
  TestWindow a(TestWindow::Child(main, {0, 0, 10, 10}, 1));
  TestWindow b(TestWindow::Child(main, {0, 0, 10, 10}, 2));
  EXPECT_EQ(GetChildWindows(main), (std::vector<WindowHandle>{b.Handle(), a.Handle()}));
  EXPECT_TRUE(GetChildWindows(a).empty());
  // An unknown handle gives an empty list, just like a window without children.
  EXPECT_TRUE(GetChildWindows(99999).empty());
}

}  // namespace
}  // namespace platform
