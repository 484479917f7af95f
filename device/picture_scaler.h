// Pictures converted to the size a video window draws them at, made on a thread of their own so
// that painting only copies them: the picture on show first, then those play shows next. The
// images are the window's converter's to the byte (the same conversion at the same size), so
// what the window shows does not depend on which thread made it. Only images of the pictures
// asked for, at the size asked for, are kept.
#pragma once

#include <QImage>
#include <QSize>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "device/ff_util.h"

namespace dev {

constexpr int kScaledAheadFrames = 2;  // pictures converted ahead of the one on show

class PictureScaler {
 public:
  PictureScaler() = default;
  ~PictureScaler();  // stops and joins the thread
  PictureScaler(const PictureScaler&) = delete;
  PictureScaler& operator=(const PictureScaler&) = delete;

  // How the pictures are converted: their display size and quarter turn, and the size they are
  // wanted at (the window's picture area, or the display size while zoomed). A change forgets
  // the images made before it.
  void SetShape(QSize display, int turn);
  void SetSize(QSize size);
  // The pictures to convert, the most urgent first; the images of others are let go. Starts the
  // thread on first use.
  void Want(std::vector<FramePtr> pictures);
  // The image of `picture` at the size asked for; null when it is not made (yet, or it cannot be).
  QImage Find(const FramePtr& picture) const;
  // Whether the thread tried `picture` at the size and could not convert it.
  bool Failed(const FramePtr& picture) const;
  // Takes an image made elsewhere at the size (by the window, when the thread was not ahead).
  void Keep(const FramePtr& picture, QImage image);
  int64_t MadeCount() const;  // images the thread has made, since the start

 private:
  struct Made {
    FramePtr picture;
    QImage image;  // null: the conversion failed
  };
  void Run();
  const Made* Lookup(const FramePtr& picture) const;  // with mutex_ held
  void Forget();                                      // with mutex_ held
  void LetGo(Made& made);                             // with mutex_ held: its image may be reused

  mutable std::mutex mutex_;
  std::condition_variable work_;
  std::vector<FramePtr> wanted_;
  std::vector<Made> made_;    // at size_ for shape generation_
  std::vector<QImage> spare_;  // images let go, at size_, to draw the next ones into
  QSize display_, size_;
  int turn_ = 0;
  uint64_t generation_ = 0;   // bumped by every change of shape or size
  int64_t madeCount_ = 0;
  bool quit_ = false;
  bool started_ = false;
  std::thread thread_;
};

}  // namespace dev
