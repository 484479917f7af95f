// Small FFmpeg helpers shared by the device's parts: owned input files, a time limit for blocking
// reads, error texts, the decoded frame kept in the cache, and threads with the processors they
// may run on.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <system_error>
#include <thread>
#include <utility>
#include <QString>

extern "C" {
#include <libavcodec/codec_id.h>
}

struct AVFormatContext;
struct AVFrame;

namespace dev {

QString AvErrorText(int code);

// What FFmpeg may open for a movie: local files and nothing else. The containers the device plays
// (AVI, MP4/MOV, Matroska, MPEG, Ogg, WAV and the like) read their one file through "file"; a
// container that names other resources (an HLS or DASH playlist, a concat list, a MOV reference)
// may reach local files only, never the network, a pipe or another protocol.
inline constexpr char kProtocolWhitelist[] = "file";
// The URL under which a local name is opened: "file:" and the name's absolute path, its own bytes
// (a relative name is taken from the current folder), so that no name ("http:host", "concat:a|b",
// "pipe:0") is read as another protocol.
QByteArray LocalFileUrl(const QString& path);

// Starts `thread` running `run`; false (nothing started) when the system has no thread to give.
template <class Run>
bool StartThread(std::thread& thread, Run&& run) {
  try {
    thread = std::thread(std::forward<Run>(run));
    return true;
  } catch (const std::system_error&) {
    return false;
  }
}
QString CodecName(AVCodecID id);

// The processors this process may run on (its affinity, as taskset or a container sets it).
int UsableProcessors();

// A point in time after which blocking reads give up (through FFmpeg's interrupt callback).
class Deadline {
 public:
  explicit Deadline(int ms) : end_(std::chrono::steady_clock::now() + std::chrono::milliseconds(ms)) {}
  bool Passed() const { return std::chrono::steady_clock::now() > end_; }

 private:
  std::chrono::steady_clock::time_point end_;
};

// An opened input file; closed on destruction.
class InputFile {
 public:
  InputFile() = default;
  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;
  ~InputFile();
  // Opens the file; reads give up when `deadline` (if any) has passed. FFmpeg's error code or 0.
  int Open(const QString& path, const Deadline* deadline = nullptr);
  AVFormatContext* get() const { return fmt_; }
  // Takes `other`'s open file (closing its own), without `other`'s deadline.
  void TakeFrom(InputFile& other);

 private:
  // What FFmpeg's interrupt callback asks (FFmpeg keeps its address): handed on with the file.
  struct Interrupt {
    const Deadline* deadline = nullptr;  // none: reads never give up
  };
  static int Interrupted(void* opaque);

  AVFormatContext* fmt_ = nullptr;
  std::unique_ptr<Interrupt> interrupt_ = std::make_unique<Interrupt>();
};

// A decoded picture, as the decoder gave it (its own pixel format and size).
struct VideoFrame {
  explicit VideoFrame(AVFrame* f) : frame(f) {}
  ~VideoFrame();
  VideoFrame(const VideoFrame&) = delete;
  VideoFrame& operator=(const VideoFrame&) = delete;
  int64_t Bytes() const;
  AVFrame* frame;
};
using FramePtr = std::shared_ptr<const VideoFrame>;

// The MD5 of a decoded picture's pixels in its own format, planes packed without padding (as
// FFmpeg's framemd5 output hashes them), 32 hex digits; empty when the picture cannot be read.
QString PictureHash(const AVFrame* frame);

}  // namespace dev
