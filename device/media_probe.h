// Opening a movie file: what it holds (streams, sizes, rates) and the exact frame index, read by a
// scan of the video stream's packet headers. The decoders open their own readers from this.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <QString>

#include "device/ff_util.h"
#include "device/frame_index.h"

struct AVCodecParameters;
struct AVFormatContext;

namespace dev {

constexpr int kOpenTimeLimitMs = 20000;  // an open (probe and scan) gives up after this
// The largest picture the device opens: 8192 x 8192 pixels (64 Mi pixels, 8K video and the usual
// 360-degree movies fit), at most 16384 on a side. FFmpeg's own limits are far above what the
// frame cache and a picture made of one frame can hold; a bigger picture is refused before any
// frame of it is decoded.
constexpr int64_t kMaxPicturePixels = 8192ll * 8192;
constexpr int kMaxPictureSide = 16384;
// Frame rates outside this range come from a damaged header (and would overflow the sizing of
// the frame cache and the positions in milliseconds).
constexpr double kMaxFrameRate = 100000.0;
constexpr double kMinFrameRate = 0.001;

struct MediaInfo {
  QString path;
  QString container;            // the container's long name
  QString videoCodec;           // empty when there is no video
  QString audioCodec;           // empty when there is no sound
  int videoStream = -1;         // stream numbers in the file, -1 none
  int audioStream = -1;
  int width = 0, height = 0;    // picture size as coded, pixels
  int aspectNum = 0, aspectDen = 1;  // the container's or stream's pixel aspect; 0: the pictures say
  int turn = 0;                 // clockwise degrees (0, 90, 180, 270) that show the picture upright
  int fpsNum = 25, fpsDen = 1;  // video frame rate; sound-only files count 1000 "frames" a second
  int timeBaseNum = 1, timeBaseDen = 1;  // the video stream's time base
  bool byteSeek = false;        // seek by byte position (streams without an index)
  bool decodeOrder = false;     // the container stores decoding order only (AVI)
  // The container's edit list starts the pictures after the first keyframe (MP4, MOV): the
  // packets before its start are decoded, their pictures dropped.
  bool editedStart = false;
  int typedCodec = 0;           // picture types are read from the packets: 1 MPEG-1/2, 4 MPEG-4 Part 2
  int frameCount = 0;           // video frames; for sound-only files, milliseconds
  double seconds = 0;           // duration
  int sampleRate = 0, channels = 0;  // sound
  QString sampleFormat;         // sound sample format name
  FrameIndex index;             // video only
  std::shared_ptr<const AVCodecParameters> videoParameters;  // what the decoders start from
  std::shared_ptr<const AVCodecParameters> audioParameters;
  bool needsStreamInfo = false;  // streams are found only by reading (no header)
  // False when `index` holds the start of a big file only (the rest is read in the background):
  // frameCount is then the count the timestamps give, and stays what the session answers.
  bool indexComplete = true;
  // The timecode of the first frame the file carries (an MP4/MOV timecode track, MXF, DV, an
  // MPEG-2 GOP header, H.264/HEVC picture timing), as "HH:MM:SS:FF" (";" before the frames when
  // drop-frame); empty when it carries none.
  QString startTimecode;

  bool HasVideo() const { return videoStream >= 0; }
  bool HasAudio() const { return audioStream >= 0; }
  double Fps() const { return double(fpsNum) / fpsDen; }
  QString FileName() const;
};

// Makes a further reader's streams known as the probe knew them: for files without a header,
// reads until the stream numbered `stream` exists. False when it never appears.
bool FindStreams(AVFormatContext* fmt, const MediaInfo& info, int stream);

// Opens and scans `path`. Returns 0 or an error code of mci/errors.h, with the reason in `reason`.
uint32_t ProbeMedia(const QString& path, MediaInfo& info, QString& reason);

// Reads a movie opened with an index of its start only (indexComplete false) through and builds
// the whole index into `index`, keeping it in the index cache. Off the UI thread, without a time
// limit; `stop` ends it early.
uint32_t CompleteIndex(const MediaInfo& info, FrameIndex& index, const std::atomic<bool>& stop);

// What the frame counts of this process came from (for tests and the benchmark).
struct IndexCounters {
  std::atomic<int> fromCache{0};       // index cache entries used
  std::atomic<int> wholeScans{0};      // files read through at open
  std::atomic<int> headScans{0};       // big files opened with their start's index
  std::atomic<int> completedLater{0};  // their whole index read in the background
};
IndexCounters& IndexCounts();

// The same in two steps, so that the first picture can be decoded while the frames are counted:
// OpenMedia reads the header (everything but the frame index), ScanMedia then builds the index,
// writing only `index`, `frameCount` and `seconds`.
struct MediaReader {
  Deadline deadline{kOpenTimeLimitMs};
  InputFile input;  // after the deadline: closed before it
};
uint32_t OpenMedia(const QString& path, MediaInfo& info, QString& reason, MediaReader& reader);
uint32_t ScanMedia(MediaReader& reader, MediaInfo& info, QString& reason);
// Builds the index from the container's own index alone, when that says all there is to know
// (AVI without picture types to read), reading no packet: the reader then stays at the start
// for a decoder to take over. False (nothing changed) when ScanMedia must read the packets.
bool IndexFromContainer(MediaReader& reader, MediaInfo& info);

}  // namespace dev
