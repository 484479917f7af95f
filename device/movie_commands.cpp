// The movie device's commands: a table from verb to handler, and each handler reading its flags.
#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QLabel>
#include <QScreen>
#include <cmath>
#include <functional>
#include <vector>

#include "device/movie_session.h"
#include "mci/errors.h"
#include "mci/grammar.h"
#include "platform/surfaces.h"

namespace dev {
namespace {

using Handler = uint32_t (MovieSession::*)(const mci::Command&, QString&);
struct VerbEntry {
  const char* verb;
  Handler handler;
};
constexpr VerbEntry kVerbs[] = {
    {"play", &MovieSession::Play},         {"stop", &MovieSession::Stop},
    {"pause", &MovieSession::Pause},       {"resume", &MovieSession::Resume},
    {"seek", &MovieSession::Seek},         {"step", &MovieSession::Step},
    {"status", &MovieSession::Status},     {"set", &MovieSession::Set},
    {"setaudio", &MovieSession::SetAudio}, {"where", &MovieSession::Where},
    {"put", &MovieSession::Put},           {"window", &MovieSession::Window},
    {"realize", &MovieSession::Realize},   {"update", &MovieSession::Update},
    {"capture", &MovieSession::Capture},   {"configure", &MovieSession::Configure},
    {"capability", &MovieSession::Capability}, {"close", &MovieSession::Close},
};

constexpr int kMaxVolume = 1000;
constexpr int kMaxSetSpeed = 100000;  // thousandths; the player sends up to 60000

QStringList Lower(const QStringList& words) {
  QStringList out;
  for (const QString& w : words) out << w.toLower();
  return out;
}

QString Rect(int x, int y, int w, int h) { return QStringLiteral("%1 %2 %3 %4").arg(x).arg(y).arg(w).arg(h); }

// Reads the words after `at` as four whole numbers.
bool ReadRect(const QStringList& w, int at, QRect& r) {
  int32_t v[4];
  if (w.size() < at + 4) return false;
  for (int i = 0; i < 4; ++i)
    if (!mci::ReadInteger(w[at + i], v[i])) return false;
  r = QRect(v[0], v[1], v[2], v[3]);
  return true;
}

}  // namespace

uint32_t MovieSession::Fail(uint32_t code, const QString& detail) {
  detail_ = detail;
  return code;
}

uint32_t MovieSession::Execute(const mci::Command& command, QString& answer) {
  detail_.clear();
  answer.clear();
  SettlePlay();
  for (const VerbEntry& e : kVerbs)
    if (command.verb == QLatin1String(e.verb)) return (this->*e.handler)(command, answer);
  return Fail(mci::kUnsupportedFunction, "The movie device has no \"" + command.verb + "\" command.");
}

bool MovieSession::ReadPosition(const QString& word, int& frame) const {
  int32_t v = 0;
  if (!mci::ReadInteger(word, v)) return false;
  frame = milliseconds_ ? int(std::floor(v * info_.Fps() / 1000.0 + 1e-6)) : v;
  return true;
}

QString MovieSession::StartTimecode() const {
  if (!info_.startTimecode.isEmpty()) return info_.startTimecode;
  const bool drop = info_.fpsDen == 1001 && (info_.fpsNum == 30000 || info_.fpsNum == 60000);
  return drop ? QStringLiteral("00:00:00;00") : QStringLiteral("00:00:00:00");
}

QString MovieSession::FormatPosition(int frame) const {
  if (!milliseconds_) return QString::number(frame);
  return QString::number(std::llround(frame * 1000.0 / info_.Fps()));
}

// play [from a] [to b] [reverse] [fullscreen] [window]
uint32_t MovieSession::Play(const mci::Command& c, QString&) {
  const QStringList w = Lower(c.args);
  int from = 0, to = 0, direction = 1;
  bool hasFrom = false, hasTo = false, fullScreen = false;
  for (int i = 0; i < w.size(); ++i) {
    if ((w[i] == "from" || w[i] == "to") && i + 1 < w.size()) {
      (w[i] == "from" ? hasFrom : hasTo) = true;
      int& target = w[i] == "from" ? from : to;
      if (!ReadPosition(w[++i], target)) return Fail(mci::kBadInteger, c.args[i]);
    } else if (w[i] == "reverse") {
      direction = -1;
    } else if (w[i] == "fullscreen") {
      fullScreen = true;
    } else if (w[i] == "from" || w[i] == "to") {
      return Fail(mci::kMissingParameter, c.args[i] + " needs a position");
    } else if (w[i] != "window") {
      return Fail(mci::kBadParameter, c.args[i]);
    }
  }
  const int start = hasFrom ? from : CurrentPosition();
  const int end = hasTo ? to : (direction > 0 ? Length() : 0);
  if (start < 0 || end < 0 || start > Length() || end > Length())
    return Fail(mci::kOutOfRange, QStringLiteral("The movie has %1 frames.").arg(Length()));
  if ((end - start) * direction < 0)
    return Fail(mci::kOutOfRange, QStringLiteral("Play cannot reach %1 from %2 in that direction.")
                                      .arg(FormatPosition(end), FormatPosition(start)));
  if (!info_.HasVideo()) fullScreen = false;  // nothing to show: the sound plays as it would
  if (!fullScreen && window_) window_->ShowIfClosed();  // the picture comes back with play
  if (ContinuesPlay(hasFrom, direction, fullScreen, c.wait)) {
    clock_.SetEnd(end);
    StartLoop(LoopsOver(start, end, direction, false));
    return mci::kOk;
  }
  return StartPlay(start, end, direction, fullScreen, c.wait);
}

// A play without a start, in the direction and the window of the play under way, goes on with it:
// its clock keeps the part of a frame it has run, so a control that repeats "play" while it is
// held (the shuttle ring, every 10 ms) moves the movie on at its speed instead of starting again
// at the whole frame each time.
bool MovieSession::ContinuesPlay(bool hasFrom, int direction, bool fullScreen, bool wait) const {
  return mode_ == PlayMode::kPlaying && !hasFrom && !wait && direction == clock_.Direction() &&
         fullScreen == (fullScreen_ != nullptr);
}

uint32_t MovieSession::Stop(const mci::Command& c, QString&) {
  if (!c.args.isEmpty()) return Fail(mci::kBadParameter, c.args.join(' '));
  StopPlay(PlayMode::kStopped);
  return mci::kOk;
}

uint32_t MovieSession::Pause(const mci::Command& c, QString&) {
  if (!c.args.isEmpty()) return Fail(mci::kBadParameter, c.args.join(' '));
  if (mode_ == PlayMode::kPlaying) StopPlay(PlayMode::kPaused);
  return mci::kOk;
}

uint32_t MovieSession::Resume(const mci::Command& c, QString&) {
  if (!c.args.isEmpty()) return Fail(mci::kBadParameter, c.args.join(' '));
  if (mode_ != PlayMode::kPaused) return mci::kOk;
  const int end = lastDirection_ > 0 ? Length() : 0;
  return StartPlay(position_, end, lastDirection_, false, c.wait);
}

// seek [wait] to start | end | N
uint32_t MovieSession::Seek(const mci::Command& c, QString&) {
  const QStringList w = Lower(c.args);
  int target = 0;
  if (w.size() == 2 && w[0] == "to" && w[1] == "start") target = 0;
  else if (w.size() == 2 && w[0] == "to" && w[1] == "end") target = Length();
  else if (w.size() == 1 && w[0] == "to") return Fail(mci::kMissingParameter, "to");
  else if (w.size() != 2 || w[0] != "to") return Fail(mci::kBadParameter, c.args.join(' '));
  else if (!ReadPosition(w[1], target)) return Fail(mci::kBadInteger, c.args[1]);
  if (target < 0 || target > Length())
    return Fail(mci::kOutOfRange, QStringLiteral("The movie has %1 frames.").arg(Length()));
  return SeekTo(target, c.wait);
}

// step [by n] [reverse]
uint32_t MovieSession::Step(const mci::Command& c, QString&) {
  const QStringList w = Lower(c.args);
  int32_t by = 1;
  int direction = 1;
  for (int i = 0; i < w.size(); ++i) {
    if (w[i] == "by" && i + 1 < w.size()) {
      if (!mci::ReadInteger(w[++i], by)) return Fail(mci::kBadInteger, c.args[i]);
    } else if (w[i] == "reverse") {
      direction = -1;
    } else {
      return Fail(mci::kBadParameter, c.args[i]);
    }
  }
  // In 64 bits: a count near the integer's limit must not wrap past the far end.
  const int target = int(std::clamp<int64_t>(int64_t(CurrentPosition()) + int64_t(direction) * by, 0, Length()));
  return SeekTo(target, true);
}

bool MovieSession::FinalLength() const { return !info_.HasVideo() || !worker_ || worker_->Complete(); }

// The length positions are checked against: the open's count until the whole index is known,
// then that index's.
int MovieSession::Length() const {
  return FinalLength() && info_.HasVideo() && worker_ ? worker_->Frames() : info_.frameCount;
}

uint32_t MovieSession::Status(const mci::Command& c, QString& answer) {
  const QString item = Lower(c.args).join(' ');
  const QString modeText = mode_ == PlayMode::kPlaying  ? QStringLiteral("playing")
                           : mode_ == PlayMode::kPaused ? QStringLiteral("paused")
                                                        : QStringLiteral("stopped");
  const struct {
    const char* item;
    std::function<QString()> get;
  } items[] = {
      {"position", [&] { return FormatPosition(CurrentPosition()); }},
      {"length", [&] { return FormatPosition(info_.frameCount); }},
      {"mode", [&] { return modeText; }},
      // Not ready while a seek's exact picture is still being decoded (a stand-in shows).
      {"ready", [&] { return QString(behind_ ? "false" : "true"); }},
      {"media present", [] { return QStringLiteral("true"); }},
      {"time format", [&] { return QString(milliseconds_ ? "milliseconds" : "frames"); }},
      {"left volume", [&] { return QString::number(leftVolume_); }},
      {"right volume", [&] { return QString::number(rightVolume_); }},
      {"volume", [&] { return QString::number((leftVolume_ + rightVolume_) / 2); }},
      {"speed", [&] { return QString::number(speed_); }},
      {"seek exactly", [] { return QStringLiteral("on"); }},
      {"start position", [&] { return FormatPosition(0); }},
      {"number of tracks", [] { return QStringLiteral("1"); }},
      {"current track", [] { return QStringLiteral("1"); }},
      {"nominal frame rate", [&] { return QString::number(std::llround(info_.Fps() * 1000)); }},
      {"frame rate", [&] { return QString::number(std::llround(info_.Fps() * 1000)); }},
      // The first frame's timecode as the movie carries it; from zero when it carries none.
      {"start timecode", [&] { return StartTimecode(); }},
      {"timecode", [&] { return TimecodeOf(CurrentPosition()); }},
      // The facts of the frame on screen, as the corner shows them, on one line.
      {"frame facts", [&] { return FrameFacts(shownFrame_, shown_).replace('\n', QStringLiteral("  ")); }},
      {"loop", [&] { return loopFirst_ > loopLast_ ? QStringLiteral("off")
                                                   : FormatPosition(loopFirst_) + ' ' + FormatPosition(loopLast_); }},
      // What the last play presented: pictures shown, dropped and late, and the picture's offset
      // from the sound heard (median and largest, ms).
      {"presentation", [&] { return counts_.Text(); }},
      {"window visible", [&] { return QString(window_ && window_->isVisible() ? "true" : "false"); }},
      // The device's own items. The length the whole file's index gives, once it is known
      // ("unknown" while a big file's count is still the estimate of its open, until the
      // background scan has read it through; "length" stays the open's answer).
      {"final length", [&] { return FinalLength() ? FormatPosition(Length()) : QStringLiteral("unknown"); }},
      // The MD5 of the exact picture at the position, in the decoder's own pixel format (as
      // FFmpeg's framemd5 gives it), for checking the device against a decode of the file.
      {"picture hash", [&] {
         const FramePtr picture = CurrentPicture();
         return picture ? PictureHash(picture->frame) : QString();
       }},
  };
  for (const auto& e : items)
    if (item == QLatin1String(e.item)) return answer = e.get(), mci::kOk;
  if (item.isEmpty()) return Fail(mci::kMissingParameter, "status needs an item");
  return Fail(mci::kBadParameter, c.args.join(' '));
}

// capability ITEM: what this movie can do. Every movie with pictures plays backward, winds and
// seeks exactly; sound alone plays forward only (reverse play of it is silent).
uint32_t MovieSession::Capability(const mci::Command& c, QString& answer) {
  const QString item = Lower(c.args).join(' ');
  const auto yes = [](bool b) { return QString(b ? "true" : "false"); };
  const bool video = info_.HasVideo();
  const struct {
    const char* item;
    std::function<QString()> get;
  } items[] = {
      {"can reverse", [&] { return yes(video); }},
      {"can play", [&] { return yes(true); }},
      {"can seek", [&] { return yes(true); }},
      {"can record", [&] { return yes(false); }},
      {"can save", [&] { return yes(false); }},
      {"can eject", [&] { return yes(false); }},
      {"can freeze", [&] { return yes(false); }},
      {"can lock", [&] { return yes(false); }},
      {"can test", [&] { return yes(false); }},
      {"can stretch", [&] { return yes(video); }},
      {"has video", [&] { return yes(video); }},
      {"has audio", [&] { return yes(info_.HasAudio()); }},
      {"has still", [&] { return yes(false); }},
      {"uses files", [&] { return yes(true); }},
      {"uses palettes", [&] { return yes(false); }},
      {"compound device", [&] { return yes(true); }},
      {"device type", [] { return QStringLiteral("digitalvideo"); }},
      {"windows", [&] { return QString::number(video ? 1 : 0); }},
      {"maximum play rate", [] { return QString::number(kMaxSetSpeed); }},
      {"minimum play rate", [] { return QString::number(kMinSpeed); }},
  };
  for (const auto& e : items)
    if (item == QLatin1String(e.item)) return answer = e.get(), mci::kOk;
  if (item.isEmpty()) return Fail(mci::kMissingParameter, "capability needs an item");
  return Fail(mci::kBadParameter, "The movie device has no capability \"" + c.args.join(' ') + "\".");
}

// set [time format frames|milliseconds|ms] [seek exactly on|off] [speed N] [loop from A to B|off]
uint32_t MovieSession::Set(const mci::Command& c, QString&) {
  const QStringList w = Lower(c.args);
  if (w.isEmpty()) return Fail(mci::kMissingParameter, "set needs an item");
  for (int i = 0; i < w.size(); ++i) {
    if (w[i] == "time" && i + 2 < w.size() && w[i + 1] == "format") {
      const QString f = w[i + 2];
      i += 2;
      if (f == "frames") milliseconds_ = false;
      else if (f == "milliseconds" || f == "ms") milliseconds_ = true;
      else return Fail(mci::kBadTimeFormat, c.args[i]);
    } else if (w[i] == "seek" && i + 2 < w.size() && w[i + 1] == "exactly" &&
               (w[i + 2] == "on" || w[i + 2] == "off")) {
      i += 2;  // every seek is exact
    } else if (w[i] == "speed" && i + 1 < w.size()) {
      int32_t v = 0;
      if (!mci::ReadInteger(w[++i], v)) return Fail(mci::kBadInteger, c.args[i]);
      if (v < kMinSpeed || v > kMaxSetSpeed)
        return Fail(mci::kOutOfRange, QStringLiteral("Speeds run from %1 to %2.").arg(kMinSpeed).arg(kMaxSetSpeed));
      if (v == speed_) continue;  // the speed in force: play and its sound go on untouched
      speed_ = v;
      if (mode_ == PlayMode::kPlaying) {
        clock_.SetSpeed(speed_, NowMs());
        StartSound(clock_.Held());  // a play still waiting for its sound waits on
      } else {
        CueSound();
      }
    } else if (w[i] == "loop" && i + 1 < w.size() && w[i + 1] == "off") {
      ++i;
      if (looping_) {  // the play under way ends at the section's far end, as it was sent
        const int end = clock_.Direction() > 0 ? loopLast_ : loopFirst_;
        StartLoop(false);
        clock_.SetEnd(end);
      }
      loopFirst_ = 0, loopLast_ = -1;
    } else if (w[i] == "loop" && i + 4 < w.size() && w[i + 1] == "from" && w[i + 3] == "to") {
      // The section a play inside it towards its far end goes round: it shows the last frame,
      // then the first (backward the first, then the last), with no frame outside it.
      int first = 0, last = 0;
      if (!ReadPosition(w[i + 2], first) || !ReadPosition(w[i + 4], last))
        return Fail(mci::kBadInteger, c.args.mid(i + 1).join(' '));
      if (first < 0 || last > info_.frameCount || first >= last)
        return Fail(mci::kOutOfRange, QStringLiteral("A loop runs forward inside the movie's %1 frames.").arg(info_.frameCount));
      i += 4;
      loopFirst_ = first, loopLast_ = last;
    } else {
      return Fail(mci::kBadParameter, c.args[i]);
    }
  }
  return mci::kOk;
}

// setaudio [left|right|all] volume to N
uint32_t MovieSession::SetAudio(const mci::Command& c, QString&) {
  QStringList w = Lower(c.args);
  bool left = true, right = true;
  if (!w.isEmpty() && (w[0] == "left" || w[0] == "right" || w[0] == "all")) {
    left = w[0] != "right";
    right = w[0] != "left";
    w.removeFirst();
  }
  if (w.size() < 3 || w[0] != "volume" || w[1] != "to")
    return Fail(w.size() == 2 ? mci::kMissingParameter : mci::kBadParameter, c.args.join(' '));
  if (w.size() > 3) return Fail(mci::kBadParameter, c.args.join(' '));
  int32_t v = 0;
  if (!mci::ReadInteger(w[2], v)) return Fail(mci::kBadInteger, w[2]);
  if (v < 0 || v > kMaxVolume) return Fail(mci::kOutOfRange, "Volumes run from 0 to 1000.");
  if (left) leftVolume_ = v;
  if (right) rightVolume_ = v;
  if (audio_) audio_->SetVolumes(leftVolume_, rightVolume_);
  return mci::kOk;
}

// where window | source [max] | destination [max]
uint32_t MovieSession::Where(const mci::Command& c, QString& answer) {
  const QStringList w = Lower(c.args);
  const QString what = w.value(0);
  if (w.size() > 2 || (w.size() == 2 && w[1] != "max")) return Fail(mci::kBadParameter, c.args.join(' '));
  if (what != "window" && what != "source" && what != "destination")
    return Fail(w.isEmpty() ? mci::kMissingParameter : mci::kBadParameter, c.args.join(' '));
  if (!window_) return answer.clear(), mci::kOk;  // a movie without pictures has no rectangle to tell
  if (what == "source") return answer = Rect(0, 0, display_.width(), display_.height()), mci::kOk;
  if (what == "destination") {
    const QRect r = window_->PictureRect();
    return answer = Rect(r.x(), r.y(), r.width(), r.height()), mci::kOk;
  }
  const QRect r = window_->OuterRect();
  answer = Rect(r.x(), r.y(), r.width(), r.height());
  return mci::kOk;
}

// put window [at x y w h] | put destination [at x y w h]: the window's outer rectangle
uint32_t MovieSession::Put(const mci::Command& c, QString&) {
  const QStringList w = Lower(c.args);
  const QString what = w.value(0);
  if (what != "window" && what != "destination" && what != "source")
    return Fail(w.isEmpty() ? mci::kMissingParameter : mci::kBadParameter, c.args.join(' '));
  QRect r;
  const bool at = w.size() > 1;
  if (at && (w[1] != "at" || w.size() != 6 || !ReadRect(w, 2, r)))
    return Fail(w.size() > 1 && w[1] == "at" ? mci::kBadInteger : mci::kBadParameter, c.args.join(' '));
  if (!window_) return mci::kOk;  // a movie without pictures: nothing to place
  if (what != "window") return mci::kOk;  // the picture always fills the window
  // The picture keeps its shape inside whatever the window is given; an outer rectangle
  // smaller than the decorations gives the window its smallest inside.
  if (!at) window_->resize(display_);
  else window_->PlaceOuter(r);
  window_->ShowIfClosed();  // placed or sized, a window its user closed shows again
  return mci::kOk;  // the geometry is the widget's at once: "wait" has nothing to wait for
}

// window state show|hide|minimize|maximize|restore|normal | window text T | window zoom in|out|whole
uint32_t MovieSession::Window(const mci::Command& c, QString&) {
  const QStringList w = Lower(c.args);
  if (w.size() != 2 || (w[0] != "text" && w[0] != "state" && w[0] != "zoom" && w[0] != "facts"))
    return Fail(mci::kBadParameter, c.args.join(' '));
  if (!window_) return mci::kOk;  // a movie without pictures: nothing to show, hide, name or zoom
  if (w[0] == "text") return window_->setWindowTitle(c.args[1]), mci::kOk;
  // window zoom in|out|whole: the picture zoomed a step around the window's centre, or whole
  // again, in the window and in full screen.
  if (w[0] == "zoom") {
    const int steps = w[1] == "in" ? 1 : w[1] == "out" ? -1 : 0;
    if (steps == 0 && w[1] != "whole") return Fail(mci::kBadParameter, c.args[1]);
    for (VideoView* view : {window_.get(), fullScreen_.get()}) {
      if (!view) continue;
      if (steps) view->Zoom(steps);
      else view->WholePicture();
    }
    return mci::kOk;
  }
  // window facts on|off|everywhere: the frame facts in the picture's corner, on the screen, or
  // in captures and updates too.
  if (w[0] == "facts") {
    if (w[1] == "on") factsMode_ = FactsMode::kScreen;
    else if (w[1] == "off") factsMode_ = FactsMode::kOff;
    else if (w[1] == "everywhere") factsMode_ = FactsMode::kEverywhere;
    else return Fail(mci::kBadParameter, c.args[1]);
    ShowFacts();
    return mci::kOk;
  }
  const struct {
    const char* state;
    void (QWidget::*apply)();
  } states[] = {
      {"show", &QWidget::show},           {"hide", &QWidget::hide},
      {"minimize", &QWidget::showMinimized}, {"iconic", &QWidget::showMinimized},
      {"maximized", &QWidget::showMaximized}, {"maximize", &QWidget::showMaximized},
      {"restore", &QWidget::showNormal},  {"normal", &QWidget::showNormal},
  };
  for (const auto& s : states)
    if (w[1] == QLatin1String(s.state)) return (window_.get()->*s.apply)(), mci::kOk;
  return Fail(mci::kBadParameter, c.args[1]);
}

uint32_t MovieSession::Realize(const mci::Command& c, QString&) {
  const QStringList w = Lower(c.args);
  if (w.size() > 1 || (w.size() == 1 && w[0] != "normal" && w[0] != "background"))
    return Fail(mci::kBadParameter, c.args.join(' '));
  return mci::kOk;
}

// update hdc N: the current frame, drawn into the surface with that handle
uint32_t MovieSession::Update(const mci::Command& c, QString&) {
  const QStringList w = Lower(c.args);
  int32_t handle = 0;
  if (w.size() != 2 || w[0] != "hdc") return Fail(mci::kBadParameter, c.args.join(' '));
  if (!mci::ReadInteger(w[1], handle)) return Fail(mci::kBadInteger, c.args[1]);
  ui::DrawSurface* surface = ui::FindSurface(handle);
  if (!surface) return Fail(mci::kNoSurface, QStringLiteral("hdc %1").arg(handle));
  const FramePtr picture = CurrentPicture();
  if (!picture) return Fail(mci::kNoWindow, "The file has no pictures.");
  surface->DrawFrame(WithFacts(converter_.ToImage(*picture), PictureFrame(CurrentPosition()), picture));
  return mci::kOk;
}

// capture as FILE: the current frame at its own size, PNG or BMP by the name's extension
uint32_t MovieSession::Capture(const mci::Command& c, QString&) {
  if (c.args.size() < 2 || c.args[0].toLower() != "as") return Fail(mci::kBadParameter, c.args.join(' '));
  const QString file = c.args.mid(1).join(' ');  // an unquoted name may hold blanks
  const QString ext = QFileInfo(file).suffix().toLower();
  if (ext != "png" && ext != "bmp") return Fail(mci::kBadParameter, "Capture writes .png or .bmp files: " + file);
  const FramePtr picture = CurrentPicture();
  if (!picture) return Fail(mci::kNoWindow, "The file has no pictures.");
  QImage image = WithFacts(converter_.ToImage(*picture), PictureFrame(CurrentPosition()), picture);
  if (ext == "bmp") image = image.convertToFormat(QImage::Format_RGB888);  // 24-bit BMP
  if (!image.save(file, ext == "bmp" ? "BMP" : "PNG")) return Fail(mci::kCannotWriteFile, file);
  return mci::kOk;
}

namespace {

// "44100 Hz, 1 channel" or "48000 Hz, 2 channels, fltp": the sample format where the file names one.
QString SoundFormatText(int rate, int channels, const QString& sampleFormat) {
  if (channels == 1) {
    return sampleFormat.isEmpty()
               ? QCoreApplication::translate("MovieProperties", "%1 Hz、1 チャンネル").arg(rate)
               : QCoreApplication::translate("MovieProperties", "%1 Hz、1 チャンネル、%2").arg(rate).arg(sampleFormat);
  }
  return sampleFormat.isEmpty()
             ? QCoreApplication::translate("MovieProperties", "%1 Hz、%2 チャンネル").arg(rate).arg(channels)
             : QCoreApplication::translate("MovieProperties", "%1 Hz、%2 チャンネル、%3")
                   .arg(rate).arg(channels).arg(sampleFormat);
}

}  // namespace

// configure: the device's properties dialog, shown without blocking
uint32_t MovieSession::Configure(const mci::Command& c, QString&) {
  if (!c.args.isEmpty()) return Fail(mci::kBadParameter, c.args.join(' '));
  if (!properties_) {
    properties_ = new QDialog(nullptr);
    properties_->setAttribute(Qt::WA_DeleteOnClose);
    properties_->setWindowTitle(info_.FileName());
    properties_->setObjectName("MoviePropertiesDialog");
  } else {
    qDeleteAll(properties_->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly));
    delete properties_->layout();
  }
  const CacheUse use = store_.Use();
  auto* form = new QFormLayout(properties_);
  // Labels and values in the interface's language.
  const auto translated = [](const char* text) { return QCoreApplication::translate("MovieProperties", text); };
  const auto row = [&](const char* label, const QString& value) {
    auto* v = new QLabel(value);
    v->setTextFormat(Qt::PlainText);  // the file's name and texts from the file, never markup
    v->setTextInteractionFlags(Qt::TextSelectableByMouse);
    form->addRow(translated(label), v);
  };
  const QString none = QCoreApplication::translate("MovieProperties", "なし");
  row(QT_TRANSLATE_NOOP("MovieProperties", "ファイル:"), info_.path);
  row(QT_TRANSLATE_NOOP("MovieProperties", "コンテナ:"), info_.container);
  row(QT_TRANSLATE_NOOP("MovieProperties", "映像コーデック:"), info_.HasVideo() ? info_.videoCodec : none);
  row(QT_TRANSLATE_NOOP("MovieProperties", "音声コーデック:"), info_.HasAudio() ? info_.audioCodec : none);
  if (info_.HasVideo()) {
    row(QT_TRANSLATE_NOOP("MovieProperties", "画像サイズ:"),
        QCoreApplication::translate("MovieProperties", "%1 x %2 ピクセル").arg(info_.width).arg(info_.height));
    row(QT_TRANSLATE_NOOP("MovieProperties", "フレームレート:"),
        QCoreApplication::translate("MovieProperties", "毎秒 %1 フレーム").arg(info_.Fps(), 0, 'f', 3));
    row(QT_TRANSLATE_NOOP("MovieProperties", "フレーム数:"), QString::number(info_.frameCount));
  }
  row(QT_TRANSLATE_NOOP("MovieProperties", "長さ:"),
      QCoreApplication::translate("MovieProperties", "%1 秒").arg(info_.seconds, 0, 'f', 3));
  row(QT_TRANSLATE_NOOP("MovieProperties", "音声形式:"),
      info_.HasAudio() ? SoundFormatText(info_.sampleRate, info_.channels, info_.sampleFormat) : none);
  row(QT_TRANSLATE_NOOP("MovieProperties", "フレームキャッシュ:"),
      QCoreApplication::translate("MovieProperties", "%1 フレーム、%2 MB / %3 MB")
          .arg(use.frames).arg(use.usedBytes / 1048576.0, 0, 'f', 1).arg(use.budgetBytes >> 20));
  properties_->show();
  properties_->raise();
  return mci::kOk;
}

}  // namespace dev
