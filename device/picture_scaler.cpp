/*
 * Converts wanted pictures on a worker thread and keeps the finished images for callers to fetch.
 * Callers change the shape, size or wanted list under mutex_ and then wake Run, which takes the
 * first wanted picture that has no entry in made_. The conversion itself runs unlocked, so its
 * result is checked against generation_ and wanted_ before it is stored.
 */
#include "device/picture_scaler.h"

#include <sys/mman.h>

#include <algorithm>

#include "device/frame_image.h"

namespace dev {

PictureScaler::~PictureScaler() {
  {
    // Set under the lock, so that Run cannot test quit_ and then miss the wake-up before it waits.
    std::lock_guard lock(mutex_);
    quit_ = true;
  }
  work_.notify_all();
  if (thread_.joinable()) thread_.join();
}

namespace {

constexpr size_t kSpareImages = 2;

// An RGB32 image whose pixels are a mapping of their own: letting it go gives the memory back at
// once. (From the heap, pictures made on this thread and let go on the UI thread leave memory the
// heap keeps, and the process grows over a play.)
QImage MappedImage(QSize size) {
  struct Mapping {
    void* pixels;
    size_t bytes;
  };
  // Multiplied in 64 bits, because two large int sides could overflow before the limit is tested.
  if (size.isEmpty() || int64_t(size.width()) * size.height() > kMaxImagePixels) return {};
  const qsizetype line = qsizetype(size.width()) * 4;
  const size_t bytes = size_t(line) * size_t(size.height());
  void* pixels = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (pixels == MAP_FAILED) return {};
  auto* mapping = new Mapping{pixels, bytes};
  return QImage(
      static_cast<uchar*>(pixels), size.width(), size.height(), line, QImage::Format_RGB32,
      [](void* info) {
        auto* m = static_cast<Mapping*>(info);
        munmap(m->pixels, m->bytes);
        delete m;
      },
      mapping);
}

}  // namespace

void PictureScaler::Forget() {
  made_.clear();
  spare_.clear();
  // An image being converted at this moment carries the old number, so Run drops it when it is
  // done.
  ++generation_;
}

void PictureScaler::LetGo(Made& made) {
  // The size test also keeps out the null image of a failed conversion. The image is moved out, so
  // the caller must erase the entry afterwards.
  if (spare_.size() < kSpareImages && made.image.size() == size_) spare_.push_back(std::move(made.image));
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
  // Run dereferences whatever it takes from the list, so no null may get in.
  pictures.erase(std::remove(pictures.begin(), pictures.end(), nullptr), pictures.end());
  {
    std::lock_guard lock(mutex_);
    if (pictures == wanted_) return;
    wanted_ = std::move(pictures);
    std::erase_if(made_, [this](Made& m) {
      const bool unwanted = std::find(wanted_.begin(), wanted_.end(), m.picture) == wanted_.end();
      if (unwanted) LetGo(m);
      return unwanted;
    });
    if (!started_ && !wanted_.empty()) started_ = StartThread(thread_, [this] { Run(); });
  }
  work_.notify_all();
}

// The result points into made_, so it holds only until the lock is released or made_ changes.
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
    // Searching from the front after each image lets a new order take effect at once. Failed
    // pictures have an entry too, so they are passed over and not tried again and again.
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
    QImage into;
    if (!spare_.empty()) into = std::move(spare_.back()), spare_.pop_back();
    const bool upright = turn_ == 0;
    lock.unlock();
    if (into.isNull() && upright) into = MappedImage(size);
    QImage image = converter.ToImage(*next, size, std::move(into));
    // While the lock was released, SetSize may have moved generation_ from 4 to 5, or Keep may
    // have stored the same picture; in both cases this image is discarded.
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
