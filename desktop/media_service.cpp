// The MPRIS service: the object /org/mpris/MediaPlayer2 with the root and the player interface,
// each a Qt D-Bus adaptor that hands its calls to the program's handlers.
#include "desktop/media_service.h"

#include <QCoreApplication>
#include <QDBusAbstractAdaptor>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QFileInfo>
#include <QUrl>
#include <QVariantMap>
#include <algorithm>
#include <cstdlib>
#include <limits>

#include "desktop/movie_types.h"

namespace desk {
namespace {

// Clients' calls enter through two adaptors on one object and go on to the handlers in
// MediaControls. State flows the other way by polling: Refresh, run by a timer and after most
// calls, takes a snapshot, compares it with the last one and broadcasts the properties that
// differ. Position is not among them; a jump in it is told by the Seeked signal instead. Nothing
// reaches the bus until Start has registered both the object and a service name.
const QString kObjectPath = QStringLiteral("/org/mpris/MediaPlayer2");
const QString kRootInterface = QStringLiteral("org.mpris.MediaPlayer2");
const QString kPlayerInterface = QStringLiteral("org.mpris.MediaPlayer2.Player");
const QString kServiceName = QStringLiteral("org.mpris.MediaPlayer2.orbelle");
const QString kNoTrack = QStringLiteral("/org/mpris/MediaPlayer2/TrackList/NoTrack");

// Runs a handler if one is set, so an empty one makes the D-Bus call do nothing. The argument
// types are deduced from the handler and from the arguments alike and must agree exactly, which is
// why callers cast qlonglong to int64_t first.
template <typename... A>
void Call(const std::function<void(A...)>& f, A... a) {
  if (f) f(a...);
}

QString StatusText(PlaybackStatus s) {
  switch (s) {
    case PlaybackStatus::kPlaying: return QStringLiteral("Playing");
    case PlaybackStatus::kPaused: return QStringLiteral("Paused");
    case PlaybackStatus::kStopped: break;
  }
  return QStringLiteral("Stopped");
}

// Builds the track's description. Ids are wrapped as QDBusObjectPath so that they travel as object
// paths, not strings, and the length as qlonglong, D-Bus's signed 64-bit type. Without a movie the
// map holds the NoTrack id alone.
QVariantMap MetadataOf(const MediaState& s) {
  QVariantMap m;
  if (!s.hasMovie) {
    m.insert(QStringLiteral("mpris:trackid"), QVariant::fromValue(QDBusObjectPath(kNoTrack)));
    return m;
  }
  m.insert(QStringLiteral("mpris:trackid"),
           QVariant::fromValue(QDBusObjectPath(MediaService::TrackObjectPath(s.track))));
  m.insert(QStringLiteral("mpris:length"), qlonglong(s.lengthUs));
  m.insert(QStringLiteral("xesam:title"), s.title);
  m.insert(QStringLiteral("xesam:url"), QUrl::fromLocalFile(s.path).toString(QUrl::FullyEncoded));
  return m;
}

}  // namespace

// org.mpris.MediaPlayer2: who the player is, raising its window and quitting.
class RootAdaptor : public QDBusAbstractAdaptor {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.mpris.MediaPlayer2")
  Q_PROPERTY(bool CanQuit READ CanQuit)
  Q_PROPERTY(bool CanRaise READ CanRaise)
  Q_PROPERTY(bool HasTrackList READ HasTrackList)
  Q_PROPERTY(QString Identity READ Identity)
  Q_PROPERTY(QString DesktopEntry READ DesktopEntry)
  Q_PROPERTY(QStringList SupportedUriSchemes READ SupportedUriSchemes)
  Q_PROPERTY(QStringList SupportedMimeTypes READ SupportedMimeTypes)
 public:
  // Being a child of `root` is what makes Qt export the adaptor with that object, and `root`
  // deletes it.
  RootAdaptor(QObject* root, MediaService* service) : QDBusAbstractAdaptor(root), service_(service) {}
  bool CanQuit() const { return true; }
  bool CanRaise() const { return true; }
  bool HasTrackList() const { return false; }
  QString Identity() const { return QStringLiteral("Orbelle"); }
  QString DesktopEntry() const { return QStringLiteral("orbelle"); }
  QStringList SupportedUriSchemes() const { return {QStringLiteral("file")}; }
  QStringList SupportedMimeTypes() const { return MovieMimeTypes(); }
 public slots:
  void Raise() { Call(service_->Controls().raise); }
  void Quit() { Call(service_->Controls().quit); }

 private:
  MediaService* service_;
};

// org.mpris.MediaPlayer2.Player: play, pause, seek, the file list, and what plays.
class PlayerAdaptor : public QDBusAbstractAdaptor {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.mpris.MediaPlayer2.Player")
  Q_PROPERTY(QString PlaybackStatus READ PlaybackStatus)
  Q_PROPERTY(double Rate READ Rate WRITE SetRate)
  Q_PROPERTY(QVariantMap Metadata READ Metadata)
  Q_PROPERTY(qlonglong Position READ Position)
  Q_PROPERTY(double MinimumRate READ MinimumRate)
  Q_PROPERTY(double MaximumRate READ MaximumRate)
  Q_PROPERTY(bool CanGoNext READ CanGoNext)
  Q_PROPERTY(bool CanGoPrevious READ CanGoPrevious)
  Q_PROPERTY(bool CanPlay READ CanPlay)
  Q_PROPERTY(bool CanPause READ CanPause)
  Q_PROPERTY(bool CanSeek READ CanSeek)
  Q_PROPERTY(bool CanControl READ CanControl)
  Q_PROPERTY(double Volume READ Volume WRITE SetVolume)
 public:
  PlayerAdaptor(QObject* root, MediaService* service) : QDBusAbstractAdaptor(root), service_(service) {}

  QString PlaybackStatus() const { return StatusText(State().status); }
  double Rate() const { return State().rate; }
  void SetRate(double rate) {
    if (!(rate >= 0) || !State().hasMovie) return;  // NaN and negative rates are not rates
    // MPRIS treats a rate of zero as a pause, so zero never reaches setRate; other accepted rates
    // are clamped to the advertised minimum and maximum.
    if (rate == 0) {
      Call(Controls().pause);
    } else {
      Call(Controls().setRate, std::clamp(rate, MediaService::kMinimumRate, MediaService::kMaximumRate));
    }
    service_->Refresh();
  }
  QVariantMap Metadata() const { return MetadataOf(State()); }
  // Asked of the player at each read, since the position moves on without any change being
  // announced.
  qlonglong Position() const {
    if (!State().hasMovie || !Controls().positionUs) return 0;
    return qlonglong(Controls().positionUs());
  }
  double MinimumRate() const { return MediaService::kMinimumRate; }
  double MaximumRate() const { return MediaService::kMaximumRate; }
  bool CanGoNext() const { return State().canGoNext; }
  bool CanGoPrevious() const { return State().canGoPrevious; }
  bool CanPlay() const { return State().hasMovie; }
  bool CanPause() const { return State().hasMovie; }
  bool CanSeek() const { return State().hasMovie; }
  bool CanControl() const { return true; }
  double Volume() const { return State().volume; }
  // Louder than full is full; below silence and NaN are silence. Without a movie nothing sounds.
  void SetVolume(double volume) {
    if (!State().hasMovie) return;
    Call(Controls().setVolume, volume > 0 ? std::min(volume, 1.0) : 0.0);
    service_->Refresh();
  }

 public slots:
  void Play() { Act(Controls().play); }
  void Pause() { Act(Controls().pause); }
  void PlayPause() { Act(Controls().playPause); }
  void Stop() { Act(Controls().stop); }
  void Next() { Act(Controls().next); }
  void Previous() { Act(Controls().previous); }
  // The offset comes from any program on the bus: one further than any movie's length (a
  // hundred thousand years) counts as that far, so that adding it to a position cannot overflow.
  void Seek(qlonglong offset) {
    if (!State().hasMovie) return;
    constexpr qlonglong kFarthestUs = std::numeric_limits<qlonglong>::max() / 4;
    Call(Controls().seek, int64_t(std::clamp(offset, -kFarthestUs, kFarthestUs)));
    service_->AnnounceSeek();
  }
  // Ignored unless the track is the one playing and the place lies within it.
  void SetPosition(const QDBusObjectPath& track, qlonglong position) {
    // One snapshot serves all the checks, so the track and the length compared belong to the same
    // moment.
    const MediaState s = State();
    if (!s.hasMovie || track.path() != MediaService::TrackObjectPath(s.track)) return;
    if (position < 0 || position > s.lengthUs) return;
    Call(Controls().setPosition, int64_t(position));
    service_->AnnounceSeek();
  }
  void OpenUri(const QString&) {}  // the file list comes from the command line and drops

 signals:
  // Emitted by MediaService::EmitSeeked; Qt relays an adaptor's signals to the bus under the
  // registered object's path.
  void Seeked(qlonglong Position);

 private:
  const MediaControls& Controls() const { return service_->Controls(); }
  // Asks the handler anew at each call and returns a copy; without a handler the defaults of
  // MediaState stand in.
  MediaState State() const { return Controls().state ? Controls().state() : MediaState{}; }
  // Refreshing straight after the handler lets clients see the new state without waiting for the
  // next timer tick.
  void Act(const std::function<void()>& f) {
    Call(f);
    service_->Refresh();
  }
  MediaService* service_;
};

MediaService::MediaService(MediaControls controls, QObject* parent)
    : QObject(parent), controls_(std::move(controls)) {
  // Only the interval is set here; the timer first runs once Start has succeeded.
  refresh_.setInterval(kRefreshMs);
  connect(&refresh_, &QTimer::timeout, this, [this] { Refresh(); });
}

// The object is withdrawn while root_ still exists, because ~QObject deletes the children only
// after this body. The session connection is shared by the whole process, so just this service's
// own registrations are removed.
MediaService::~MediaService() {
  if (Registered()) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    bus.unregisterObject(kObjectPath);
    bus.unregisterService(serviceName_);
  }
}

// A session bus is there to be reached: named by the environment or at the user's runtime folder.
// Without either, connecting would make the bus library launch a bus of its own.
bool SessionBusExpected() {
  if (!qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS")) return true;
  const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
  return !runtime.isEmpty() && QFileInfo::exists(runtime + QStringLiteral("/bus"));
}

bool MediaService::Start() {
  if (Registered()) return true;
  if (!SessionBusExpected()) return false;
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (!bus.isConnected()) return false;
  // The adaptors must hang on root_ before registerObject, which exports the adaptors it finds
  // there. The object in turn is registered before the name, so a client that sees the name appear
  // can query it at once.
  root_ = new QObject(this);
  new RootAdaptor(root_, this);
  new PlayerAdaptor(root_, this);
  if (!bus.registerObject(kObjectPath, root_)) return false;
  QString name = kServiceName;
  if (!bus.registerService(name)) {
    // Another instance may hold the plain name, so the process id makes a second one: process 4321
    // asks for org.mpris.MediaPlayer2.orbelle.instance4321. The word before the number is needed,
    // as no part of a bus name may begin with a digit.
    name = kServiceName + QStringLiteral(".instance") + QString::number(QCoreApplication::applicationPid());
    if (!bus.registerService(name)) {
      bus.unregisterObject(kObjectPath);
      return false;
    }
  }
  serviceName_ = name;
  // The starting state becomes the baseline, so the first tick announces only what has changed
  // since.
  if (controls_.state) last_ = controls_.state();
  refresh_.start();
  return true;
}

// SetPosition compares a client's track id with this text, so both sides must build it here.
// Negative numbers become 0, since a minus sign is not allowed in an object path.
QString MediaService::TrackObjectPath(int track) {
  return QStringLiteral("/org/orbelle/track/") + QString::number(std::max(track, 0));
}

// Compares the position with that of the previous call and emits Seeked when playing cannot
// account for the difference. It must run before Refresh overwrites last_, whose status and rate
// describe the time since then.
void MediaService::WatchPosition(const MediaState& now) {
  if (!now.hasMovie || !controls_.positionUs) {
    // Forgets the baseline, so the first position of the next movie is not measured against an old
    // one.
    watching_ = false;
    return;
  }
  const int64_t at = controls_.positionUs();
  const double elapsedUs = sinceWatched_.isValid() ? double(sinceWatched_.nsecsElapsed()) / 1000.0 : 0.0;
  // Play in either direction at its rate, and a tolerance: what play can explain.
  const double played = last_.status == PlaybackStatus::kPlaying ? elapsedUs * std::max(now.rate, last_.rate) : 0.0;
  // The larger of the two rates allows for a change in between: after 0.5 s, going from 1x to 2x,
  // play explains 1,000,000 us, and the position must have moved by more than that plus kJumpUs. A
  // first sample, another file or a seek announced by AnnounceSeek is no jump, yet each still
  // renews the baseline below.
  const bool jumped = watching_ && !ownSeek_ && now.path == watchedPath_ &&
                      double(std::llabs(at - watchedUs_)) > played + double(kJumpUs);
  watching_ = true;
  watchedPath_ = now.path;
  watchedUs_ = at;
  sinceWatched_.start();
  if (jumped) EmitSeeked(at);
}

void MediaService::EmitSeeked(int64_t positionUs) {
  if (!root_) return;
  for (PlayerAdaptor* a : root_->findChildren<PlayerAdaptor*>()) emit a->Seeked(qlonglong(positionUs));
}

void MediaService::Refresh() {
  if (!Registered() || !controls_.state) return;
  const MediaState now = controls_.state();
  // Ahead of the equality test, because a jump within a movie can leave the rest of the state
  // unchanged.
  WatchPosition(now);
  if (now == last_) return;
  QVariantMap changed;
  if (now.status != last_.status) changed.insert(QStringLiteral("PlaybackStatus"), StatusText(now.status));
  if (now.rate != last_.rate) changed.insert(QStringLiteral("Rate"), now.rate);
  if (now.volume != last_.volume) changed.insert(QStringLiteral("Volume"), now.volume);
  // Metadata is a single property, so a change in one of its fields sends the whole map again.
  if (now.hasMovie != last_.hasMovie || now.path != last_.path || now.title != last_.title ||
      now.track != last_.track || now.lengthUs != last_.lengthUs) {
    changed.insert(QStringLiteral("Metadata"), MetadataOf(now));
  }
  if (now.canGoNext != last_.canGoNext) changed.insert(QStringLiteral("CanGoNext"), now.canGoNext);
  if (now.canGoPrevious != last_.canGoPrevious) changed.insert(QStringLiteral("CanGoPrevious"), now.canGoPrevious);
  if (now.hasMovie != last_.hasMovie) {
    for (const char* name : {"CanPlay", "CanPause", "CanSeek"}) changed.insert(QString::fromLatin1(name), now.hasMovie);
  }
  last_ = now;
  // A difference that shows in none of these properties is remembered but not broadcast.
  if (changed.isEmpty()) return;
  // Qt's adaptors do not send PropertiesChanged by themselves, so it is built by hand. The last
  // argument lists properties invalidated without a value; it is empty because the new values are
  // sent along.
  QDBusMessage signal = QDBusMessage::createSignal(kObjectPath, QStringLiteral("org.freedesktop.DBus.Properties"),
                                                   QStringLiteral("PropertiesChanged"));
  signal << kPlayerInterface << changed << QStringList();
  QDBusConnection::sessionBus().send(signal);
}

// Called after a client's own seek. The flag keeps WatchPosition from reporting the same move, so
// Seeked goes out once, even for a move too small to count as a jump. Refresh comes first so that
// last_.hasMovie is current when the position is read.
void MediaService::AnnounceSeek() {
  if (!root_) return;
  ownSeek_ = true;
  Refresh();
  ownSeek_ = false;
  const qlonglong position = controls_.positionUs && last_.hasMovie ? qlonglong(controls_.positionUs()) : 0;
  EmitSeeked(position);
}

}  // namespace desk

#include "media_service.moc"
