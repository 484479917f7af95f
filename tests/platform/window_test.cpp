// Windows: outlines, key preview, loading and unloading, places in twips.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <QCursor>
#include <QGuiApplication>

#include "platform/controls.h"
#include "platform/keys.h"
#include "platform/outline.h"
#include "tests/platform/ui_fixture.h"

namespace {

using ui_test::Log;

// The explicit QList picks the constructor that takes points, so that a braced list of corners can
// be written in place.
QPolygon Poly(std::initializer_list<QPoint> points) { return QPolygon(QList<QPoint>(points)); }

// The main window's outline with cut corners.
const QPolygon kCutCorners = Poly({{0, 0}, {0, 225}, {25, 250}, {75, 250}, {100, 225}, {100, 5}, {95, 0}});

// The columns covered on one row, as "from-to" spans.
std::string RowSpans(const QRegion& r, int y, int width) {
  std::string out;
  int x = 0;
  // Columns from 0 to width - 1 are scanned, so a row with nothing covered gives an empty string
  // and a row with a gap gives two spans parted by a space.
  while (x < width) {
    if (!r.contains(QPoint(x, y))) { ++x; continue; }
    const int from = x;
    while (x < width && r.contains(QPoint(x, y))) ++x;
    // x has stopped on the first column outside the span, hence the - 1: on row 0 of kCutCorners
    // it stops at 95 and the span reads "0-94".
    out += (out.empty() ? "" : " ") + std::to_string(from) + "-" + std::to_string(x - 1);
  }
  return out;
}

// Corners at 100 and 250 give exactly 100 columns and 250 rows: the pixels run from 0 to 99 and
// from 0 to 249.
TEST(Outline, RectangleLeavesOutRightAndBottomEdges) {
  const QRegion r = ui::PolygonRegion(Poly({{0, 0}, {100, 0}, {100, 250}, {0, 250}}));
  EXPECT_EQ(r, QRegion(0, 0, 100, 250));
}

TEST(Outline, CutCornersCoverageAtEveryCorner) {
  const QRegion r = ui::PolygonRegion(kCutCorners);
  EXPECT_EQ(r.boundingRect(), QRect(0, 0, 100, 250));
  struct Row { int y; const char* spans; };
  // Each row follows from where the edges cross it, the left crossing included and the right one
  // left out. On row 240 the lower left cut is at x = 15 and the lower right one at x = 85, which
  // gives "15-84". Row 225 still has the full width, and row 250 is the bottom edge itself, so it
  // is empty.
  const Row rows[] = {
      {0, "0-94"},   {1, "0-95"},  {4, "0-98"},   {5, "0-99"},   {100, "0-99"},
      {224, "0-99"}, {225, "0-99"}, {226, "1-98"}, {240, "15-84"}, {249, "24-75"}, {250, ""},
  };
  // Scanning 120 columns, 20 more than the outline is wide, lets coverage past the right edge show
  // up in the string.
  for (const Row& row : rows) EXPECT_EQ(RowSpans(r, row.y, 120), row.spans) << "row " << row.y;
  EXPECT_FALSE(r.contains(QPoint(99, 0)));
  EXPECT_TRUE(r.contains(QPoint(99, 249 - 25)));
  EXPECT_FALSE(r.contains(QPoint(0, 249)));
}

// The way from (0, 0) to (10, 10) is walked there and back, so its two crossings cancel out. Row
// 15 then crosses edges at x = 0, 10, 20 and 30: inside from 0, outside from 10, inside again from
// 20.
TEST(Outline, AlternateFillLeavesHoles) {
  // A square with a square inside it, both in the same polygon: the inner one is a hole.
  const QRegion r = ui::PolygonRegion(Poly({{0, 0}, {30, 0}, {30, 30}, {0, 30}, {0, 0},
                                            {10, 10}, {20, 10}, {20, 20}, {10, 20}, {10, 10}}));
  EXPECT_TRUE(r.contains(QPoint(5, 15)));
  EXPECT_FALSE(r.contains(QPoint(15, 15)));
  EXPECT_TRUE(r.contains(QPoint(25, 15)));
}

// Cross-check with the X11-derived polygon scan converter inside Qt's regions, which shares the
// coverage rule of the system's polygon regions: the same pixels for any polygon.
TEST(Outline, SamePixelsAsTheScanConverterOfRegions) {
  // The fixed seed gives the same polygons on each run of a build, so the number in a failure
  // message is enough to find the polygon again. The unsigned arithmetic wraps around by design.
  uint32_t seed = 12345;
  auto next = [&seed](int range) {
    // The result comes from the upper 16 bits, since the low bits of such a generator repeat after
    // short periods. It lies between 0 and range - 1.
    seed = seed * 1103515245u + 12345u;
    return int((seed >> 16) % uint32_t(range));
  };
  for (int k = 0; k < 500; ++k) {
    QPolygon poly;
    const int corners = 3 + next(6);
    // Polygons have 3 to 8 corners with coordinates from -10 to 69, so they reach into negative
    // space and often cross themselves, which is where the fill rule matters.
    for (int i = 0; i < corners; ++i) poly << QPoint(next(80) - 10, next(80) - 10);
    // The exclusive or keeps the pixels that only one of the two regions covers; it is empty just
    // when both are the same.
    const QRegion difference = ui::PolygonRegion(poly) ^ QRegion(poly, Qt::OddEvenFill);
    EXPECT_TRUE(difference.isEmpty()) << "polygon " << k;
  }
}

TEST(Outline, MatchesTheMaskOfTheWindow) {
  ui::Window window(ui::Scale::Pixels);
  window.resize(100, 250);
  window.SetOutline(kCutCorners);
  EXPECT_EQ(window.mask(), ui::PolygonRegion(kCutCorners));
  EXPECT_EQ(window.OutlineRegion(), window.mask());
  // An empty outline takes the mask away, and to Qt a widget with an empty mask is a whole
  // rectangle, not an invisible one.
  window.SetOutline(QPolygon());
  EXPECT_TRUE(window.mask().isEmpty());
}

// Wires the key handlers of a window and of one of its controls into a log.
template <typename T>
void RecordKeys(T& target, const std::string& who, Log& log) {
  // who is captured by value because callers pass literals, whose temporary strings are gone once
  // RecordKeys returns. The log is captured by reference and has to outlive every key event sent
  // to the target.
  target.KeyDown = [&log, who](int& code, int shift) {
    log.push_back(who + " down " + std::to_string(code) + " " + std::to_string(shift));
  };
  // The shift state is left out here, so an "up" line has one number where a "down" line has two.
  target.KeyUp = [&log, who](int& code, int) { log.push_back(who + " up " + std::to_string(code)); };
  target.KeyPress = [&log, who](int& ascii) { log.push_back(who + " press " + std::to_string(ascii)); };
}

TEST(KeyPreview, WindowSeesKeysBeforeTheControl) {
  ui::Window window(ui::Scale::Twips);
  ui::TextBox box(&window);
  Log log;
  RecordKeys(window, "form", log);
  RecordKeys(box, "text", log);
  auto* edit = box.findChild<QLineEdit*>();
  ASSERT_NE(edit, nullptr);

  window.SetKeyPreview(true);
  ui_test::SendKey(edit, QEvent::KeyPress, Qt::Key_A, "a", Qt::ShiftModifier);
  ui_test::SendKey(edit, QEvent::KeyRelease, Qt::Key_A, "a", Qt::ShiftModifier);
  // KeyDown and KeyUp carry the key code, 65 for the A key whatever its case, while KeyPress
  // carries the character of the event's text, 97 for "a". Each step goes to the window first and
  // then to the control before the next step starts.
  EXPECT_EQ(log, (Log{"form down 65 1", "text down 65 1", "form press 97", "text press 97", "form up 65",
                      "text up 65"}));
  EXPECT_EQ(box.Text(), "a");

  log.clear();
  window.SetKeyPreview(false);
  // F5 comes without text, so there is no "press" line, and with the preview off the window's
  // handlers stay silent.
  ui_test::SendKey(edit, QEvent::KeyPress, Qt::Key_F5);
  ui_test::SendKey(edit, QEvent::KeyRelease, Qt::Key_F5);
  EXPECT_EQ(log, (Log{"text down 116 0", "text up 116"}));
}

TEST(KeyPreview, WindowCanSwallowKeysAndCharacters) {
  ui::Window window(ui::Scale::Twips);
  ui::TextBox box(&window);
  window.SetKeyPreview(true);
  Log log;
  RecordKeys(box, "text", log);
  // The handlers take the code by reference: what the window leaves in it is what the control
  // gets, and 0 means that the control gets nothing.
  window.KeyDown = [](int& code, int) {
    if (code == ui::kVkReturn) code = 0;
  };
  window.KeyPress = [](int& ascii) {
    if (ascii == 'x') ascii = 0;
    if (ascii == 'q') ascii = 'Q';
  };
  auto* edit = box.findChild<QLineEdit*>();
  ui_test::SendKey(edit, QEvent::KeyPress, Qt::Key_Return, "\r");
  ui_test::SendKey(edit, QEvent::KeyPress, Qt::Key_X, "x");
  ui_test::SendKey(edit, QEvent::KeyPress, Qt::Key_Q, "q");
  EXPECT_EQ(box.Text(), "Q");
  // KeyDown and KeyPress are swallowed separately. Return loses its "down" line but still arrives
  // as character 13; x keeps its "down 88" but loses its character. The q arrives as 81, the
  // changed 'Q', and that is also what the box inserts.
  EXPECT_EQ(log, (Log{"text press 13", "text down 88 0", "text down 81 0", "text press 81"}));
}

// The preview is not switched on here: keys sent to the window itself run its handlers anyway. The
// keypad modifier decides the key code, 100 for the keypad's 4, while the character is 52, a plain
// '4'.
TEST(KeyPreview, KeysOfAWindowWithoutFocusedControlReachTheWindow) {
  ui::Window window(ui::Scale::Pixels);
  Log log;
  RecordKeys(window, "form", log);
  ui_test::SendKey(&window, QEvent::KeyPress, Qt::Key_4, "4", Qt::KeypadModifier);
  ui_test::SendKey(&window, QEvent::KeyRelease, Qt::Key_4, "4", Qt::KeypadModifier);
  EXPECT_EQ(log, (Log{"form down 100 0", "form press 52", "form up 100"}));
}

// A held key, as X11 delivers it: press, (repeat release, repeat press)..., release.
void SendHeldKey(QWidget* target, int key, const QString& text, int repeats) {
  QKeyEvent first(QEvent::KeyPress, key, Qt::NoModifier, text);
  QApplication::sendEvent(target, &first);
  for (int i = 0; i < repeats; ++i) {
    // The last argument marks the event as an auto-repeat, which is all that tells this release
    // from the real one at the end.
    QKeyEvent up(QEvent::KeyRelease, key, Qt::NoModifier, text, true);
    QApplication::sendEvent(target, &up);
    QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier, text, true);
    QApplication::sendEvent(target, &down);
  }
  QKeyEvent last(QEvent::KeyRelease, key, Qt::NoModifier, text);
  QApplication::sendEvent(target, &last);
}

TEST(KeyPreview, HeldKeysRepeatKeyDownsAndEndWithOneKeyUp) {
  ui::Window window(ui::Scale::Pixels);
  ui::TextBox box(&window);
  window.SetKeyPreview(true);
  Log log;
  window.KeyDown = [&log](int& code, int) { log.push_back("down " + std::to_string(code)); };
  window.KeyUp = [&log](int& code, int) { log.push_back("up " + std::to_string(code)); };
  SendHeldKey(box.findChild<QLineEdit*>(), Qt::Key_Z, "z", 2);
  // Two repeats make three presses and three releases. Every press counts as a KeyDown, but the
  // two releases marked as repeats are dropped.
  EXPECT_EQ(log, (Log{"down 90", "down 90", "down 90", "up 90"}));
  log.clear();
  SendHeldKey(&window, Qt::Key_Space, " ", 1);  // keys of the window itself
  EXPECT_EQ(log, (Log{"down 32", "down 32", "up 32"}));
}

TEST(WindowEvents, LoadRunsOnceAndUnloadCanCancel) {
  ui::Window window(ui::Scale::Twips);
  int loads = 0, unloads = 0, cancel = 1;
  window.Load = [&loads] { ++loads; };
  // A value other than 0 left in c keeps the window open and makes close() return false. The
  // handler runs on each attempt, so the refused close and the later one make two unloads.
  window.Unload = [&](int& c) {
    ++unloads;
    c = cancel;
  };
  window.EnsureLoaded();
  window.show();
  window.hide();
  window.show();
  EXPECT_EQ(loads, 1);
  EXPECT_FALSE(window.close());
  EXPECT_TRUE(window.isVisible());
  cancel = 0;
  EXPECT_TRUE(window.close());
  EXPECT_FALSE(window.isVisible());
  EXPECT_EQ(unloads, 2);
  window.show();  // a window shown again after its unload loads again
  EXPECT_EQ(loads, 2);
}

TEST(WindowPlace, TwipsBecomePixelsByTheScreenFactor) {
  for (int tx : {15, 12}) {
    ui_test::ScopedTwips twips(tx, tx);
    ui::Window window(ui::Scale::Twips);
    window.SetBorderless(true);
    window.SetLeftTwips(100 * tx);
    window.SetTopTwips(50 * tx);
    window.SetWidthTwips(320 * tx);
    // With 15 twips per pixel this is 3003 twips, or 200.2 pixels: the window becomes 200 pixels
    // high, yet HeightTwips() gives back 3003 and not 3000.
    window.SetHeightTwips(200 * tx + 3);  // a value that is not a whole pixel reads back as set
    EXPECT_EQ(window.pos(), QPoint(100, 50));
    EXPECT_EQ(window.size(), QSize(320, 200));
    EXPECT_EQ(window.LeftTwips(), 100 * tx);
    EXPECT_EQ(window.HeightTwips(), 200 * tx + 3);
    // Once the pixel width no longer matches the twips that were set, the width is worked out from
    // the pixels: 330 * 15 = 4950.
    window.resize(330, 200);  // moved or sized by other means: read from the pixels
    EXPECT_EQ(window.WidthTwips(), 330 * tx);
  }
}

TEST(Screen, SizeInTwipsIsPixelsTimesTheFactor) {
  // The two factors differ so that a mix-up of the axes would show.
  ui_test::ScopedTwips twips(12, 15);
  EXPECT_EQ(ui::TwipsPerPixelX(), 12);
  EXPECT_EQ(ui::TwipsPerPixelY(), 15);
  EXPECT_EQ(ui::ScreenWidthTwips(), ui::ScreenWidthPixels() * 12);
  EXPECT_EQ(ui::ScreenHeightTwips(), ui::ScreenHeightPixels() * 15);
  EXPECT_GT(ui::ScreenWidthPixels(), 0);
}

}  // namespace

namespace {

TEST(WindowCursor, BusyCursorCoversTheWindowUntilTakenBack) {
  {
    ui::Window window(ui::Scale::Pixels);
    window.SetBusyCursor(true);
    // Qt keeps override cursors on a stack. If the second call pushed another one, the single
    // SetBusyCursor(false) below would leave it in force for the whole application.
    window.SetBusyCursor(true);  // not stacked
    ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
    window.SetBusyCursor(false);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    window.SetBusyCursor(true);
  }  // a window that goes away takes its hourglass with it
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST(WindowLook, BackColourAndBackgroundPicture) {
  ui::Window window(ui::Scale::Pixels);
  window.resize(40, 30);
  window.SetBackColor(0x00E0E0E0);
  QImage picture(10, 10, QImage::Format_RGB32);
  picture.fill(qRgb(138, 140, 140));
  // The picture is drawn once in the top left corner at its own size. Pixel (5, 5) lies in its 10
  // x 10 area, while (20, 20) shows the back colour, which it would not if the picture were tiled
  // or stretched.
  window.SetBackground(picture);
  const QImage shot = window.grab().toImage();
  EXPECT_EQ(shot.pixel(5, 5) | 0xFF000000u, qRgb(138, 140, 140));
  EXPECT_EQ(shot.pixel(20, 20) | 0xFF000000u, qRgb(0xE0, 0xE0, 0xE0));
}

}  // namespace

namespace {

TEST(WindowEvents, ActivationRunsActivateAndDeactivate) {
  ui::Window first(ui::Scale::Pixels), second(ui::Scale::Pixels);
  Log log;
  first.Activate = [&log] { log.push_back("activate"); };
  first.Deactivate = [&log] { log.push_back("deactivate"); };
  first.show();
  first.activateWindow();
  // Activation arrives through the event loop, so the test has to wait for it before it shows the
  // second window; otherwise the order in the log would not be settled.
  if (!QTest::qWaitForWindowActive(&first)) GTEST_SKIP() << "the platform activates no windows";
  second.show();
  second.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&second));
  EXPECT_EQ(log, (Log{"activate", "deactivate"}));
}

// Without a system move the window follows the pointer until the left button is let go.
TEST(WindowMove, FollowsThePointerUntilTheRelease) {
  ui::Window window(ui::Scale::Pixels);
  window.SetBorderless(true);
  window.setGeometry(100, 100, 50, 40);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  // The pointer is only followed when the window system declines to do the move, so there is
  // nothing to test where it accepts. windowHandle() needs the window to have been shown first.
  if (window.windowHandle()->startSystemMove()) GTEST_SKIP() << "the window system moves windows itself";
  QCursor::setPos(110, 105);
  window.BeginMove();
  ASSERT_TRUE(window.Moving());
  QCursor::setPos(150, 125);
  ui_test::SendMouse(&window, QEvent::MouseMove, {0, 0});
  // The pointer took hold 10 right of and 5 below the window's corner and keeps that distance:
  // (150, 125) less (10, 5) is (140, 120). The place comes from the cursor, not from the event,
  // whose own position is the window's corner.
  EXPECT_EQ(window.pos(), QPoint(140, 120));
  ui_test::SendMouse(&window, QEvent::MouseButtonRelease, {0, 0});
  EXPECT_FALSE(window.Moving());
  QCursor::setPos(10, 10);
  ui_test::SendMouse(&window, QEvent::MouseMove, {0, 0});
  EXPECT_EQ(window.pos(), QPoint(140, 120));
}

}  // namespace

namespace {

TEST(WindowModal, ShowModalReturnsWhenTheWindowCloses) {
  ui::Window main(ui::Scale::Pixels);
  ui::Window dialog(ui::Scale::Twips);
  int loads = 0;
  dialog.Load = [&loads] { ++loads; };
  bool modalWhileShown = false;
  // This has to be queued before ShowModal(), which does not return until the window closes. The
  // timer fires in the event loop that runs inside that call.
  QTimer::singleShot(0, [&] {
    modalWhileShown = dialog.isVisible() && QApplication::activeModalWidget() == &dialog;
    dialog.close();
  });
  dialog.ShowModal();
  EXPECT_TRUE(modalWhileShown);
  EXPECT_FALSE(dialog.isVisible());
  EXPECT_EQ(loads, 1);
  // Being modal lasts only as long as the call, so a later plain show() does not block the other
  // windows.
  EXPECT_EQ(dialog.windowModality(), Qt::NonModal);
}

TEST(WindowModal, ShowModalReturnsWhenTheWindowIsDestroyed) {
  auto* dialog = new ui::Window(ui::Scale::Twips);
  QPointer<ui::Window> watch(dialog);
  // The window is deleted while its own ShowModal() is still on the stack, so that method must not
  // touch any member once its event loop has ended. The window is made with new because one on the
  // stack would be destroyed twice.
  QTimer::singleShot(0, [dialog] { delete dialog; });
  dialog->ShowModal();
  EXPECT_TRUE(watch.isNull());
}

}  // namespace

namespace {

TEST(WindowKinds, ToolAndBorderlessWindows) {
  ui::Window panel(ui::Scale::Twips);
  panel.SetToolWindow(true);
  EXPECT_EQ(panel.windowType(), Qt::Tool);
  EXPECT_TRUE(panel.windowFlags().testFlag(Qt::WindowCloseButtonHint));
  EXPECT_FALSE(panel.windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
  panel.SetToolWindow(false);
  EXPECT_EQ(panel.windowType(), Qt::Window);
  ui::Window main(ui::Scale::Pixels);
  main.SetBorderless(true);
  EXPECT_TRUE(main.windowFlags().testFlag(Qt::FramelessWindowHint));
  main.show();
  // Qt hides a visible widget when setWindowFlags() changes its flags, so a setter that goes
  // through it has to show the window again.
  main.SetBorderless(true);  // changing flags of a shown window keeps it shown
  EXPECT_TRUE(main.isVisible());
}

}  // namespace
