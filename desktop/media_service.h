// The player on the desktop's session bus as a media player (MPRIS): the desktop's media keys,
// sound menus and tools such as playerctl see what plays and control it. Calls arrive on the UI
// thread and go to the handlers the program gives; the service reads the player's state through
// them whenever the desktop asks and signals what changed.
#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QTimer>
#include <cstdint>
#include <functional>
#include <memory>

namespace desk {

enum class PlaybackStatus { kStopped, kPaused, kPlaying };

// What the player shows the desktop.
struct MediaState {
  PlaybackStatus status = PlaybackStatus::kStopped;
  bool hasMovie = false;
  QString path;            // the movie's full path (empty without a movie)
  QString title;           // its file name
  int track = 0;           // 1-based entry of the file list the movie came from (0: none)
  int64_t lengthUs = 0;    // microseconds
  double rate = 1.0;       // play speed, 1.0 is normal
  bool canGoNext = false;
  bool canGoPrevious = false;
  double volume = 0;       // the device's volume, 0.0 silent to 1.0 full (0 without a movie)
  bool operator==(const MediaState&) const = default;
};

// What the desktop may ask of the player. Missing handlers make their calls do nothing.
struct MediaControls {
  std::function<MediaState()> state;
  std::function<int64_t()> positionUs;  // asked each time the desktop reads the position
  std::function<void()> play, pause, playPause, stop, next, previous, raise, quit;
  std::function<void(int64_t offsetUs)> seek;           // relative to the position
  std::function<void(int64_t positionUs)> setPosition;  // absolute, within the movie
  std::function<void(double rate)> setRate;             // within MinimumRate..MaximumRate
  std::function<void(double volume)> setVolume;         // within 0.0..1.0
};

class MediaService : public QObject {
  Q_OBJECT
 public:
  static constexpr double kMinimumRate = 0.01;  // the device's slowest speed
  static constexpr double kMaximumRate = 60.0;  // and its fastest
  static constexpr int kRefreshMs = 200;        // how often the state is compared for signals
  static constexpr int64_t kJumpUs = 1000000;   // a position jump beyond play's way by this much is a seek

  explicit MediaService(MediaControls controls, QObject* parent = nullptr);
  ~MediaService() override;
  // Registers the player on the session bus as org.mpris.MediaPlayer2.orbelle (with the process
  // number behind it when another player holds that name). False, and nothing else happens,
  // without a session bus.
  bool Start();
  bool Registered() const { return !serviceName_.isEmpty(); }
  QString ServiceName() const { return serviceName_; }

  // The path of the object that names a track, as the desktop sees it.
  static QString TrackObjectPath(int track);

  // Compares the state with the last one signalled and sends what changed (also on a timer).
  void Refresh();
  // Tells the desktop the position jumped (after a seek of its own).
  void AnnounceSeek();

  const MediaControls& Controls() const { return controls_; }
  const MediaState& LastState() const { return last_; }

 private:
  // Announces a jump of the position that play does not explain (a seek on the panel, by a key
  // or the poll's loop), as the desktop's own seeks are announced.
  void WatchPosition(const MediaState& now);
  void EmitSeeked(int64_t positionUs);

  MediaControls controls_;
  MediaState last_;
  bool watching_ = false;      // a position of the movie below is known
  QString watchedPath_;
  int64_t watchedUs_ = 0;
  QElapsedTimer sinceWatched_;
  bool ownSeek_ = false;       // the desktop's own seek announces itself
  QString serviceName_;
  QObject* root_ = nullptr;  // the object at /org/mpris/MediaPlayer2 with both interfaces
  QTimer refresh_;
};

}  // namespace desk
