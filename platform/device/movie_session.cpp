// Opening and closing one movie.
#include "platform/device/movie_session.h"

#include <QDialog>
#include <malloc.h>

#include "platform/mci/errors.h"

namespace dev {

MovieSession::MovieSession(std::shared_ptr<MovieDeviceType> type)
    : type_(std::move(type)), store_(CacheBudgetBytes()), presenter_([this] { Tick(); }) {
  leftVolume_ = type_->leftVolume;
  rightVolume_ = type_->rightVolume;
}

MovieSession::~MovieSession() {
  type_->leftVolume = leftVolume_;
  type_->rightVolume = rightVolume_;
  presenter_.Stop();
  worker_.reset();
  audio_.reset();
  if (properties_) delete properties_.data();
  // Give the frames' memory back to the system now: a movie holds hundreds of megabytes, which
  // the allocator would otherwise keep for the next one.
  shown_.reset();
  window_.reset();
  fullScreen_.reset();
  {
    std::lock_guard lock(store_.mutex);
    store_.cache.Clear();
  }
  malloc_trim(0);
}

uint32_t MovieSession::Open(const QString& path, QString& reason) {
  if (const uint32_t rc = ProbeMedia(path, info_, reason)) return rc;
  if (info_.HasVideo()) {
    worker_ = std::make_unique<CacheWorker>(
        info_, store_, [this] { presenter_.Post([this] { OnFocusFrame(); }); });
    if (!worker_->Start(reason)) return mci::kUnsupportedFormat;
    store_.Seek(0, 1);
    bool failed = false;
    shown_ = store_.WaitFor(0, kWaitLimitMs, &failed);
    if (!shown_) {
      reason = "The movie's first picture cannot be decoded: " + path;
      return failed ? mci::kUnsupportedFormat : mci::kTimedOut;
    }
    shownFrame_ = 0;
    window_ = std::make_unique<VideoView>(false);
    window_->setWindowTitle(info_.FileName());
    window_->resize(info_.width, info_.height);
    window_->SetFrame(shown_);
  }
  if (info_.HasAudio()) {
    audio_ = std::make_unique<AudioOutput>(info_);
    QString why;
    if (audio_->Open(why)) audio_->SetVolumes(leftVolume_, rightVolume_);
    else audio_.reset();  // no sound device: play runs on the system clock
  }
  return mci::kOk;
}

uint32_t MovieSession::Close(const mci::Command&, QString&) {
  StopPlay(PlayMode::kStopped);
  type_->leftVolume = leftVolume_;
  type_->rightVolume = rightVolume_;
  if (window_) window_->hide();
  if (properties_) properties_->close();
  return mci::kOk;
}

}  // namespace dev
