// Play, seek and presentation of one movie: the play clock decides the position, the presenter's
// tick shows the frame for it from the cache (holding the last one when it is not there yet).
#include <QGuiApplication>
#include <QScreen>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>

#include "device/movie_session.h"
#include "mci/errors.h"

namespace dev {
namespace {

constexpr int kNearestSearch = 64;  // frames looked back for a cached one when the exact is late
// How long a seek's "wait" waits for its exact picture. A picture deep in a long keyframe group
// takes longer to decode: the seek then shows the nearest picture there is and the exact one
// when it arrives, so that controls sending a seek per pointer move or timer tick never hold the
// window. Seeks that follow each other quickly wait at most a quarter of the time between them,
// so that the device keeps their pace. The position is the frame asked for at once; "update" and
// "capture" wait for its picture.
constexpr double kSeekWaitMs = 30;

}  // namespace

double MovieSession::NowMs() const {
  using namespace std::chrono;
  return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

int MovieSession::CurrentPosition() const {
  if (mode_ != PlayMode::kPlaying) return position_;
  if (looping_) return std::clamp(clock_.Frame(NowMs()), loopFirst_, loopLast_);
  return std::clamp(clock_.Frame(NowMs()), 0, info_.frameCount);
}

int MovieSession::PictureFrame(int position) const {
  // Once the whole index is known, positions past its last frame show that frame.
  int last = info_.frameCount;
  if (worker_ && worker_->Complete()) last = std::min(last, worker_->Frames());
  return std::clamp(position, 0, std::max(0, last - 1));
}

// The exact picture of the position (waiting for it, as "update" and "capture" must draw it);
// during play the one on screen.
FramePtr MovieSession::CurrentPicture() {
  if (!info_.HasVideo()) return nullptr;
  if (mode_ != PlayMode::kPlaying) {
    const int frame = PictureFrame(position_);
    bool failed = false;
    FramePtr f = store_.Find(frame);
    if (!f) f = store_.WaitFor(frame, kWaitLimitMs, &failed);
    if (f) Present(f, frame);  // the window shows what is drawn
    if (f || failed) behind_ = false;
    if (f) return f;
  }
  return shown_;
}

// While the exact picture of a seek is still being decoded, the nearest one already there stands
// in for it at once: a cached frame close by, else the keyframe of the frame's group as soon as
// the worker has decoded it (the exact one follows when it arrives).
void MovieSession::ShowStandIn(int frame) {
  int key = -1;
  FramePtr keyPicture = store_.KeyOfSeek(&key);
  const int reach = keyPicture ? std::min(frame - key, kNearestSearch) : kNearestSearch;
  if (ShowNearestCached(frame, reach)) return;
  if (keyPicture && (shownFrame_ < 0 || frame - key < std::abs(shownFrame_ - frame)))
    Present(std::move(keyPicture), key);
}

// A cached frame closer than `reach` to `frame`, the nearest first.
bool MovieSession::ShowNearestCached(int frame, int reach) {
  for (int d = 1; d < reach; ++d)
    if (ShowFrame(std::max(0, frame - d)) || ShowFrame(std::min(PictureFrame(info_.frameCount), frame + d))) return true;
  return false;
}

bool MovieSession::ShowFrame(int frame) {
  if (!info_.HasVideo()) return false;
  if (frame == shownFrame_ && shown_) return true;
  FramePtr f = store_.Find(frame);
  if (!f) return false;
  Present(std::move(f), frame);
  return true;
}

void MovieSession::Present(FramePtr picture, int frame) {
  shown_ = std::move(picture);
  shownFrame_ = frame;
  if (factsMode_ != FactsMode::kOff) ShowFacts();
  if (window_) window_->SetFrame(shown_);
  if (fullScreen_) fullScreen_->SetFrame(shown_);
  PrepareAhead();
}

// The pictures that come after the one on show, as far as they are decoded (at rest also the
// one before, for a step back): the windows convert them to their size on a thread of their
// own meanwhile, so that showing them only copies.
void MovieSession::PrepareAhead() {
  const bool showing = (window_ && window_->isVisible()) || (fullScreen_ && fullScreen_->isVisible());
  if (!showing || shownFrame_ < 0) return;
  const bool playing = mode_ == PlayMode::kPlaying;
  const int d = playing ? clock_.Direction() : lastDirection_;
  // Fast play passes frames between two ticks: the ones it shows lie that far apart.
  const double perTick = playing ? std::abs(clock_.Rate()) * kPresentIntervalMs : 0;  // frames a tick
  const int step = std::max(1, int(perTick));
  std::vector<FramePtr> ahead;
  for (int i = 1; i <= kScaledAheadFrames; ++i)
    if (FramePtr f = store_.Find(shownFrame_ + i * step * d)) ahead.push_back(std::move(f));
  if (!playing)
    if (FramePtr f = store_.Find(shownFrame_ - d)) ahead.push_back(std::move(f));
  if (window_) window_->SetAhead(ahead);
  if (fullScreen_) fullScreen_->SetAhead(std::move(ahead));
}

// During play: the frame for the clock, else the nearest cached one passed since the last shown.
bool MovieSession::ShowNearest(int frame) {
  if (ShowFrame(frame)) return true;
  const int d = clock_.Direction();
  for (int i = 1; i < kNearestSearch; ++i) {
    const int n = frame - i * d;
    if ((n - shownFrame_) * d <= 0) break;
    if (ShowFrame(n)) return true;
  }
  return false;
}

// A play loops over the section when it runs inside it towards the section's far end: forward to
// its last frame, backward to its first. Its clock then runs one frame past that end, so that the
// far end's frame shows its whole time, and goes round to the other end there.
bool MovieSession::LoopsOver(int from, int to, int direction, bool wait) const {
  if (wait || loopFirst_ > loopLast_ || from < loopFirst_ || from > loopLast_) return false;
  return direction > 0 ? to == loopLast_ : to == loopFirst_;
}

void MovieSession::StartLoop(bool loops) {
  looping_ = loops;
  if (loops) clock_.SetEnd(clock_.Direction() > 0 ? loopLast_ + 1 : loopFirst_ - 1);
  store_.SetLoop(loops ? loopFirst_ : 0, loops ? loopLast_ : -1);
}

// Goes round as often as the clock has passed the end since the last look, each time from the
// moment it passed it, so that no time is lost or gained at the turn whenever the look comes.
void MovieSession::WrapLoop(double nowMs) {
  if (!looping_ || clock_.Held()) return;
  const int direction = clock_.Direction();
  const int home = direction > 0 ? loopFirst_ : loopLast_;
  const double span = loopLast_ - loopFirst_ + 1;
  bool turned = false;
  while (clock_.Ended(nowMs)) {
    const double passedMs = clock_.EndMs();
    const double turnMs = span / std::abs(clock_.Rate());
    // Long lapses (a suspended machine) go round by whole turns without replaying each.
    const double turns = std::floor((nowMs - passedMs) / turnMs);
    clock_.Start(home, direction, speed_, info_.Fps(), clock_.End(), passedMs + turns * turnMs);
    turned = true;
  }
  if (turned) {
    if (info_.HasVideo()) store_.Advance(PictureFrame(home));
    StartSound(false);
  }
}

void MovieSession::SettlePlay() {
  if (mode_ == PlayMode::kPlaying) WrapLoop(NowMs());
  if (mode_ != PlayMode::kPlaying || !clock_.Ended(NowMs())) return;
  position_ = clock_.End();
  StopPlay(PlayMode::kStopped);
}

// While play waits for its sound: the clock starts when the first sound is heard, or now when
// the sound has taken too long.
void MovieSession::ReleaseHold(double nowMs) {
  if (!clock_.Held()) return;
  double start = 0;
  if (audio_ && audio_->Started(start)) clock_.Release(start);
  else if (!audio_ || nowMs - holdSinceMs_ >= kMaxSoundHoldMs)
    clock_.Release(audio_ ? audio_->Release(nowMs) : nowMs);
}

void MovieSession::Tick() {
  SettlePlay();
  if (mode_ != PlayMode::kPlaying) return presenter_.Stop();
  const double now = NowMs();
  // The clock may have reached its end since SettlePlay looked: the end's picture is the stop's
  // to show, not play's to count.
  if (!looping_ && clock_.Ended(now)) return Tick();
  ReleaseHold(now);
  ScheduleTick(now);
  if (!info_.HasVideo()) return;
  const int picture = PictureFrame(CurrentPosition());
  store_.Advance(picture);
  if (ShowNearest(picture)) CountPresented(now);
  PrepareAhead();  // frames ahead may have arrived since
}

// The next tick comes as the clock reaches its next frame, so that each picture goes on show
// within a millisecond of its time rather than anywhere up to a whole tick after it. Frames
// closer together than a tick, play waiting for its sound and play without pictures tick at
// the usual interval.
void MovieSession::ScheduleTick(double nowMs) {
  const double frameMs = 1.0 / std::abs(clock_.Rate());
  if (!info_.HasVideo() || clock_.Held() || !(frameMs >= kPresentIntervalMs))
    return presenter_.Next(kPresentIntervalMs);
  const double wait = clock_.MsToNextFrame(nowMs);
  presenter_.Next(std::isfinite(wait) ? std::clamp(int(std::ceil(wait)), 1, int(std::ceil(frameMs))) : kPresentIntervalMs);
}

// Counts the picture on show if play has moved on to it: the frames it passed over were dropped,
// and it is late when it appears more than half a frame after the clock reached it.
void MovieSession::CountPresented(double nowMs) {
  const int d = clock_.Direction();
  const int moved = (shownFrame_ - countedFrame_) * d;
  if (moved <= 0) return;
  if (moved > 1) counts_.Dropped(moved - 1);
  countedFrame_ = shownFrame_;
  const double framesPerMs = info_.Fps() * std::clamp(speed_, kMinSpeed, kMaxSpeed) / 1e6;
  const bool held = clock_.Held();
  const double due = clock_.LineStartMs() + (shownFrame_ - clock_.LineFrom()) * d / framesPerMs;
  counts_.Shown(!held && nowMs - due > 0.5 / framesPerMs);
  double heard = 0;
  if (!held && SoundPlays() && audio_->HeardAt(nowMs, heard))
    counts_.Offset((heard - shownFrame_ / info_.Fps()) * 1e3 / (speed_ / 1000.0));
}

// The worker has the focus frame, cannot give it, or has its group's keyframe to stand in.
void MovieSession::OnFocusFrame() {
  if (mode_ == PlayMode::kPlaying) return Tick();
  const int frame = PictureFrame(position_);
  if (ShowFrame(frame) || store_.Failed(frame)) behind_ = false;
  else if (behind_) ShowStandIn(frame);
}

bool MovieSession::SoundPlays() const {
  return audio_ && mode_ == PlayMode::kPlaying && clock_.Direction() > 0 && speed_ >= kMinTempo &&
         speed_ <= kMaxTempo;
}

// The sound along the play clock's line; at the start of play (`hold`) the clock waits for it.
void MovieSession::StartSound(bool hold) {
  if (!audio_) return;
  if (!SoundPlays()) {
    audio_->Stop();
    return clock_.Release(NowMs());  // silent play does not wait
  }
  if (hold) {
    clock_.Hold();
    holdSinceMs_ = NowMs();
  }
  audio_->Play(clock_.LineFrom() / info_.Fps(), speed_, clock_.LineStartMs(), clock_.Held());
}

// A play from where the movie stands then starts with sound already decoded (at the same time
// as StartSound computes it), heard at the sound device's next block.
void MovieSession::CueSound() {
  if (!audio_ || mode_ == PlayMode::kPlaying) return;
  if (speed_ < kMinTempo || speed_ > kMaxTempo) return audio_->Stop();
  audio_->Cue(double(position_) / info_.Fps(), speed_);
}

uint32_t MovieSession::StartPlay(int from, int to, int direction, bool fullScreen, bool wait) {
  if (mode_ == PlayMode::kPlaying) StopPlay(PlayMode::kStopped);
  position_ = from;
  lastDirection_ = direction;
  // Play starts from its exact picture, not from a seek's stand-in: the clock starts once it
  // is there.
  const bool afterStandIn = info_.HasVideo() && behind_;
  store_.SetPlaying(true);
  if (afterStandIn) {
    store_.Seek(PictureFrame(from), direction);
    bool failed = false;
    if (!ShowFrame(PictureFrame(from))) store_.WaitFor(PictureFrame(from), kWaitLimitMs, &failed);
  }
  behind_ = false;
  clock_.Start(from, direction, speed_, info_.Fps(), to, NowMs());
  StartLoop(LoopsOver(from, to, direction, wait));
  mode_ = PlayMode::kPlaying;
  StartSound(true);  // first: the sound device may take its first block at once
  counts_.Reset();
  countedFrame_ = PictureFrame(from) - direction;  // the first picture counts when it shows
  if (info_.HasVideo()) {
    if (!afterStandIn) store_.Seek(PictureFrame(from), direction);
    if (ShowFrame(PictureFrame(from))) CountPresented(NowMs());
  }
  if (fullScreen) EnterFullScreen();
  presenter_.Start();
  if (wait) PlayToEnd();
  return mci::kOk;
}

// "play ... wait": the device presents the movie itself until play ends, without the
// application's event loop (no other handler of the program runs inside the command).
void MovieSession::PlayToEnd() {
  while (mode_ == PlayMode::kPlaying) {
    const int before = shownFrame_;
    Tick();
    if (shownFrame_ != before) {
      if (window_ && window_->isVisible()) window_->repaint();
      if (fullScreen_ && fullScreen_->isVisible()) fullScreen_->repaint();
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(kPresentIntervalMs));
  }
}

void MovieSession::StopPlay(PlayMode mode) {
  if (mode_ == PlayMode::kPlaying) {
    const double now = NowMs();
    WrapLoop(now);
    if (!clock_.Ended(now)) position_ = std::clamp(clock_.Frame(now), 0, info_.frameCount);
    clock_.Stop(now);
    if (looping_) position_ = std::clamp(position_, loopFirst_, loopLast_);
  }
  if (looping_) StartLoop(false);
  mode_ = mode;
  store_.SetPlaying(false);
  presenter_.Stop();
  CueSound();
  LeaveFullScreen();
  if (info_.HasVideo()) {
    store_.Advance(PictureFrame(position_));
    ShowFrame(PictureFrame(position_));
  }
}

uint32_t MovieSession::SeekTo(int frame, bool wait) {
  StopPlay(PlayMode::kStopped);
  const int direction = frame > position_ ? 1 : frame < position_ ? -1 : lastDirection_;
  lastDirection_ = direction;
  position_ = frame;
  CueSound();
  if (!info_.HasVideo()) return mci::kOk;
  const int picture = PictureFrame(frame);
  store_.Seek(picture, direction);
  const double now = NowMs();
  const double budget = std::min(kSeekWaitMs, (now - lastSeekMs_) / 4);
  lastSeekMs_ = now;
  // A seek that comes while an earlier one's picture is still being decoded comes faster than
  // pictures can: it waits for none (the worker goes on towards it where it can).
  const bool keepingUp = !behind_;
  behind_ = false;
  if (ShowFrame(picture)) return mci::kOk;
  if (wait && keepingUp) {
    bool failed = false;
    if (FramePtr f = store_.WaitFor(picture, int(budget), &failed)) return Present(std::move(f), picture), mci::kOk;
    if (failed) return Fail(mci::kDeviceFailed, QStringLiteral("Frame %1 could not be decoded.").arg(picture));
  }
  behind_ = true;
  ShowStandIn(picture);
  return mci::kOk;
}

void MovieSession::EnterFullScreen() {
  if (!info_.HasVideo()) return;
  if (!fullScreen_) {
    fullScreen_ = std::make_unique<VideoView>(true);
    fullScreen_->SetShape(display_, info_.turn);
    fullScreen_->SetOnLeave([this] { presenter_.Post([this] { LeaveFullScreen(); }); });
  }
  // Full screen covers the screen that holds the video window (the primary one when none does).
  const QList<QScreen*> screens = QGuiApplication::screens();
  QList<QRect> places;
  for (const QScreen* s : screens) places << s->geometry();
  const int holding = ScreenHolding(window_ ? window_->OuterRect() : QRect(), places,
                                    std::max<int>(0, screens.indexOf(QGuiApplication::primaryScreen())));
  if (QScreen* screen = screens.value(holding)) {
    fullScreen_->setScreen(screen);
    fullScreen_->setGeometry(screen->geometry());
  }
  fullScreen_->SetFrame(shown_);
  if (factsMode_ != FactsMode::kOff) fullScreen_->SetFacts(window_ ? window_->Facts() : QString());
  fullScreen_->showFullScreen();
  fullScreen_->activateWindow();
}

void MovieSession::LeaveFullScreen() {
  if (!fullScreen_) return;
  fullScreen_->hide();
  fullScreen_.release()->deleteLater();
}

}  // namespace dev
