// The player in this process with the real movie device, on a private session bus (each case runs
// under dbus-run-session), driven by playerctl as a desktop would drive it: play, pause, position,
// next and the metadata, each change also on the panel.
#include <gtest/gtest.h>
#include <limits>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDropEvent>
#include <QMimeData>
#include <QPointer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include "engine/engine.h"
#include "desktop/media_service.h"
#include "device/movie_device.h"
#include "mci/interpreter.h"
#include "mci/mci.h"
#include "platform/scripted_dialogs.h"
#include "shell/form1.h"
#include "shell/form2.h"
#include "sidewindows/form_control.h"
#include "sidewindows/sidewindows.h"
#include "startup/startup.h"
#include "tests/startup/live_player.h"
#include "tools/moviegen/moviegen.h"

namespace orb {
namespace {

constexpr int kFrames = 50;  // 2 s at 25 frames a second

class MediaService : public testing::LivePlayerFixture {
 protected:
  ~MediaService() override { service.reset(); }  // off the bus before the windows go
  void SetUp() override {
    const QByteArray bus = qgetenv("DBUS_SESSION_BUS_ADDRESS");
    ASSERT_FALSE(bus.isEmpty() || bus == "disabled:") << "run under dbus-run-session";
    service = StartMediaService(p);
    ASSERT_NE(service, nullptr);
    ASSERT_EQ(service->ServiceName(), QStringLiteral("org.mpris.MediaPlayer2.orbelle"));
  }

  QString Make(const QString& name) {
    moviegen::Spec spec;
    spec.path = dir.filePath(name);
    spec.frames = kFrames;
    QString error;
    EXPECT_TRUE(moviegen::MakeMovie(spec, &error)) << error.toStdString();
    return spec.path;
  }

  // Runs playerctl on our player while this thread keeps answering the bus; its output, trimmed.
  QString Playerctl(const QStringList& arguments, int* status = nullptr) {
    QProcess ctl;
    ctl.start(QStringLiteral("playerctl"), QStringList{QStringLiteral("--player=orbelle")} + arguments);
    const bool done = QTest::qWaitFor([&] { return ctl.state() == QProcess::NotRunning; }, 15000);
    if (!done) ctl.kill(), ctl.waitForFinished();
    EXPECT_TRUE(done) << arguments.join(' ').toStdString();
    if (status) *status = ctl.exitCode();
    return QString::fromUtf8(ctl.readAllStandardOutput()).trimmed();
  }

  QTemporaryDir dir;
  std::unique_ptr<desk::MediaService> service;
};

TEST_F(MediaService, PlayPauseAndStatusGoThroughThePanelsOperations) {
  StartUp(p, {Make(QStringLiteral("one.avi")), QStringLiteral("/STOP")});
  ASSERT_EQ(p.st.FileOpen, 1);
  EXPECT_EQ(Playerctl({QStringLiteral("status")}), QStringLiteral("Paused"));
  Playerctl({QStringLiteral("play")});
  EXPECT_EQ(p.st.Stopped, 0);
  EXPECT_EQ(QueryPlaying(), 1);
  EXPECT_EQ(form1->Image4.Picture(), form1->ImgStopOff.Picture());  // the button shows "stop"
  EXPECT_EQ(Playerctl({QStringLiteral("status")}), QStringLiteral("Playing"));
  Playerctl({QStringLiteral("pause")});
  EXPECT_EQ(p.st.Stopped, 1);
  EXPECT_EQ(QueryPlaying(), 0);
  EXPECT_EQ(form1->Image4.Picture(), form1->ImgPlayOff.Picture());
  Playerctl({QStringLiteral("play-pause")});
  EXPECT_EQ(p.st.Stopped, 0);
  Playerctl({QStringLiteral("stop")});
  EXPECT_EQ(p.st.Stopped, 1);
  EXPECT_EQ(QueryPosition(), 0);
  EXPECT_TRUE(dialogs.shown.empty());
}

TEST_F(MediaService, APositionSetToAFramesTimeLandsOnThatFrame) {
  StartUp(p, {Make(QStringLiteral("one.avi")), QStringLiteral("/STOP")});
  ASSERT_EQ(p.st.FileOpen, 1);
  // Frame 37 starts at 1.48 s at 25 frames a second.
  Playerctl({QStringLiteral("position"), QStringLiteral("1.48")});
  EXPECT_EQ(QueryPosition(), 37);
  EXPECT_EQ(form1->Text1.Text(), QStringLiteral("37"));  // the panel's display followed
  EXPECT_EQ(Playerctl({QStringLiteral("position")}), QStringLiteral("1.480000"));
  // Relative steps: 0.2 s forward is 5 frames; back past the start stops at the start.
  Playerctl({QStringLiteral("position"), QStringLiteral("0.2+")});
  EXPECT_EQ(QueryPosition(), 42);
  Playerctl({QStringLiteral("position"), QStringLiteral("30-")});
  EXPECT_EQ(QueryPosition(), 0);
  // Beyond the end is ignored, as the desktop's rules say.
  Playerctl({QStringLiteral("position"), QStringLiteral("10")});
  EXPECT_EQ(QueryPosition(), 0);
  EXPECT_TRUE(dialogs.shown.empty());
}

TEST_F(MediaService, NextAndPreviousMoveThroughTheFileListAndTheMetadataFollows) {
  const QStringList files = {Make(QStringLiteral("one.avi")), Make(QStringLiteral("two words.avi")),
                             Make(QStringLiteral("three.avi"))};
  StartUp(p, QStringList(files) << QStringLiteral("/STOP"));
  ASSERT_EQ(p.st.FileOpen, 1);
  EXPECT_EQ(Playerctl({QStringLiteral("metadata"), QStringLiteral("title")}), QStringLiteral("one.avi"));
  EXPECT_EQ(Playerctl({QStringLiteral("metadata"), QStringLiteral("mpris:length")}), QStringLiteral("2000000"));
  EXPECT_EQ(Playerctl({QStringLiteral("metadata"), QStringLiteral("xesam:url")}),
            QUrl::fromLocalFile(files[0]).toString(QUrl::FullyEncoded));
  Playerctl({QStringLiteral("next")});
  EXPECT_EQ(p.st.MovieFileName, files[1]);
  EXPECT_EQ(form1->Label4.Caption(), QStringLiteral("two words.avi"));  // the panel names it
  EXPECT_EQ(Playerctl({QStringLiteral("metadata"), QStringLiteral("title")}), QStringLiteral("two words.avi"));
  Playerctl({QStringLiteral("next")});
  EXPECT_EQ(p.st.MovieFileName, files[2]);
  Playerctl({QStringLiteral("next")});  // the list ends here
  EXPECT_EQ(p.st.MovieFileName, files[2]);
  EXPECT_EQ(p.st.FileOpen, 1);
  Playerctl({QStringLiteral("previous")});
  EXPECT_EQ(p.st.MovieFileName, files[1]);
  EXPECT_EQ(p.st.PlaylistIndex, 2);
  EXPECT_FALSE(p.run.Ended);
  EXPECT_TRUE(dialogs.shown.empty());
}

// The device's volume read and set from the desktop, also on the panel's meter; a stop reads
// "Stopped", a pause "Paused"; Next and Previous are offered as far as the file list goes.
TEST_F(MediaService, VolumeStopAndTheListsEndsAsTheDesktopSeesThem) {
  const QStringList files = {Make(QStringLiteral("one.avi")), Make(QStringLiteral("two.avi")),
                             Make(QStringLiteral("three.avi"))};
  StartUp(p, QStringList(files) << QStringLiteral("/STOP"));
  ASSERT_EQ(p.st.FileOpen, 1);
  QDBusConnection bus = QDBusConnection::sessionBus();
  const QString name = service->ServiceName();
  auto property = [&](const char* what) {
    QDBusMessage m = QDBusMessage::createMethodCall(name, QStringLiteral("/org/mpris/MediaPlayer2"),
                                                    QStringLiteral("org.freedesktop.DBus.Properties"),
                                                    QStringLiteral("Get"));
    m << QStringLiteral("org.mpris.MediaPlayer2.Player") << QString::fromLatin1(what);
    const QDBusMessage reply = bus.call(m, QDBus::Block);
    return reply.arguments().value(0).value<QDBusVariant>().variant();
  };
  auto setVolume = [&](double volume) {
    QDBusMessage m = QDBusMessage::createMethodCall(name, QStringLiteral("/org/mpris/MediaPlayer2"),
                                                    QStringLiteral("org.freedesktop.DBus.Properties"),
                                                    QStringLiteral("Set"));
    m << QStringLiteral("org.mpris.MediaPlayer2.Player") << QStringLiteral("Volume")
      << QVariant::fromValue(QDBusVariant(volume));
    bus.call(m, QDBus::Block);
  };
  auto deviceVolume = [](const char* channel) {
    QString answer;
    mci::mciSendStringA(QStringLiteral("status MovieFile %1 volume").arg(QLatin1String(channel)), answer);
    return answer;
  };

  Playerctl({QStringLiteral("volume"), QStringLiteral("0.25")});
  EXPECT_EQ(deviceVolume("left"), QStringLiteral("250"));
  EXPECT_EQ(deviceVolume("right"), QStringLiteral("250"));
  EXPECT_EQ(p.st.VolLeft, 250);
  EXPECT_EQ(p.st.VolRight, 250);
  EXPECT_EQ(Playerctl({QStringLiteral("volume")}), QStringLiteral("0.250000"));
  mci::mciExecute(QStringLiteral("setaudio MovieFile left volume to 600"));  // the device's own mean
  EXPECT_DOUBLE_EQ(property("Volume").toDouble(), 0.425);
  setVolume(7.5);
  EXPECT_EQ(deviceVolume("left"), QStringLiteral("1000"));
  setVolume(-1);
  EXPECT_EQ(deviceVolume("right"), QStringLiteral("0"));
  EXPECT_DOUBLE_EQ(property("Volume").toDouble(), 0.0);

  Playerctl({QStringLiteral("play")});
  EXPECT_EQ(Playerctl({QStringLiteral("status")}), QStringLiteral("Playing"));
  Playerctl({QStringLiteral("stop")});
  EXPECT_EQ(p.st.Stopped, 1);
  EXPECT_EQ(Playerctl({QStringLiteral("status")}), QStringLiteral("Stopped"));
  Playerctl({QStringLiteral("play")});
  EXPECT_EQ(Playerctl({QStringLiteral("status")}), QStringLiteral("Playing"));
  Playerctl({QStringLiteral("pause")});
  EXPECT_EQ(Playerctl({QStringLiteral("status")}), QStringLiteral("Paused"));

  EXPECT_EQ(property("CanGoNext").toBool(), true);
  EXPECT_EQ(property("CanGoPrevious").toBool(), false);
  Playerctl({QStringLiteral("next")});
  EXPECT_EQ(p.st.MovieFileName, files[1]);
  EXPECT_EQ(property("CanGoNext").toBool(), true);
  EXPECT_EQ(property("CanGoPrevious").toBool(), true);
  Playerctl({QStringLiteral("next")});
  EXPECT_EQ(p.st.MovieFileName, files[2]);
  EXPECT_EQ(property("CanGoNext").toBool(), false);
  EXPECT_EQ(property("CanGoPrevious").toBool(), true);
  EXPECT_TRUE(dialogs.shown.empty());
}

// A seek on the panel (or by a key) is announced to the desktop as its own seeks are: Seeked with
// the new position.
TEST_F(MediaService, APanelSeekIsAnnouncedAsSeeked) {
  StartUp(p, {Make(QStringLiteral("one.avi")), QStringLiteral("/STOP")});
  ASSERT_EQ(p.st.FileOpen, 1);
  QProcess monitor;
  monitor.start(QStringLiteral("dbus-monitor"),
                {QStringLiteral("--session"), QStringLiteral("type='signal',member='Seeked'")});
  ASSERT_TRUE(monitor.waitForStarted(10000));
  QTest::qWait(1000);  // the monitor is listening
  QByteArray heard = monitor.readAllStandardOutput();
  EXPECT_FALSE(heard.contains("member=Seeked")) << heard.toStdString();  // nothing moved yet
  heard.clear();
  int32_t target = 40;  // 1.6 s at 25 frames a second
  SeekTo(p, target);
  EXPECT_TRUE(QTest::qWaitFor([&] { return (heard += monitor.readAllStandardOutput()).contains("int64 1600000"); }, 5000))
      << heard.toStdString();
  EXPECT_TRUE(heard.contains("member=Seeked"));
  // A stopped movie that stays put announces nothing more.
  heard.clear();
  QTest::qWait(4 * desk::MediaService::kRefreshMs);
  heard += monitor.readAllStandardOutput();
  EXPECT_FALSE(heard.contains("member=Seeked")) << heard.toStdString();
  monitor.kill();
  monitor.waitForFinished();
}

// Calls with no movie, odd positions and rates: nothing breaks and nothing quits.
TEST_F(MediaService, BadCallsNeverCrashOrQuit) {
  for (const char* call : {"play", "pause", "play-pause", "stop", "next", "previous"})
    Playerctl({QString::fromLatin1(call)});
  Playerctl({QStringLiteral("position"), QStringLiteral("5")});
  EXPECT_EQ(Playerctl({QStringLiteral("status")}), QStringLiteral("Stopped"));
  EXPECT_FALSE(p.run.Ended);

  StartUp(p, {Make(QStringLiteral("one.avi")), QStringLiteral("/STOP")});
  ASSERT_EQ(p.st.FileOpen, 1);
  QDBusConnection bus = QDBusConnection::sessionBus();
  const QString name = service->ServiceName();
  auto setRate = [&](double rate) {
    QDBusMessage m = QDBusMessage::createMethodCall(name, QStringLiteral("/org/mpris/MediaPlayer2"),
                                                    QStringLiteral("org.freedesktop.DBus.Properties"),
                                                    QStringLiteral("Set"));
    m << QStringLiteral("org.mpris.MediaPlayer2.Player") << QStringLiteral("Rate")
      << QVariant::fromValue(QDBusVariant(rate));
    bus.call(m, QDBus::Block);  // our own service answers on this thread through the bus
  };
  Playerctl({QStringLiteral("play")});
  ShowControlPanel(p);  // the panel's speed box follows the desktop's rate
  setRate(1000);
  EXPECT_EQ(p.st.Speed, 60000);
  setRate(0.5);
  EXPECT_EQ(p.st.Speed, 500);
  ASSERT_NE(p.win.formControl, nullptr);
  EXPECT_EQ(p.win.formControl->TxtSpeed.Text(), QStringLiteral("500"));
  setRate(0);  // a rate of 0 pauses
  EXPECT_EQ(p.st.Stopped, 1);
  EXPECT_EQ(p.st.Speed, 500);
  setRate(-2);
  EXPECT_EQ(p.st.Speed, 500);
  const int32_t paused = QueryPosition();  // wherever the fast play had got to
  Playerctl({QStringLiteral("position"), QStringLiteral("-3")});
  Playerctl({QStringLiteral("position"), QStringLiteral("99999")});
  EXPECT_EQ(QueryPosition(), paused);
  EXPECT_FALSE(p.run.Ended);
  EXPECT_TRUE(dialogs.shown.empty());
}

// Seek's offset comes from any program on the bus: the largest ones go as far as an offset far
// beyond the end or before the start does, and never wrap round (the sanitizer build stops on an
// overflow).
TEST_F(MediaService, SeekByTheLargestOffsetsSaturates) {
  StartUp(p, {Make(QStringLiteral("one.avi")), QStringLiteral("/STOP")});
  ASSERT_EQ(p.st.FileOpen, 1);
  QDBusConnection bus = QDBusConnection::sessionBus();
  const auto seek = [&](qlonglong offset) {
    QDBusMessage m = QDBusMessage::createMethodCall(service->ServiceName(), QStringLiteral("/org/mpris/MediaPlayer2"),
                                                    QStringLiteral("org.mpris.MediaPlayer2.Player"), QStringLiteral("Seek"));
    m << offset;
    bus.call(m, QDBus::Block);
  };
  const auto from10 = [&](qlonglong offset) {
    Playerctl({QStringLiteral("position"), QStringLiteral("0.4")});
    EXPECT_EQ(QueryPosition(), 10);
    seek(offset);
    return QueryPosition();
  };
  EXPECT_EQ(from10(200'000), 15);  // 0.2 s on
  const int32_t farOn = from10(100'000'000);  // 100 s on: beyond the end
  EXPECT_GT(farOn, 10);
  EXPECT_EQ(from10(std::numeric_limits<qlonglong>::max()), farOn);
  EXPECT_EQ(from10(std::numeric_limits<qlonglong>::max() - 1), farOn);
  EXPECT_EQ(from10(-100'000'000), 0);  // 100 s back: the start
  EXPECT_EQ(from10(std::numeric_limits<qlonglong>::min()), 0);
  EXPECT_EQ(from10(std::numeric_limits<qlonglong>::min() + 1), 0);
  EXPECT_FALSE(p.run.Ended);
  EXPECT_TRUE(dialogs.shown.empty());
}

// A movie dropped on the shown window opens and plays, and the desktop sees it.
TEST_F(MediaService, ADroppedMovieOpensAndPlays) {
  StartUp(p, {Make(QStringLiteral("first.avi"))});
  ASSERT_EQ(p.st.FileOpen, 1);
  WireFileDrops(p);
  const QString dropped = Make(QStringLiteral("dropped movie.avi"));
  QMimeData data;
  data.setUrls({QUrl::fromLocalFile(dropped)});
  const QPoint at(form1->width() / 2, form1->height() / 2);
  QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(form1, &enter);
  ASSERT_TRUE(enter.isAccepted());
  QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(form1, &drop);
  ASSERT_TRUE(QTest::qWaitFor([&] { return p.st.MovieFileName == dropped; }, 10000));
  EXPECT_EQ(p.st.FileOpen, 1);
  EXPECT_EQ(form1->Label4.Caption(), QStringLiteral("dropped movie.avi"));
  EXPECT_EQ(p.st.Stopped, 0);
  EXPECT_TRUE(QTest::qWaitFor([&] { return QueryPosition() > 5; }, 10000));
  EXPECT_EQ(Playerctl({QStringLiteral("metadata"), QStringLiteral("title")}), QStringLiteral("dropped movie.avi"));
  EXPECT_TRUE(dialogs.shown.empty());
}

// Quit from the desktop ends the run as the menu's quit does, with the settings written.
TEST_F(MediaService, QuitFromTheDesktopUnloadsTheWindows) {
  StartUp(p, {Make(QStringLiteral("one.avi")), QStringLiteral("/STOP")});
  QDBusMessage m = QDBusMessage::createMethodCall(service->ServiceName(), QStringLiteral("/org/mpris/MediaPlayer2"),
                                                  QStringLiteral("org.mpris.MediaPlayer2"), QStringLiteral("Quit"));
  QDBusConnection::sessionBus().call(m, QDBus::Block);
  EXPECT_TRUE(p.run.Ended);
  EXPECT_EQ(p.win.form1, nullptr);
  EXPECT_EQ(p.st.FileOpen, 0);
}

}  // namespace
}  // namespace orb
