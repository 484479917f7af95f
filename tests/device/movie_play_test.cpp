// Play through the movie device: from/to, reverse, speeds, stop and pause, full screen, and the
// video window's places.
#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLabel>
#include <QTimer>
#include <QWidget>

#include "device/cache_worker.h"
#include "mci/errors.h"
#include "tests/device/device_fixture.h"

namespace devtest {
namespace {

TEST_F(DeviceTest, PlayFromToStopsExactlyAtTheToFrame) {
  struct Case {
    const char* command;
    int stopsAt;
  } cases[] = {
      {"play MovieFile from 10 to 22", 22},
      {"play MovieFile reverse from 40 to 31", 31},
      {"play MovieFile from 50", 60},  // the end: the position is the length
      {"play MovieFile reverse from 8", 0},
  };
  Open(TestMovies().mjpeg);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    ASSERT_EQ(Send(c.command), 0u);
    EXPECT_EQ(Ask("status MovieFile mode"), "playing");
    ASSERT_TRUE(PumpUntilStopped(3000));
    EXPECT_EQ(Ask("status MovieFile mode"), "stopped");
    EXPECT_EQ(Number("position"), c.stopsAt);
    EXPECT_EQ(Picture(), std::min(c.stopsAt, 59));
  }
  EXPECT_EQ(Send("play MovieFile from 30 to 20"), uint32_t(mci::kOutOfRange));
  EXPECT_EQ(Send("play MovieFile to 61"), uint32_t(mci::kOutOfRange));
  EXPECT_EQ(Send("play MovieFile from -5"), uint32_t(mci::kOutOfRange));
  EXPECT_EQ(Send("play MovieFile from 5 to"), uint32_t(mci::kMissingParameter));
}

// "wait" returns when the work is done, without running the application's event loop: a timer
// of the program never fires inside a device command.
TEST_F(DeviceTest, WaitingCommandsRunNoEventLoop) {
  Open(TestMovies().mjpeg);
  int ticks = 0;
  QTimer timer;
  timer.setInterval(0);
  QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
  timer.start();
  QElapsedTimer t;
  t.start();
  for (const char* command : {"play MovieFile from 40 to 45 wait", "put MovieFile window at 10 10 300 200 wait ",
                              "seek MovieFile wait to 17", "step MovieFile by 3 reverse wait",
                              "play MovieFile reverse from 20 to 16 wait", "window MovieFile state show wait"}) {
    ASSERT_EQ(Send(command), 0u) << command;
    EXPECT_EQ(ticks, 0) << command;
  }
  EXPECT_GE(t.elapsed(), (5 + 4) * 40 - 20) << "both plays ran to their end";
  EXPECT_EQ(Ask("status MovieFile mode"), "stopped");
  EXPECT_EQ(Number("position"), 16);
  EXPECT_EQ(Picture(), 16);
  ASSERT_EQ(Send("play MovieFile from 40 to 45 wait"), 0u);
  EXPECT_EQ(Number("position"), 45);
  EXPECT_EQ(Picture(), 45);
  EXPECT_EQ(ticks, 0);
  Pump(20);
  EXPECT_GT(ticks, 0);
}

TEST_F(DeviceTest, ReversePlayVisitsDescendingFramesAtTheSourceRate) {
  Open(TestMovies().h264);  // 25 fps, GOP 120: play back across a keyframe group's start
  ASSERT_EQ(Send("seek MovieFile wait to 135"), 0u);
  ASSERT_EQ(Send("play MovieFile reverse"), 0u);
  QElapsedTimer t;
  t.start();
  QList<int> seen;
  while (t.elapsed() < 1200) {
    Pump(8);
    const int n = Picture();
    if (n >= 0 && (seen.isEmpty() || seen.last() != n)) seen << n;
  }
  const int position = Number("position");
  ASSERT_EQ(Send("stop MovieFile"), 0u);
  ASSERT_GE(seen.size(), 2);
  for (int i = 1; i < seen.size(); ++i) EXPECT_LT(seen[i], seen[i - 1]) << "picture " << i;
  // 1.2 s at 25 fps is 30 frames; every one of them was shown.
  EXPECT_NEAR(position, 135 - 30, 3);
  EXPECT_GE(seen.size(), 26) << "pictures shown";
  EXPECT_LT(seen.last(), 120) << "crossed into the previous group";
}

TEST_F(DeviceTest, SpeedsAdvanceThePositionByTheirFactor) {
  Open(TestMovies().fast);  // 250 fps
  struct Case {
    int speed, measureMs;
  } cases[] = {{7000, 400}, {100, 1600}, {1000, 500}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.speed);
    ASSERT_EQ(Send(QStringLiteral("set MovieFile speed %1").arg(c.speed)), 0u);
    ASSERT_EQ(Send("play MovieFile from 0"), 0u);
    Pump(50);
    QElapsedTimer t;
    const int p1 = Number("position");
    t.start();
    // The last reading before the measure's time is up, or before play nears the movie's end (a
    // loaded machine may oversleep the pump, and at 7x the 1000 frames last 0.57 s).
    int p2 = p1;
    double seconds = 0;
    while (t.elapsed() < c.measureMs) {
      Pump(10);
      const int p = Number("position");
      const double at = t.nsecsElapsed() / 1e9;
      if (p >= 990) break;
      p2 = p, seconds = at;
    }
    Send("stop MovieFile");
    ASSERT_GT(seconds, 0.1) << "play reached the end before it could be measured: " << p1;
    const double rate = (p2 - p1) / seconds;  // frames a second
    EXPECT_NEAR(rate / 250.0, c.speed / 1000.0, c.speed / 1000.0 * 0.05);
  }
  EXPECT_EQ(Send("set MovieFile speed 5"), uint32_t(mci::kOutOfRange));
  EXPECT_EQ(Send("set MovieFile speed 60000"), 0u);
  EXPECT_EQ(Number("speed"), 60000);
}

TEST_F(DeviceTest, SpeedChangesWhilePlaying) {
  Open(TestMovies().fast);
  ASSERT_EQ(Send("play MovieFile from 0"), 0u);
  Pump(100);
  ASSERT_EQ(Send("set MovieFile speed 2000"), 0u);
  // Each position is timed as it is read, so that a slow stop on a loaded machine does not count.
  QElapsedTimer t;
  t.start();
  const int p1 = Number("position");
  const qint64 t1 = t.nsecsElapsed();
  Pump(300);
  const int p2 = Number("position");
  const qint64 t2 = t.nsecsElapsed();
  Send("stop MovieFile");
  EXPECT_NEAR((p2 - p1) / ((t2 - t1) / 1e9), 500, 25);
}

// A control that repeats "play" and the speed it holds (the shuttle ring, every 10 ms) moves the
// movie on at that speed, both ways; a repeated play with another end plays on to that end.
TEST_F(DeviceTest, PlayRepeatedWhilePlayingGoesOnAtItsSpeed) {
  Open(TestMovies().fast);  // 250 fps
  struct Case {
    const char* play;
    int from, speed;
  } cases[] = {{"play MovieFile ", 100, 1100}, {"play MovieFile  reverse ", 900, 300}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.play);
    ASSERT_EQ(Send(QStringLiteral("seek MovieFile to %1").arg(c.from)), 0u);
    ASSERT_EQ(Send(QStringLiteral("set MovieFile speed %1").arg(c.speed)), 0u);
    ASSERT_EQ(Send(QString::fromLatin1(c.play)), 0u);
    Pump(50);
    const int p1 = Number("position");
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 500) {
      ASSERT_EQ(Send(QString::fromLatin1(c.play)), 0u);
      ASSERT_EQ(Send(QStringLiteral("set MovieFile speed %1").arg(c.speed)), 0u);
      Pump(10);
    }
    const int p2 = Number("position");
    const double rate = std::abs(p2 - p1) / (t.nsecsElapsed() / 1e9);
    Send("stop MovieFile");
    EXPECT_NEAR(rate / 250.0, c.speed / 1000.0, c.speed / 1000.0 * 0.1);
  }
  ASSERT_EQ(Send("set MovieFile speed 1000"), 0u);
  ASSERT_EQ(Send("play MovieFile from 0"), 0u);
  ASSERT_EQ(Send("play MovieFile to 40"), 0u);
  ASSERT_TRUE(PumpUntilStopped(5000));
  EXPECT_EQ(Number("position"), 40);
}

TEST_F(DeviceTest, StopAndPauseKeepThePosition) {
  Open(TestMovies().mjpeg);
  ASSERT_EQ(Send("play MovieFile from 5"), 0u);
  Pump(200);
  ASSERT_EQ(Send("pause MovieFile"), 0u);
  EXPECT_EQ(Ask("status MovieFile mode"), "paused");
  const int paused = Number("position");
  EXPECT_GT(paused, 5);
  Pump(100);
  EXPECT_EQ(Number("position"), paused);
  ASSERT_EQ(Send("play MovieFile"), 0u);
  Pump(120);
  ASSERT_EQ(Send("stop MovieFile"), 0u);
  EXPECT_EQ(Ask("status MovieFile mode"), "stopped");
  const int stopped = Number("position");
  EXPECT_GT(stopped, paused);
  Pump(50);
  EXPECT_EQ(Number("position"), stopped);
  EXPECT_EQ(Picture(), stopped);
}

// A close while the movie plays (with its sound), or right after "play ... wait", leaves nothing
// running: the alias is gone at once and the next open plays.
TEST_F(DeviceTest, CloseDuringPlayEndsEverything) {
  for (const char* play : {"play MovieFile from 5", "play MovieFile reverse from 50", "play MovieFile from 55 wait"}) {
    SCOPED_TRACE(play);
    Open(TestMovies().mjpeg);
    ASSERT_EQ(Send(play), 0u);
    Pump(60);
    ASSERT_EQ(Send("close MovieFile"), 0u);
    EXPECT_EQ(Send("status MovieFile mode"), uint32_t(mci::kDeviceNotOpen));
    Pump(60);
    EXPECT_EQ(TopLevelTitled("mjpeg.avi"), nullptr);
  }
  Open(TestMovies().mjpeg);
  ASSERT_EQ(Send("play MovieFile from 50 to 55"), 0u);
  ASSERT_TRUE(PumpUntilStopped(3000));
  EXPECT_EQ(Number("position"), 55);
}

TEST_F(DeviceTest, SeekWhilePlayingStopsPlay) {
  Open(TestMovies().mjpeg);
  ASSERT_EQ(Send("play MovieFile"), 0u);
  Pump(50);
  ASSERT_EQ(Send("seek MovieFile wait to 33"), 0u);
  EXPECT_EQ(Ask("status MovieFile mode"), "stopped");
  Pump(100);
  EXPECT_EQ(Number("position"), 33);
  EXPECT_EQ(Picture(), 33);
}

TEST_F(DeviceTest, TheVideoWindowIsTitledHiddenUntilShownAndPlacedByPut) {
  Open(TestMovies().mjpeg);
  QWidget* window = TopLevelTitled("mjpeg.avi");
  ASSERT_NE(window, nullptr);
  EXPECT_FALSE(window->isVisible());
  ASSERT_EQ(Send("realize MovieFile normal"), 0u);
  ASSERT_EQ(Send("window MovieFile state show"), 0u);
  EXPECT_TRUE(window->isVisible());
  EXPECT_EQ(Ask("where MovieFile source max "), "0 0 160 120");
  QStringList where = Ask("where MovieFile window ").split(' ');
  ASSERT_EQ(where.size(), 4);
  const int frameX = where[2].toInt() - 160, frameY = where[3].toInt() - 120;
  EXPECT_GE(frameX, 0);
  EXPECT_GE(frameY, 0);
  ASSERT_EQ(Send("put MovieFile window at   40   30  360  330 wait "), 0u);
  EXPECT_EQ(Ask("where MovieFile window "), "40 30 360 330");
  EXPECT_EQ(window->width(), 360 - frameX);
  ASSERT_EQ(Send("put MovieFile window at -40 0 500 400"), 0u);
  EXPECT_EQ(Ask("where MovieFile window "), "-40 0 500 400");
  ASSERT_EQ(Send("put MovieFile window "), 0u);  // back to the picture's own size
  where = Ask("where MovieFile window ").split(' ');
  EXPECT_EQ(where.value(2).toInt(), 160 + frameX);
  EXPECT_EQ(where.value(3).toInt(), 120 + frameY);
  ASSERT_EQ(Send("window MovieFile state hide"), 0u);
  EXPECT_FALSE(window->isVisible());
  EXPECT_EQ(Send("put MovieFile window at 1 2 3"), uint32_t(mci::kBadInteger));
  Send("close MovieFile");
  EXPECT_EQ(TopLevelTitled("mjpeg.avi"), nullptr);
}

TEST_F(DeviceTest, FullScreenPlayGoesBackToTheWindowOnEscapeAndPlayGoesOn) {
  Open(TestMovies().h264);
  ASSERT_EQ(Send("play MovieFile  reverse fullscreen "), 0u);  // from frame 0: ends at once
  ASSERT_TRUE(PumpUntilStopped(500));
  ASSERT_EQ(Send("play MovieFile fullscreen "), 0u);
  Pump(30);
  QWidget* full = VisibleFullScreen();
  ASSERT_NE(full, nullptr);
  QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  QApplication::sendEvent(full, &esc);
  Pump(30);
  EXPECT_EQ(VisibleFullScreen(), nullptr);
  EXPECT_EQ(Ask("status MovieFile mode"), "playing");
  Send("stop MovieFile");
}

TEST_F(DeviceTest, ConfigureShowsThePropertiesWithoutBlocking) {
  Open(TestMovies().h264);
  ASSERT_EQ(Send("seek MovieFile wait to 200"), 0u);
  ASSERT_EQ(Send("configure MovieFile"), 0u);
  QWidget* dialog = nullptr;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->objectName() == "MoviePropertiesDialog" && w->isVisible()) dialog = w;
  ASSERT_NE(dialog, nullptr);
  QStringList texts;
  for (QLabel* label : dialog->findChildren<QLabel*>()) texts << label->text();
  const QString all = texts.join('\n');
  for (const char* expected : {"h264.avi", "160 x 120", "300", "25.000", "12.000 秒", "フレーム、"})
    EXPECT_TRUE(all.contains(expected)) << expected << " in " << all.toStdString();
  EXPECT_EQ(Send("configure MovieFile"), 0u);  // shown again, not twice
  Send("close MovieFile");
  Pump(20);
  for (QWidget* w : QApplication::topLevelWidgets())
    EXPECT_FALSE(w->objectName() == "MoviePropertiesDialog" && w->isVisible());
}

TEST_F(DeviceTest, AtRestTheCacheReadsAFewFramesAheadAndPlayASecond) {
  // The frames the cache holds, as the properties dialog gives them once the worker has settled
  // (the same count for a fifth of a second, within three seconds).
  const auto settledCachedFrames = [this] {
    int last = -1, same = 0;
    for (int i = 0; i < 60 && same < 4; ++i) {
      Pump(50);
      if (Send("configure MovieFile") != 0) return -1;
      int frames = -1;
      for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == "MoviePropertiesDialog" && w->isVisible())
          for (QLabel* label : w->findChildren<QLabel*>())
            if (label->text().contains(" フレーム、")) frames = label->text().section(' ', 0, 0).toInt();
      same = frames == last ? same + 1 : 0;
      last = frames;
    }
    return last;
  };
  Open(TestMovies().h264);  // 25 fps, a group of 120 frames
  // Opened at frame 0: the frame and the next few, nothing behind.
  EXPECT_EQ(settledCachedFrames(), 1 + dev::kRestAheadFrames);
  ASSERT_EQ(Send("seek MovieFile wait to 1"), 0u);
  EXPECT_EQ(settledCachedFrames(), 2 + dev::kRestAheadFrames);  // frame 0 stays behind
  // Play reads a second ahead; what it read stays when it stops.
  ASSERT_EQ(Send("play MovieFile"), 0u);
  Pump(300);
  ASSERT_EQ(Send("stop MovieFile"), 0u);
  EXPECT_GE(settledCachedFrames(), 25);
  Send("close MovieFile");
}

// A sound-only file has no window: the window commands succeed doing nothing (so that no error box
// stops play), a full-screen play plays the sound, and no window appears.
TEST_F(DeviceTest, ASoundOnlyFileHasNoWindowButPlays) {
  Open(TestMovies().sound);
  EXPECT_EQ(Number("length"), 2000);  // positions count milliseconds
  const auto shownWindows = [] {
    int shown = 0;
    for (QWidget* w : QApplication::topLevelWidgets()) shown += w->isVisible() ? 1 : 0;
    return shown;
  };
  const int before = shownWindows();
  QString answer = QStringLiteral("stale");
  EXPECT_EQ(Send("where MovieFile window ", &answer), 0u);
  EXPECT_EQ(answer, QString());
  EXPECT_EQ(Send("where MovieFile source"), 0u);
  EXPECT_EQ(Send("put MovieFile window at 0 0 10 10"), 0u);
  EXPECT_EQ(Send("put MovieFile window "), 0u);
  EXPECT_EQ(Send("window MovieFile state show"), 0u);
  EXPECT_EQ(Send("window MovieFile text Sound"), 0u);
  EXPECT_EQ(Send("window MovieFile sideways"), uint32_t(mci::kBadParameter));  // still read
  ASSERT_EQ(Send("play MovieFile from 1500 fullscreen"), 0u);
  EXPECT_EQ(shownWindows(), before);
  ASSERT_TRUE(PumpUntilStopped(1500));
  EXPECT_EQ(Number("position"), 2000);
  ASSERT_EQ(Send("play MovieFile from 1800"), 0u);
  ASSERT_TRUE(PumpUntilStopped(1500));
  EXPECT_EQ(Number("position"), 2000);
  // Its properties tell the sound's format, the channels counted.
  ASSERT_EQ(Send("configure MovieFile"), 0u);
  QStringList formats;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->objectName() == "MoviePropertiesDialog" && w->isVisible())
      for (QLabel* label : w->findChildren<QLabel*>())
        if (label->text().contains(" Hz")) formats << label->text();
  // The tests speak Japanese: the source text, with no sample format named and so nothing after it.
  EXPECT_EQ(formats, QStringList{QStringLiteral("44100 Hz、2 チャンネル")});
  ASSERT_EQ(Send("seek MovieFile wait to 500"), 0u);
  EXPECT_EQ(Number("position"), 500);
}

}  // namespace
}  // namespace devtest
