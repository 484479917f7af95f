// The player on the desktop: files dropped on the main window play as a new file list, and the
// session bus's media-player service drives the player through the operations the panel uses
// (PlayMovie, StopMovie, SeekTo), so the panel shows whatever the desktop did.
#include <algorithm>
#include <cmath>
#include <memory>
#include <QCoreApplication>

#include "engine/engine.h"
#include "desktop/media_keys.h"
#include "desktop/media_service.h"
#include "mci/mci.h"
#include "panel/panel.h"
#include "platform/file_drops.h"
#include "shell/form1.h"
#include "sidewindows/sidewindows.h"
#include "startup/startup.h"

namespace orb {
namespace {

constexpr int32_t kSlowestSpeed = 10;     // thousandths of normal speed: the device's slowest
constexpr int32_t kFastestSpeed = 60000;  // and its fastest

// The frame rate of the open movie, asked once for each movie.
struct MovieRate {
  QString path;
  double fps = 0;
};

double FramesPerSecond(Player& p, MovieRate& rate) {
  if (rate.path != p.st.MovieFileName || rate.fps <= 0) {
    QString answer;
    mci::mciSendStringA(QStringLiteral("status MovieFile frame rate"), answer);
    rate.path = p.st.MovieFileName;
    rate.fps = ReadDecimal(answer) / 1000.0;  // the device answers thousandths of frames a second
  }
  return rate.fps;
}

// The entry of the file list the open movie came from (0 when it came from the open dialog).
int CurrentTrack(const Player& p) {
  const int index = p.st.PlaylistIndex;
  return index >= 1 && p.run.Files.value(index - 1) == p.st.MovieFileName ? index : 0;
}

// A stop from the desktop (play halted and the movie back at its start) reads "Stopped" until play
// starts again or another movie opens; a pause, the panel's stop, reads "Paused".
struct DesktopStop {
  QString path;  // the movie stopped; empty when none is
};

// The device's volume, the mean of its two channels, as 0.0..1.0.
double DeviceVolume() {
  QString answer;
  if (mci::mciSendStringA(QStringLiteral("status MovieFile volume"), answer) != 0) return 0;
  return std::clamp(ReadDecimal(answer) / 1000.0, 0.0, 1.0);
}

desk::MediaState StateOf(Player& p, MovieRate& rate, DesktopStop& stop) {
  desk::MediaState s;
  const bool open = p.st.FileOpen == 1 && p.win.form1 != nullptr;
  s.hasMovie = open;
  s.canGoNext = !p.run.Ended && p.st.PlaylistIndex >= 0 && p.st.PlaylistIndex < p.run.Files.size();
  s.canGoPrevious = !p.run.Ended && p.st.PlaylistIndex > 1 && p.st.PlaylistIndex - 1 <= p.run.Files.size();
  s.rate = p.st.Speed / 1000.0;
  if (!open) return s;
  if (p.st.Stopped == 0 || stop.path != p.st.MovieFileName) stop.path.clear();
  s.status = p.st.Stopped == 0      ? desk::PlaybackStatus::kPlaying
             : !stop.path.isEmpty() ? desk::PlaybackStatus::kStopped
                                    : desk::PlaybackStatus::kPaused;
  s.volume = DeviceVolume();
  s.path = p.st.MovieFileName;
  s.title = p.st.MovieFileName.mid(p.st.MovieFileName.lastIndexOf(u'/') + 1);
  s.track = CurrentTrack(p);
  s.lengthUs = FrameToMicroseconds(p.st.TotalLength, FramesPerSecond(p, rate));
  return s;
}

// Opens entry `index` (1-based) of the file list in place of the open movie.
void GoToEntry(Player& p, int index) {
  if (p.run.Ended || index < 1 || index > p.run.Files.size()) return;
  if (p.st.FileOpen == 1) CloseMovie(p);
  p.st.PlaylistIndex = int16_t(index);
  OpenNextPlaylistEntry(p);
}

void PlayIfStopped(Player& p) {
  if (p.st.FileOpen == 1 && p.st.Stopped == 1) PlayMovie(p);
}

void StopIfPlaying(Player& p) {
  if (p.st.FileOpen == 1 && p.st.Stopped == 0) StopMovie(p);
}

void SeekToTime(Player& p, MovieRate& rate, int64_t us) {
  if (p.st.FileOpen != 1) return;
  int32_t target = MicrosecondsToFrame(us, FramesPerSecond(p, rate));
  SeekTo(p, target);
}

void SetRate(Player& p, double rate) {
  if (p.st.FileOpen != 1) return;
  p.st.Speed = int32_t(std::clamp<double>(std::llround(rate * 1000.0), kSlowestSpeed, kFastestSpeed));
  mci::mciExecute(QStringLiteral("set MovieFile speed ") + QString::number(p.st.Speed));
  ShowSpeedInPanel(p, QString::number(p.st.Speed));
}

desk::MediaControls ControlsFor(Player& p) {
  auto rate = std::make_shared<MovieRate>();
  auto stop = std::make_shared<DesktopStop>();
  desk::MediaControls c;
  c.state = [&p, rate, stop] { return StateOf(p, *rate, *stop); };
  c.positionUs = [&p, rate] {
    const int32_t pos = QueryPosition();
    return pos < 0 ? 0 : FrameToMicroseconds(pos, FramesPerSecond(p, *rate));
  };
  c.play = [&p] { PlayIfStopped(p); };
  c.pause = [&p] { StopIfPlaying(p); };
  c.playPause = [&p] { p.st.Stopped == 1 ? PlayIfStopped(p) : StopIfPlaying(p); };
  c.stop = [&p, stop] {
    StopIfPlaying(p);
    if (p.st.FileOpen != 1) return;
    int32_t start = 0;
    SeekTo(p, start);
    stop->path = p.st.MovieFileName;
  };
  c.next = [&p] { GoToEntry(p, p.st.PlaylistIndex + 1); };
  c.previous = [&p] { GoToEntry(p, p.st.PlaylistIndex - 1); };
  c.raise = [&p] {
    if (p.win.form1) p.win.form1->TakeFocus();
  };
  c.quit = [&p] {
    if (!p.run.Ended) QuitAll(p);
  };
  c.seek = [&p, rate](int64_t offset) {
    const int32_t pos = std::max(QueryPosition(), 0);
    SeekToTime(p, *rate, FrameToMicroseconds(pos, FramesPerSecond(p, *rate)) + offset);
  };
  c.setPosition = [&p, rate](int64_t us) { SeekToTime(p, *rate, us); };
  c.setRate = [&p](double r) { SetRate(p, r); };
  // Both channels at once, as a press on the middle band of the panel's volume meter sets them.
  c.setVolume = [&p](double v) { VolumeMouseDown(p, 1, 0, float(std::lround(v * 1000.0)), 75); };
  return c;
}

}  // namespace

int64_t FrameToMicroseconds(int32_t frame, double fps) {
  if (!(fps > 0)) return 0;
  return std::llround(double(frame) * 1e6 / fps);
}

int32_t MicrosecondsToFrame(int64_t us, double fps) {
  if (!(fps > 0)) return 0;
  const double frame = std::round(double(us) * fps / 1e6);
  return int32_t(std::clamp<double>(frame, INT32_MIN, INT32_MAX));
}

void PlayDroppedFiles(Player& p, const QStringList& files, const QStringList& others) {
  if (p.run.Ended || !p.win.form1) return;
  for (const QString& link : others) {
    ReportUnopenable(p, link + QStringLiteral("\n") +
                            QCoreApplication::translate("Orbelle", "このコンピューター上のファイルではありません。"));
    if (p.run.Ended) return;
  }
  if (files.isEmpty()) return;
  if (p.st.FileOpen == 1) CloseMovie(p);
  p.run.Files = files;
  p.run.FailedOpenQuits = false;
  p.st.CmdFileList = files.join(QLatin1Char(' '));
  p.st.PlaylistMode = files.size() >= 2 ? 1 : 0;
  p.st.PlaylistIndex = 1;
  OpenNextPlaylistEntry(p);
}

void WireFileDrops(Player& p) {
  if (!p.win.form1) return;
  ui::AcceptFileDrops(p.win.form1, [&p](const QStringList& files, const QStringList& others) {
    PlayDroppedFiles(p, files, others);
  });
}

void WireMediaKeys(Player& p) { desk::AcceptMediaKeys(p.win.form1, ControlsFor(p)); }

std::unique_ptr<desk::MediaService> StartMediaService(Player& p) {
  auto service = std::make_unique<desk::MediaService>(ControlsFor(p));
  if (!service->Start()) return nullptr;
  return service;
}

}  // namespace orb
