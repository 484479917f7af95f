// Opening and closing one movie.
#include "device/movie_session.h"

#include <QDialog>
#include <thread>
#include <malloc.h>

extern "C" {
#include <libavutil/frame.h>
}

#include "mci/errors.h"

namespace dev {

MovieSession::MovieSession(std::shared_ptr<MovieDeviceType> type)
    : type_(std::move(type)), store_(CacheBudgetBytes()), presenter_([this] { Tick(); }) {
  leftVolume_ = type_->leftVolume;
  rightVolume_ = type_->rightVolume;
}

MovieSession::~MovieSession() {
  stopIndexing_ = true;
  if (indexer_.joinable()) indexer_.join();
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
  type_->sound.Start();  // on its own thread, so that the first play finds it running
  MediaReader reader;
  if (const uint32_t rc = OpenMedia(path, info_, reason, reader)) return rc;
  if (info_.HasVideo()) {
    // The frames are counted while the first picture is decoded; when the container's index
    // gives them, the decoder reads on the probe's own reader.
    uint32_t scanned = mci::kOk;
    QString scanReason;
    const bool indexed = IndexFromContainer(reader, info_);
    std::thread scan;
    const auto count = [&] { scanned = ScanMedia(reader, info_, scanReason); };
    if (!indexed && !StartThread(scan, count)) count();  // no thread to spare: one after the other
    worker_ = std::make_unique<CacheWorker>(
        info_, store_, [this] { presenter_.Post([this] { OnFocusFrame(); }); });
    QString firstReason;
    const bool first = worker_->OpenFirst(firstReason, indexed ? &reader.input : nullptr);
    if (scan.joinable()) scan.join();
    if (scanned != mci::kOk) return reason = scanReason, scanned;
    if (!first) return reason = firstReason + " " + path, mci::kUnsupportedFormat;
    // Without the container's timecode, the one the stream carries in its first picture.
    if (FramePtr picture = store_.Find(0); picture && info_.startTimecode.isEmpty())
      info_.startTimecode = PictureTimecode(picture->frame, info_.fpsNum, info_.fpsDen);
    // The cache sized to the movie (unless the environment fixes it for every movie).
    if (FramePtr first = store_.Find(0); first && !CacheBudgetFixed())
      store_.SetBudget(CacheBudgetFor(first->Bytes(), info_.Fps(), info_.index.LongestGroup(),
                                      CacheBoundFor(first->Bytes())));
    if (!worker_->Start())
      return reason = "The movie device cannot start its decoding thread.", mci::kDeviceFailed;
    // A big file's index holds its start: the rest is read in the background (the count is
    // what the timestamps say until then, see ScanMedia).
    if (!info_.indexComplete)
      StartThread(indexer_, [this] {
        auto whole = std::make_shared<FrameIndex>();
        if (CompleteIndex(info_, *whole, stopIndexing_) == mci::kOk) worker_->Adopt(std::move(whole));
      });
    store_.Seek(0, 1);
    shown_ = store_.Find(0);
    shownFrame_ = 0;
    // The pixel aspect the container or stream gives, else the one of the first picture.
    AVRational aspect{info_.aspectNum, info_.aspectDen};
    if (aspect.num <= 0 && shown_) aspect = shown_->frame->sample_aspect_ratio;
    display_ = DisplaySize(QSize(info_.width, info_.height), aspect.num, aspect.den, info_.turn);
    converter_.SetShape(display_, info_.turn);
    window_ = std::make_unique<VideoView>(false);
    window_->setWindowTitle(info_.FileName());
    window_->SetShape(display_, info_.turn);
    window_->resize(display_);
    window_->SetFrame(shown_);
  }
  if (info_.HasAudio()) {
    audio_ = std::make_unique<AudioOutput>(info_, type_->sound);
    QString why;
    if (audio_->Open(why)) audio_->SetVolumes(leftVolume_, rightVolume_);
    else audio_.reset();
    CueSound();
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
