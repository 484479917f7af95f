// The file a section export writes, on a thread of its own: the muxer's writes are copied into a
// few buffers and written at their places in the file by the writer thread while the muxer goes
// on reading and packing the next packets, and the file's writing to the disk is started a piece
// at a time behind them, so that the sync before the rename has little left to wait for.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>
#include <QByteArray>

struct AVIOContext;

namespace dev {

class ExportFile {
 public:
  ExportFile() = default;
  ~ExportFile();
  ExportFile(const ExportFile&) = delete;
  ExportFile& operator=(const ExportFile&) = delete;

  // Opens `path`, an empty file, for writing. 0, or an FFmpeg error code.
  int Open(const QByteArray& path);
  // The context the muxer writes through (seekable, like a local file); owned by this.
  AVIOContext* Context() const { return context_; }
  // Writes out all that was given, waits for it and brings the file to the disk. 0, or the
  // FFmpeg error code of the first write that failed.
  int Finish();

 private:
  struct Chunk {
    int64_t offset = 0;
    std::unique_ptr<uint8_t[]> data;
    int size = 0;
  };
  static int Write(void* opaque, uint8_t* data, int size);
  static int64_t Seek(void* opaque, int64_t offset, int whence);
  int Give(const uint8_t* data, int size);  // on the muxer's thread
  void Run();                                // the writer thread

  int fd_ = -1;
  AVIOContext* context_ = nullptr;
  int64_t position_ = 0, size_ = 0;  // the muxer's place and the file's length, as it sees them
  std::thread writer_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<Chunk> queue_;                            // to write, in order
  std::vector<std::unique_ptr<uint8_t[]>> spare_;      // written, for the next ones
  int buffers_ = 0;                                    // made so far
  bool writing_ = false, stop_ = false;
  int error_ = 0;  // errno of the first write that failed
  int64_t written_ = 0, started_ = 0;  // the end of what is written; where its disk writing was started up to
};

}  // namespace dev
