#include "device/export_file.h"

extern "C" {
#include <libavformat/avio.h>
#include <libavutil/error.h>
#include <libavutil/mem.h>
}

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "device/ff_util.h"

namespace dev {
namespace {

constexpr int kChunkBytes = 1 << 20;      // the muxer's buffer, and a write of the writer thread
constexpr int kMostChunks = 16;           // waiting to be written at most (the memory it takes)
constexpr int64_t kWritebackBytes = 16ll << 20;  // the disk writing is started this much at a time

// Writes all `size` bytes at `offset`; 0, or the errno of the write that failed.
int WriteAt(int fd, const uint8_t* data, int size, int64_t offset) {
  for (int done = 0; done < size;) {
    const ssize_t n = ::pwrite(fd, data + done, size_t(size - done), offset + done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return n < 0 ? errno : EIO;
    done += int(n);
  }
  return 0;
}

}  // namespace

ExportFile::~ExportFile() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stop_ = true;
  }
  changed_.notify_all();
  if (writer_.joinable()) writer_.join();
  if (context_) {
    av_freep(&context_->buffer);
    avio_context_free(&context_);
  }
  if (fd_ >= 0) ::close(fd_);
}

int ExportFile::Open(const QByteArray& path) {
  fd_ = ::open(path.constData(), O_WRONLY | O_CLOEXEC);
  if (fd_ < 0) return AVERROR(errno);
  auto* buffer = static_cast<unsigned char*>(av_malloc(kChunkBytes));
  if (buffer) context_ = avio_alloc_context(buffer, kChunkBytes, 1, this, nullptr, &ExportFile::Write, &ExportFile::Seek);
  if (!context_) {
    av_free(buffer);
    return AVERROR(ENOMEM);
  }
  // Without a thread of its own the muxer's thread writes each piece itself.
  StartThread(writer_, [this] { Run(); });
  return 0;
}

int ExportFile::Write(void* opaque, uint8_t* data, int size) {
  auto* self = static_cast<ExportFile*>(opaque);
  for (int done = 0; done < size;) {
    const int n = std::min(size - done, kChunkBytes);
    if (const int rc = self->Give(data + done, n); rc < 0) return rc;
    done += n;
  }
  return size;
}

int64_t ExportFile::Seek(void* opaque, int64_t offset, int whence) {
  auto* self = static_cast<ExportFile*>(opaque);
  // FFmpeg asks for the size, or seeks to a place from the start (it works out the others).
  if (whence & AVSEEK_SIZE) return self->size_;
  if ((whence & ~AVSEEK_FORCE) != SEEK_SET || offset < 0) return AVERROR(EINVAL);
  return self->position_ = offset;
}

int ExportFile::Give(const uint8_t* data, int size) {
  std::unique_ptr<uint8_t[]> buffer;
  {
    std::unique_lock<std::mutex> lock(mutex_);
    if (error_) return AVERROR(error_);
    if (writer_.joinable()) {
      changed_.wait(lock, [&] { return error_ || !spare_.empty() || buffers_ < kMostChunks; });
      if (error_) return AVERROR(error_);
      if (!spare_.empty()) {
        buffer = std::move(spare_.back());
        spare_.pop_back();
      }
    }
  }
  if (!writer_.joinable()) {  // no writer thread: written here and now
    if (const int err = WriteAt(fd_, data, size, position_)) return AVERROR(err);
  } else {
    if (!buffer) {
      buffer.reset(new (std::nothrow) uint8_t[kChunkBytes]);
      if (!buffer) return AVERROR(ENOMEM);
      std::lock_guard<std::mutex> lock(mutex_);
      ++buffers_;
    }
    std::memcpy(buffer.get(), data, size_t(size));
    {
      std::lock_guard<std::mutex> lock(mutex_);
      queue_.push_back(Chunk{position_, std::move(buffer), size});
    }
    changed_.notify_all();
  }
  position_ += size;
  size_ = std::max(size_, position_);
  return 0;
}

void ExportFile::Run() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    changed_.wait(lock, [&] { return stop_ || !queue_.empty(); });
    if (queue_.empty()) return;  // stopped, all written
    Chunk chunk = std::move(queue_.front());
    queue_.pop_front();
    writing_ = true;
    const bool skip = error_ != 0 || stop_;  // a failed or given-up file is not written on
    lock.unlock();
    const int err = skip ? 0 : WriteAt(fd_, chunk.data.get(), chunk.size, chunk.offset);
    // The disk writing of what lies written behind, a piece at a time.
    if (!err && chunk.offset + chunk.size > written_) written_ = chunk.offset + chunk.size;
    if (!err && written_ - started_ >= kWritebackBytes) {
      ::sync_file_range(fd_, started_, written_ - started_, SYNC_FILE_RANGE_WRITE);
      started_ = written_;
    }
    lock.lock();
    if (err && !error_) error_ = err;
    spare_.push_back(std::move(chunk.data));
    writing_ = false;
    changed_.notify_all();
  }
}

int ExportFile::Finish() {
  avio_flush(context_);
  if (context_->error < 0) return context_->error;
  {
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [&] { return queue_.empty() && !writing_; });
    if (error_) return AVERROR(error_);
  }
  if (::fsync(fd_) != 0) return AVERROR(errno);
  return 0;
}

}  // namespace dev
