#include "tests/engine/engine_fixture.h"

#include <QApplication>

#include "panel/panel.h"
#include "platform/screen.h"

namespace orb {
namespace {

const QString kPos = QStringLiteral("status MovieFile position");
const QString kMode = QStringLiteral("status MovieFile mode");
const QString kStart = QStringLiteral("seek MovieFile to start");
const QString kEnd = QStringLiteral("seek MovieFile to end");
const QString kStop = QStringLiteral("stop MovieFile");
const QString kPlay = QStringLiteral("play MovieFile ");

QString SeekWait(int frame) { return QStringLiteral("seek MovieFile wait to %1").arg(frame); }

class Seeking : public testing::PlayerFixture {
 protected:
  Seeking() {
    Opened(1000);
    rec.AnswerPrefix(kPos, QStringLiteral("0"));
    // 1001 pixels for 1000 frames: a place in the scale and its frame round alike.
    f.Picture2.Move(0, 0, 1001, 12);
  }
  // The seek commands sent, without the queries around them.
  QStringList Seeks() const {
    QStringList seeks;
    for (const QString& c : rec.Sent())
      if (c.startsWith(QLatin1String("seek "))) seeks << c;
    return seeks;
  }
};

struct RoundCase {
  float x;
  QString seek;
};

// The pointer's place on the bar is a frame: its pixels run from the start (the first pixel) to the
// end (the last), the frame rounded with halves to even and clamped to the movie. A bar of 5 pixels
// over 10 frames: pixel k arrives at 2k in the scale and is frame 2.5k.
TEST_F(Seeking, SeekBarRunsFromItsFirstPixelToItsLastRoundingHalvesToEven) {
  Opened(10);
  f.Picture2.Move(0, 0, 5, 12);
  const RoundCase cases[] = {
      {-250, kStart},       {-0.25f, kStart},      {0, kStart},          {0.25f, kStart},
      {0.5f, SeekWait(1)},  {1, SeekWait(1)},      {2, SeekWait(2)},     {4, SeekWait(5)},
      {6, SeekWait(8)},     {7.5f, SeekWait(9)},   {7.625f, kEnd},       {8, kEnd},
      {10, kEnd},           {1e12f, kEnd},         {-1e12f, kStart},
  };
  for (const RoundCase& c : cases) {
    rec.Clear();
    SeekBarMouseDown(p, 1, 0, c.x, 5);
    SeekBarMouseMove(p, 1, 0, c.x, 5);
    SeekBarMouseUp(p, 1, 0, c.x, 5);
    EXPECT_EQ(rec.Sent(), (QStringList{kMode, c.seek, kPos, kMode, c.seek, kPos})) << c.x;
  }
}

// A click on the bar's last pixel goes to the end, one pixel before it close to the end: a bar of
// 62 pixels over 250 frames puts its last pixel at 246 in the scale, which is the last frame.
TEST_F(Seeking, TheBarsLastPixelIsTheEndOfTheMovie) {
  Opened(250);
  f.Picture2.Move(0, 0, 62, 12);
  const auto at = [](int pixel) { return float(pixel) * 250.0f / 62.0f; };
  rec.Clear();
  SeekBarMouseDown(p, 1, 0, at(61), 5);
  SeekBarMouseUp(p, 1, 0, at(61), 5);
  EXPECT_EQ(Seeks(), (QStringList{kEnd}));
  rec.Clear();
  SeekBarMouseDown(p, 1, 0, at(60), 5);
  SeekBarMouseMove(p, 1, 0, at(31), 5);
  SeekBarMouseUp(p, 1, 0, at(31), 5);
  EXPECT_EQ(Seeks(), (QStringList{SeekWait(246), SeekWait(127)}));  // 60 x 250 / 61, 31 x 250 / 61
}

TEST_F(Seeking, DragStopsAPlayingMovieAndTheReleaseResumesIt) {
  p.st.Stopped = 0;
  SeekBarMouseDown(p, 1, 0, 100, 5);
  EXPECT_EQ(f.WasStopped, 0);
  EXPECT_EQ(rec.Sent(), (QStringList{kStop, kPos, kMode, SeekWait(100), kPos}));
  rec.Clear();
  SeekBarMouseMove(p, 1, 0, 200, 5);
  SeekBarMouseMove(p, 1, 0, -30, 12);  // outside the bar, the button still down
  SeekBarMouseMove(p, 0, 0, 400, 5);   // no button: no seek
  SeekBarMouseUp(p, 1, 0, 400, 5);
  EXPECT_EQ(rec.Sent(), (QStringList{kMode, SeekWait(200), kPos, kMode, kStart, kPos, kPlay}));
  EXPECT_EQ(p.st.Stopped, 0);
  // A stopped movie stays stopped.
  rec.Clear();
  SeekBarMouseDown(p, 1, 0, 10, 5);
  rec.Clear();
  p.st.Stopped = 1;
  f.WasStopped = 1;
  SeekBarMouseUp(p, 1, 0, 10, 5);
  EXPECT_TRUE(rec.Sent().isEmpty());
}

// The right button seeks once; moving with it does not follow the pointer; its release resumes.
TEST_F(Seeking, RightButtonSeeksOnceAndStillResumes) {
  p.st.Stopped = 0;
  SeekBarMouseDown(p, 2, 0, 300, 5);
  SeekBarMouseMove(p, 2, 0, 350, 5);
  SeekBarMouseUp(p, 2, 0, 350, 5);
  EXPECT_EQ(Seeks(), (QStringList{SeekWait(300)}));
  EXPECT_EQ(rec.Sent().last(), kPlay);
}

// A second button pressed during a drag neither forgets that the movie played nor ends the drag
// early: play resumes once, at the last release, in any order of the releases.
TEST_F(Seeking, SecondButtonDuringADragKeepsTheDragWhole) {
  for (int firstUp : {1, 2}) {
    rec.Clear();
    p.st.Stopped = 0;
    SeekBarMouseDown(p, 1, 0, 100, 5);
    SeekBarMouseDown(p, 2, 0, 150, 5);
    SeekBarMouseMove(p, 3, 0, 160, 5);  // both down: the left one drags
    SeekBarMouseUp(p, firstUp, 0, 160, 5);
    EXPECT_EQ(rec.Count(kPlay), 0);
    SeekBarMouseUp(p, 3 - firstUp, 0, 160, 5);
    SeekBarMouseUp(p, 1, 0, 160, 5);  // a stray release
    EXPECT_EQ(rec.Count(kPlay), 1);
    EXPECT_EQ(rec.Count(kStop), 1);
    EXPECT_EQ(Seeks(), (QStringList{SeekWait(100), SeekWait(150), SeekWait(160)}));
    EXPECT_EQ(p.st.DragButtons, 0);
  }
}

TEST_F(Seeking, NothingWithoutAMovie) {
  p.st.FileOpen = 0;
  p.st.Stopped = 0;
  SeekBarMouseDown(p, 1, 0, 100, 5);
  SeekBarMouseMove(p, 1, 0, 100, 5);
  SeekBarMouseUp(p, 1, 0, 100, 5);
  DisplayMouseDown(p, 20, 1, 0, 100, 5);
  DisplayMouseMove(p, 20, 1, 0, 100, 5);
  DisplayMouseUp(p, 20, 1, 0, 100, 5);
  EXPECT_TRUE(rec.Sent().isEmpty());
  EXPECT_EQ(p.st.DragButtons, 0);
}

// The display drag maps the pointer across the whole screen: its leftmost pixel is the start, its
// rightmost the end, wherever the window and the box stand (also partly off the screen).
TEST_F(Seeking, DisplayDragRunsFromTheScreensLeftEdgeToItsRight) {
  const int tx = ui::TwipsPerPixelX();
  const int width = ui::ScreenWidthPixels();
  const int left = ui::ScreenLeftPixels();
  ASSERT_GT(width, 100);
  struct Place {
    int windowLeft;  // pixels from the screen's left edge
    float boxLeft;   // pixels in the window
  };
  for (const Place& place : {Place{0, 20}, Place{300, 20}, Place{width - 100, 55}, Place{-40, 20}}) {
    SCOPED_TRACE(place.windowLeft);
    f.SetLeftTwips((left + place.windowLeft) * tx);
    ASSERT_EQ(f.LeftTwips(), (left + place.windowLeft) * tx);
    // Pointer offsets in the box (twips) of the screen's pixel columns 0, middle, last.
    auto offset = [&](double column) {
      return float((column - place.windowLeft - place.boxLeft) * tx);
    };
    rec.Clear();
    p.st.Stopped = 0;
    DisplayMouseDown(p, place.boxLeft, 1, 0, offset(0), 100);
    DisplayMouseMove(p, place.boxLeft, 1, 0, offset((width - 1) / 2.0), 100);
    DisplayMouseMove(p, place.boxLeft, 1, 0, offset(width - 1), 100);
    DisplayMouseMove(p, place.boxLeft, 1, 0, offset(width + 300), 100);  // beyond: still the end
    DisplayMouseMove(p, place.boxLeft, 2, 0, offset(10), 100);           // right button: no seek
    DisplayMouseUp(p, place.boxLeft, 1, 0, offset(width - 1), 100);
    EXPECT_EQ(Seeks(), (QStringList{kStart, SeekWait(500), kEnd, kEnd}));
    EXPECT_EQ(rec.Sent().first(), kStop);
    EXPECT_EQ(rec.Sent().last(), kPlay);
  }
}

// On a desktop whose primary screen does not start at its top-left corner (a second screen to its
// left and above), the drag still runs from that screen's own left edge to its right edge.
TEST_F(Seeking, DisplayDragOnAPrimaryScreenAwayFromTheDesktopsOrigin) {
  ui::OverrideScreens({QRect(1280, 300, 800, 600), QRect(0, 0, 1280, 1024)});
  const int tx = ui::TwipsPerPixelX();
  ASSERT_EQ(ui::ScreenLeftPixels(), 1280);
  ASSERT_EQ(ui::ScreenWidthPixels(), 800);
  for (int windowLeft : {0, 250, 700}) {
    SCOPED_TRACE(windowLeft);
    const float boxLeft = 20;
    f.SetLeftTwips((1280 + windowLeft) * tx);
    // Pointer offsets in the box (twips) of the primary screen's pixel columns.
    auto offset = [&](double column) { return float((column - windowLeft - boxLeft) * tx); };
    rec.Clear();
    p.st.Stopped = 1;
    DisplayMouseDown(p, boxLeft, 1, 0, offset(0), 100);
    DisplayMouseMove(p, boxLeft, 1, 0, offset(799 / 2.0), 100);
    DisplayMouseMove(p, boxLeft, 1, 0, offset(799), 100);
    DisplayMouseMove(p, boxLeft, 1, 0, offset(-200), 100);  // over the other screen: the start
    DisplayMouseUp(p, boxLeft, 1, 0, offset(-200), 100);
    EXPECT_EQ(Seeks(), (QStringList{kStart, SeekWait(500), kEnd, kStart}));
  }
  ui::OverrideScreens({});
}

// Between the edges the target is the length times the pointer's share of the screen, rounded.
TEST_F(Seeking, DisplayDragTargetIsTheShareOfTheScreen) {
  const int tx = ui::TwipsPerPixelX();
  const int width = ui::ScreenWidthPixels();
  f.SetLeftTwips(ui::ScreenLeftPixels() * tx);
  Opened(int32_t(width - 1) * 4);  // four frames a pixel column
  for (int column : {1, 2, 10, width / 3, width - 2}) {
    rec.Clear();
    DisplayMouseDown(p, 0, 1, 0, float(column * tx), 100);
    DisplayMouseUp(p, 0, 1, 0, float(column * tx), 100);
    EXPECT_EQ(Seeks(), (QStringList{SeekWait(column * 4)})) << column;
  }
}

// The seek bar and the display boxes show the skin's pointers; the busy pointer of the window
// covers them while it is shown.
TEST_F(Seeking, TheBarAndTheBoxesShowTheSkinsPointers) {
  const ui::Control* controls[] = {&f.Picture2, &f.Text1, &f.Text2};
  for (const ui::Control* c : controls) {
    EXPECT_EQ(c->cursor().shape(), Qt::BitmapCursor);
    EXPECT_FALSE(c->cursor().pixmap().isNull());
  }
  EXPECT_NE(f.Picture2.cursor().pixmap().toImage(), f.Text1.cursor().pixmap().toImage());
  f.SetBusyCursor(true);
  ASSERT_NE(QApplication::overrideCursor(), nullptr);
  EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
  f.SetBusyCursor(false);
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

}  // namespace
}  // namespace orb
