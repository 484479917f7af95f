#include "device/picture_scaler.h"

#include <algorithm>

#include "device/frame_image.h"

namespace dev {

PictureScaler::~PictureScaler() {
  {
    std::lock_guard lock(mutex_);
    quit_ = true;
  }
  work_.notify_all();
  if (thread_.joinable()) thread_.join();
}

void PictureScaler::Forget() {
  made_.clear();
  ++generation_;
}

void PictureScaler::SetShape(QSize display, int turn) {
  {
    std::lock_guard lock(mutex_);
    if (display == display_ && turn == turn_) return;
    display_ = display;
    turn_ = turn;
    Forget();
  }
  work_.notify_all();
}

void PictureScaler::SetSize(QSize size) {
  {
    std::lock_guard lock(mutex_);
    if (size == size_) return;
    size_ = size;
    Forget();
  }
  work_.notify_all();
}

void PictureScaler::Want(std::vector<FramePtr> pictures) {
  pictures.erase(std::remove(pictures.begin(), pictures.end(), nullptr), pictures.end());
  {
    std::lock_guard lock(mutex_);
    if (pictures == wanted_) return;
    wanted_ = std::move(pictures);
    std::erase_if(made_, [this](const Made& m) {
      return std::find(wanted_.begin(), wanted_.end(), m.picture) == wanted_.end();
    });
    if (!started_ && !wanted_.empty()) started_ = StartThread(thread_, [this] { Run(); });
  }
  work_.notify_all();
}

const PictureScaler::Made* PictureScaler::Lookup(const FramePtr& picture) const {
  for (const Made& m : made_)
    if (m.picture == picture) return &m;
  return nullptr;
}

QImage PictureScaler::Find(const FramePtr& picture) const {
  std::lock_guard lock(mutex_);
  const Made* m = Lookup(picture);
  return m ? m->image : QImage();
}

bool PictureScaler::Failed(const FramePtr& picture) const {
  std::lock_guard lock(mutex_);
  const Made* m = Lookup(picture);
  return m && m->image.isNull();
}

void PictureScaler::Keep(const FramePtr& picture, QImage image) {
  std::lock_guard lock(mutex_);
  if (!picture || Lookup(picture)) return;
  if (std::find(wanted_.begin(), wanted_.end(), picture) == wanted_.end()) return;
  made_.push_back({picture, std::move(image)});
}

int64_t PictureScaler::MadeCount() const {
  std::lock_guard lock(mutex_);
  return madeCount_;
}

void PictureScaler::Run() {
  FrameConverter converter;  // this thread's own
  std::unique_lock lock(mutex_);
  while (!quit_) {
    FramePtr next;
    for (const FramePtr& p : wanted_)
      if (!Lookup(p)) {
        next = p;
        break;
      }
    if (!next || size_.isEmpty()) {
      work_.wait(lock);
      continue;
    }
    const uint64_t generation = generation_;
    const QSize size = size_;
    converter.SetShape(display_, turn_);
    lock.unlock();
    QImage image = converter.ToImage(*next, size);
    lock.lock();
    // Kept only for the shape and size it was made for, and while it is still wanted.
    if (generation != generation_ || Lookup(next) ||
        std::find(wanted_.begin(), wanted_.end(), next) == wanted_.end())
      continue;
    made_.push_back({std::move(next), std::move(image)});
    ++madeCount_;
  }
}

}  // namespace dev
