/*
 * Opens local movie files through FFmpeg, with reads bounded by an optional deadline, and turns
 * error codes, codec ids and decoded pictures into Qt strings. Opening builds a file URL from the
 * name's own bytes, admits the file protocol only and installs an interrupt callback. The record
 * that callback reads lives on the heap, so it can pass from one owner to another together with
 * the context. The other functions keep no state between calls.
 */
#include "device/ff_util.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/frame.h>
#include <libavutil/imgutils.h>
#include <libavutil/md5.h>
}

#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <thread>
#include <utility>
#include <vector>

#include "platform/file_names.h"

namespace dev {

QString AvErrorText(int code) {
  char text[AV_ERROR_MAX_STRING_SIZE] = {};
  av_strerror(code, text, sizeof text);
  return QString::fromUtf8(text);
}

QString CodecName(AVCodecID id) {
  const AVCodecDescriptor* d = avcodec_descriptor_get(id);
  if (!d) return QStringLiteral("unknown");
  return QString::fromUtf8(d->long_name ? d->long_name : d->name);
}

QByteArray LocalFileUrl(const QString& path) {
  QByteArray name = ui::FileNameBytes(path);  // the name's own bytes, UTF-8 or not
  if (!name.startsWith('/')) {
    std::vector<char> folder(4096);
    // getcwd reports ERANGE when the buffer is too short, so it doubles (4096, 8192, ...) until
    // the path fits; other errors end the search.
    while (!::getcwd(folder.data(), folder.size())) {
      if (errno != ERANGE) return QByteArray();  // no current folder: the name names no file
      folder.resize(folder.size() * 2);
    }
    QByteArray base(folder.data());
    if (!base.endsWith('/')) base += '/';
    name.prepend(base);
  }
  return "file:" + name;
}

InputFile::~InputFile() {
  if (fmt_) avformat_close_input(&fmt_);
}

int InputFile::Open(const QString& path, const Deadline* deadline) {
  // The context is allocated here rather than by avformat_open_input because the callback has to
  // be in place before opening, which can itself block.
  fmt_ = avformat_alloc_context();
  if (!fmt_) return AVERROR(ENOMEM);
  // Only the pointer is kept: the deadline must outlive the reads, or the file must move on
  // through TakeFrom.
  interrupt_->deadline = deadline;
  fmt_->interrupt_callback.callback = &InputFile::Interrupted;
  fmt_->interrupt_callback.opaque = interrupt_.get();
  const QByteArray url = LocalFileUrl(path);
  if (url.isEmpty()) {
    avformat_free_context(fmt_);
    fmt_ = nullptr;
    return AVERROR(ENOENT);
  }
  AVDictionary* options = nullptr;
  av_dict_set(&options, "protocol_whitelist", kProtocolWhitelist, 0);
  const int rc = avformat_open_input(&fmt_, url.constData(), nullptr, &options);
  av_dict_free(&options);
  if (rc < 0) fmt_ = nullptr;  // freed by avformat_open_input
  return rc;
}

int InputFile::Interrupted(void* opaque) {
  const Deadline* deadline = static_cast<const Interrupt*>(opaque)->deadline;
  // A nonzero answer makes FFmpeg abandon the blocking call.
  return deadline && deadline->Passed() ? 1 : 0;
}

void InputFile::TakeFrom(InputFile& other) {
  if (fmt_) avformat_close_input(&fmt_);
  // The other file is left empty with a record of its own, so its destructor closes nothing.
  fmt_ = std::exchange(other.fmt_, nullptr);
  // The file's reads keep asking the same record (FFmpeg copied its address), now without the
  // other's deadline, which may end before the file does.
  interrupt_ = std::exchange(other.interrupt_, std::make_unique<Interrupt>());
  interrupt_->deadline = nullptr;
}

VideoFrame::~VideoFrame() { av_frame_free(&frame); }

int64_t VideoFrame::Bytes() const {
  int64_t bytes = 0;
  for (AVBufferRef* b : frame->buf)
    if (b) bytes += b->size;
  // Without reference-counted buffers the size is estimated as 8-bit 4:2:0: 1920x1080 gives
  // 3110400 bytes.
  return bytes ? bytes : int64_t(frame->width) * frame->height * 3 / 2;
}

QString PictureHash(const AVFrame* frame) {
  const auto format = AVPixelFormat(frame->format);
  // Alignment 1 leaves out row padding, so the hash does not depend on the decoder's line sizes.
  const int size = av_image_get_buffer_size(format, frame->width, frame->height, 1);
  if (size <= 0) return {};
  std::vector<uint8_t> packed(static_cast<size_t>(size));
  if (av_image_copy_to_buffer(packed.data(), size, frame->data, frame->linesize, format, frame->width,
                              frame->height, 1) < 0)
    return {};
  uint8_t digest[16];
  av_md5_sum(digest, packed.data(), size);
  return QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(digest), 16).toHex());
}

int UsableProcessors() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) == 0) return std::max(1, CPU_COUNT(&set));
  // hardware_concurrency may return 0 when the count is unknown, hence the floor of one.
  return std::max(1, int(std::thread::hardware_concurrency()));
}

}  // namespace dev
