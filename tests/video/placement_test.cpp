/*
 * Checks which movie commands PlaceVideoWindow, SizeVideoWindow and SizeBarMouseDown send, without
 * moving a real window. A test scripts the reply to the "where" query, calls one of them, then
 * compares the recorded commands and the player state. Placing moves the window without changing
 * its size; sizing keeps the top left corner and scales the part inside the frame. Expected values
 * depend on the twips per pixel the fixture fixes, so that comes before the screen is measured.
 */
#include "tests/engine/engine_fixture.h"

#include "platform/screen.h"
#include "video/video.h"

namespace orb {
namespace {

class Placement : public testing::PlayerFixture {
 protected:
  // The override must come first: the divisions by 15 give pixels only at 15 twips a pixel.
  Placement() {
    ui::OverrideTwipsPerPixel(15, 15);
    screenW = ui::ScreenWidthTwips() / 15;
    screenH = ui::ScreenHeightTwips() / 15;
  }
  // The override is not part of the fixture object and would otherwise carry over into later
  // tests.
  ~Placement() override { ui::OverrideTwipsPerPixel(0, 0); }
  void Window(int32_t x, int32_t y, int32_t w, int32_t h) {
    rec.Answer(QStringLiteral("where MovieFile window "), QStringLiteral("%1 %2 %3 %4").arg(x).arg(y).arg(w).arg(h));
  }
  // SignedText puts a blank before a number that is not negative, so such numbers follow two
  // blanks. The size commands have single blanks and no "wait".
  static QString Put(int32_t x, int32_t y, int32_t w, int32_t h) {
    return QStringLiteral("put MovieFile window at ") + SignedText(x) + " " + SignedText(y) + " " + SignedText(w) +
           " " + SignedText(h) + " wait ";
  }
  int32_t screenW = 0, screenH = 0;
};

struct AnchorCase {
  int16_t anchor;
  int x, y;  // 0: edge, 1: half, 2: all of the free room
};

TEST_F(Placement, NineAnchorsWithHalvesToEven) {
  // Free width 101 halves to 50, free height 103 to 52 (an exact half goes to the even number).
  const int32_t w = screenW - 101, h = screenH - 103;
  const int32_t xs[] = {0, 50, 101}, ys[] = {0, 52, 103};
  // Anchor 7 is {1, 2}: x is xs[1] = 50 and y is ys[2] = 103.
  const AnchorCase cases[] = {{0, 1, 1}, {1, 0, 0}, {2, 0, 2}, {3, 2, 0}, {4, 2, 2},
                              {5, 1, 0}, {6, 0, 1}, {7, 1, 2}, {8, 2, 1}};
  Opened();
  // The old place 5, 6 must not show up in any result. The scripted reply outlasts rec.Clear(), so
  // setting it once serves the whole loop.
  Window(5, 6, w, h);
  for (const AnchorCase& c : cases) {
    rec.Clear();
    PlaceVideoWindow(p, c.anchor);
    EXPECT_EQ(rec.Sent(), (QStringList{"where MovieFile window ", Put(xs[c.x], ys[c.y], w, h)})) << c.anchor;
  }
}

// 103 / 2 = 51.5 goes to the even 52, while the free height of 1 gives 0.5 and goes to 0.
TEST_F(Placement, OddFreeRoomOfThreeHalvesUp) {
  Opened();
  Window(0, 0, screenW - 103, screenH - 1);
  PlaceVideoWindow(p, 0);
  EXPECT_EQ(rec.Sent().last(), Put(52, 0, screenW - 103, screenH - 1));
}

// Anchor 3 takes all of the free width, here -40, so the right edges still meet and the left part
// hangs off the screen.
TEST_F(Placement, WiderThanTheScreenGoesNegativeWithASign) {
  Opened();
  Window(0, 0, screenW + 40, 330);
  PlaceVideoWindow(p, 3);
  EXPECT_EQ(rec.Sent().last(),
            QStringLiteral("put MovieFile window at -40  0 %1  330 wait ").arg(SignedText(screenW + 40)));
}

TEST_F(Placement, NothingWithoutAMovieOrWithoutAWindow) {
  Window(0, 0, 100, 100);
  PlaceVideoWindow(p, 0);
  SizeVideoWindow(p, 300);
  p.st.FullScreen = 1;
  SizeVideoWindow(p, 600);
  EXPECT_TRUE(rec.Sent().isEmpty());
  EXPECT_EQ(p.st.FullScreen, 1);

  Opened();
  // Three numbers instead of four: each call still asks, but no "put" may follow.
  rec.Answer(QStringLiteral("where MovieFile window "), QStringLiteral("0 0 320"));
  PlaceVideoWindow(p, 0);
  SizeVideoWindow(p, 300);
  SizeVideoWindow(p, 400);
  EXPECT_EQ(rec.Sent(), (QStringList{"where MovieFile window ", "where MovieFile window ", "where MovieFile window "}));
}

struct BandCase {
  int32_t u;
  QStringList commands;
  int16_t fullScreen;
};

TEST_F(Placement, SizeBarBands) {
  const QString where = QStringLiteral("where MovieFile window ");
  // The inside is 360 - 8 by 330 - 42, or 352 x 288. Divided by 1.414 and cut to whole pixels it
  // is 248 x 203, and the frame extras make it 256 x 245. Multiplied it is 497 x 407, giving 505 x
  // 449.
  const QString smaller = QStringLiteral("put MovieFile window at 100 50 256 245");
  const QString larger = QStringLiteral("put MovieFile window at 100 50 505 449");
  const QStringList restore{"put MovieFile window ", "stop MovieFile", "status MovieFile position"};
  const BandCase cases[] = {
      {0, restore, 0},          {200, restore, 0},        {201, {where, smaller}, 0},
      {360, {where, smaller}, 0}, {361, {where, larger}, 0}, {510, {where, larger}, 0},
      {511, {"play MovieFile fullscreen "}, 1},           {100000, {"play MovieFile fullscreen "}, 1},
      {-1, {}, 0},
  };
  for (const BandCase& c : cases) {
    rec.Clear();
    Opened();
    p.st.FrameExtraX = 8;
    p.st.FrameExtraY = 42;
    // Starts at 1 so that the 0 expected in the lower bands, and for -1, proves the flag was
    // cleared.
    p.st.FullScreen = 1;
    p.st.Stopped = 1;
    Window(100, 50, 360, 330);
    SizeVideoWindow(p, c.u);
    EXPECT_EQ(rec.Sent(), c.commands) << c.u;
    EXPECT_EQ(p.st.FullScreen, c.fullScreen) << c.u;
  }
}

TEST_F(Placement, DefaultSizeRestartsPlayOnlyWhenPlaying) {
  Opened();
  p.st.Stopped = 0;
  SizeVideoWindow(p, 100);
  EXPECT_EQ(rec.Sent(), (QStringList{"put MovieFile window ", "stop MovieFile", "status MovieFile position",
                                     "play MovieFile "}));
  EXPECT_EQ(p.st.Stopped, 0);
  rec.Clear();
  p.st.Stopped = 1;
  SizeVideoWindow(p, 100);
  EXPECT_EQ(rec.Count(QStringLiteral("play MovieFile ")), 0);
  EXPECT_EQ(p.st.Stopped, 1);
}

TEST_F(Placement, FullScreenStartsPlayFromStopped) {
  Opened();
  SizeVideoWindow(p, 600);
  EXPECT_EQ(p.st.Stopped, 0);
  EXPECT_EQ(p.st.FullScreen, 1);
  EXPECT_TRUE(Shows(f.Image4, f.ImgStopOff));
}

TEST_F(Placement, SmallerStopsAtTheFrameExtras) {
  Opened();
  p.st.FrameExtraX = 8;
  p.st.FrameExtraY = 42;
  Window(0, 0, 8, 42);
  SizeVideoWindow(p, 300);
  EXPECT_EQ(rec.Sent().last(), QStringLiteral("put MovieFile window at 0 0 8 42"));
  // An inside of 1 x 1 divided by 1.414 is cut to 0, leaving just the extras.
  Window(0, 0, 9, 43);
  SizeVideoWindow(p, 300);
  EXPECT_EQ(rec.Sent().last(), QStringLiteral("put MovieFile window at 0 0 8 42"));
}

TEST_F(Placement, LargerHasNoLimitButStaysANumber) {
  Opened();
  // 2000000000 times 1.414 exceeds int32_t, so the result is held at its maximum, 2147483647.
  Window(0, 0, 2000000000, 2000000000);
  SizeVideoWindow(p, 400);
  EXPECT_EQ(rec.Sent().last(), QStringLiteral("put MovieFile window at 0 0 2147483647 2147483647"));
}

TEST_F(Placement, PressOnTheBarCountsFifteenthsOfAPixel) {
  Opened();
  p.st.FrameExtraX = 8;
  p.st.FrameExtraY = 42;
  Window(100, 50, 360, 330);
  SizeBarMouseDown(p, 1, 0, 300, 90);  // 300 twips at 15 twips a pixel: u 300, smaller
  EXPECT_EQ(rec.Sent().last(), QStringLiteral("put MovieFile window at 100 50 256 245"));
  ui::OverrideTwipsPerPixel(12, 12);
  rec.Clear();
  SizeBarMouseDown(p, 2, 0, 400, 90);  // u = 6000 \ 12 = 500: larger
  EXPECT_EQ(rec.Sent().last(), QStringLiteral("put MovieFile window at 100 50 505 449"));
  rec.Clear();
  // 2406 / 12 is 200.5; rounding up to 201 would land in the smaller band.
  SizeBarMouseDown(p, 1, 0, 160.4f, 90);  // u = 2406 \ 12 = 200: default size
  EXPECT_EQ(rec.Sent().first(), QStringLiteral("put MovieFile window "));
}

}  // namespace
}  // namespace orb
