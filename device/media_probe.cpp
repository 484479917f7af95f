#include "device/media_probe.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/display.h>
}

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <QFileInfo>
#include <atomic>
#include <algorithm>
#include <cstring>
#include <thread>

#include "device/ff_util.h"
#include "device/frame_image.h"
#include "device/index_cache.h"
#include "mci/errors.h"
#include "platform/file_names.h"

namespace dev {
namespace {

// Files up to kWholeScanBytes are read through at open (see ScanVideo).
constexpr int64_t kWholeScanBytes = 16ll << 20;

// Demuxers of streams without a usable index: they are seeked by byte position.
constexpr const char* kByteSeekFormats[] = {"mpeg", "mpegts", "mpegvideo", "h264", "hevc", "m4v",
                                            "vc1", "cavsvideo"};
// Containers whose packets carry decoding order only; their frames are counted from keyframes.
constexpr const char* kDecodeOrderFormats[] = {"avi"};
// Containers whose index lists every sample with its decoding timestamp.
constexpr const char* kSampleIndexFormats[] = {"mov,mp4,m4a,3gp,3g2,mj2"};

// Whether the header left out something the device needs, so that the first packets must be read
// (and decoded) to learn it.
bool NeedsStreamInfo(const AVFormatContext* fmt) {
  if (fmt->ctx_flags & AVFMTCTX_NOHEADER || fmt->nb_streams == 0) return true;
  for (unsigned i = 0; i < fmt->nb_streams; ++i) {
    const AVCodecParameters* par = fmt->streams[i]->codecpar;
    if (par->codec_id == AV_CODEC_ID_NONE) return true;
    if (par->codec_type == AVMEDIA_TYPE_VIDEO && (par->width <= 0 || par->height <= 0)) return true;
    if (par->codec_type == AVMEDIA_TYPE_AUDIO &&
        (par->sample_rate <= 0 || par->ch_layout.nb_channels <= 0))
      return true;
  }
  return false;
}

std::shared_ptr<const AVCodecParameters> CopyParameters(const AVCodecParameters* par) {
  AVCodecParameters* copy = avcodec_parameters_alloc();
  if (!copy || avcodec_parameters_copy(copy, par) < 0) {
    avcodec_parameters_free(&copy);
    return nullptr;
  }
  return std::shared_ptr<const AVCodecParameters>(copy, [](const AVCodecParameters* p) {
    auto* q = const_cast<AVCodecParameters*>(p);
    avcodec_parameters_free(&q);
  });
}

// The packets of an AVI file's index, when it has one: no need to read the file through.
bool PacketsFromIndex(AVStream* st, std::vector<PacketInfo>& packets) {
  const int n = avformat_index_get_entries_count(st);
  if (n <= 0 || (st->nb_frames > 0 && n < st->nb_frames)) return false;
  for (int i = 0; i < n; ++i) {
    const AVIndexEntry* e = avformat_index_get_entry(st, i);
    // The index's byte positions are those of the chunk headers, not of the packets: packets are
    // found again by their decoding timestamps.
    if (e->size > 0)
      packets.push_back({kNoTimestamp, e->timestamp, -1, (e->flags & AVINDEX_KEYFRAME) != 0});
  }
  return !packets.empty();
}

// Whether every video packet read at points spread over the file presents at one of the index's
// decoding timestamps moved by `shift`.
bool ShiftHoldsThroughout(AVFormatContext* fmt, int stream, int64_t shift) {
  constexpr int kPoints = 12;           // places read
  constexpr int kPacketsPerPoint = 24;  // packets read at each
  AVStream* st = fmt->streams[stream];
  const int n = avformat_index_get_entries_count(st);
  std::vector<int64_t> shown;
  for (int i = 0; i < n; ++i) {
    const AVIndexEntry* e = avformat_index_get_entry(st, i);
    if (e->size > 0 && !(e->flags & AVINDEX_DISCARD_FRAME)) shown.push_back(e->timestamp + shift);
  }
  std::sort(shown.begin(), shown.end());
  AVPacket* pkt = av_packet_alloc();
  bool holds = pkt != nullptr;
  for (int k = 1; holds && k <= kPoints; ++k) {
    const AVIndexEntry* e = avformat_index_get_entry(st, int(int64_t(n - 1) * k / kPoints));
    if (!e || av_seek_frame(fmt, stream, e->timestamp, AVSEEK_FLAG_BACKWARD) < 0) break;
    for (int read = 0; holds && read < kPacketsPerPoint && av_read_frame(fmt, pkt) >= 0;) {
      if (pkt->stream_index == stream && !(pkt->flags & AV_PKT_FLAG_DISCARD)) {
        holds = pkt->pts != AV_NOPTS_VALUE && std::binary_search(shown.begin(), shown.end(), pkt->pts);
        ++read;
      }
      av_packet_unref(pkt);
    }
  }
  av_packet_free(&pkt);
  return holds;
}

// The packets of a file whose index lists every sample (MP4, MOV) with its decoding timestamp:
// presentation timestamps are those shifted by the reordering delay, read from the first packets.
// (Exact for constant frame rates and groups that start with their keyframe on screen.)
bool PacketsFromSampleIndex(AVFormatContext* fmt, int stream, std::vector<PacketInfo>& packets) {
  constexpr int kPacketsForDelay = 64;  // packets read to learn the reordering delay
  // A small file is read through, which is exact whatever its timestamps.
  if (avio_size(fmt->pb) <= kWholeScanBytes) return false;
  AVStream* st = fmt->streams[stream];
  const int n = avformat_index_get_entries_count(st);
  if (n <= 0 || (st->nb_frames > 0 && n != st->nb_frames)) return false;
  int64_t firstDts = kNoTimestamp, minPts = kNoTimestamp;
  AVPacket* pkt = av_packet_alloc();
  for (int read = 0; pkt && read < kPacketsForDelay && av_read_frame(fmt, pkt) >= 0;) {
    if (pkt->stream_index == stream && !(pkt->flags & AV_PKT_FLAG_DISCARD)) {
      if (pkt->pts == AV_NOPTS_VALUE || pkt->dts == AV_NOPTS_VALUE) read = kPacketsForDelay + 1;
      if (firstDts == kNoTimestamp) firstDts = pkt->dts;
      if (minPts == kNoTimestamp || pkt->pts < minPts) minPts = pkt->pts;
      ++read;
    }
    av_packet_unref(pkt);
  }
  av_packet_free(&pkt);
  if (firstDts == kNoTimestamp || minPts == kNoTimestamp) return false;
  const AVIndexEntry* first = nullptr;
  for (int i = 0; i < n && !first; ++i) {
    const AVIndexEntry* e = avformat_index_get_entry(st, i);
    if (!(e->flags & AVINDEX_DISCARD_FRAME) && e->size > 0) first = e;
  }
  if (!first || first->timestamp != firstDts) return false;
  const int64_t shift = minPts - firstDts;
  // The shift gives the presentation timestamps only at a constant rate: at a variable one
  // (phones, screen captures) the packets themselves are read.
  int64_t step = 0, last = kNoTimestamp;
  for (int i = 0; i < n; ++i) {
    const AVIndexEntry* e = avformat_index_get_entry(st, i);
    if (e->size <= 0 || (e->flags & AVINDEX_DISCARD_FRAME)) continue;
    if (last != kNoTimestamp) {
      if (step == 0) step = e->timestamp - last;
      if (e->timestamp - last != step || step <= 0) return false;
    }
    last = e->timestamp;
  }
  // Evenly spaced decoding timestamps do not make a constant rate: a file may keep them even
  // while its presentation timestamps change pace (the composition offsets grow). The shift is
  // checked on packets read at points spread over the file.
  if (!ShiftHoldsThroughout(fmt, stream, shift)) return false;
  for (int i = 0; i < n; ++i) {
    const AVIndexEntry* e = avformat_index_get_entry(st, i);
    if (e->size > 0 && !(e->flags & AVINDEX_DISCARD_FRAME))
      packets.push_back({e->timestamp + shift, e->timestamp, e->pos, (e->flags & AVINDEX_KEYFRAME) != 0});
  }
  return !packets.empty();
}

bool NameIn(const char* name, const char* const* list, size_t n) {
  for (size_t i = 0; i < n; ++i)
    if (std::strcmp(name, list[i]) == 0) return true;
  return false;
}

// Looked up by the name's own bytes (UTF-8 or not).
uint32_t CheckFile(const QString& path, QString& reason) {
  const QByteArray name = ui::FileNameBytes(path);
  struct stat file = {};
  if (::stat(name.constData(), &file) != 0) {
    if (errno == ENOENT || errno == ENOTDIR) return reason = "The file does not exist: " + path, mci::kFileNotFound;
    return reason = "The file cannot be read: " + path, mci::kCannotReadFile;
  }
  if (S_ISDIR(file.st_mode) || ::access(name.constData(), R_OK) != 0)
    return reason = "The file cannot be read: " + path, mci::kCannotReadFile;
  if (file.st_size == 0) return reason = "The file is empty: " + path, mci::kUnsupportedFormat;
  return mci::kOk;
}

int TypedCodec(AVCodecID id) {
  if (id == AV_CODEC_ID_MPEG4) return 4;
  return id == AV_CODEC_ID_MPEG1VIDEO || id == AV_CODEC_ID_MPEG2VIDEO ? 1 : 0;
}

void ReadVideoInfo(AVFormatContext* fmt, MediaInfo& info) {
  AVStream* st = fmt->streams[info.videoStream];
  info.videoCodec = CodecName(st->codecpar->codec_id);
  info.width = st->codecpar->width;
  info.height = st->codecpar->height;
  // AVI's time base is one frame; elsewhere the stream's average rate, or FFmpeg's guess.
  const auto valid = [](AVRational r) { return r.num > 0 && r.den > 0; };
  AVRational fps = AVRational{25, 1};
  if (NameIn(fmt->iformat->name, kDecodeOrderFormats, std::size(kDecodeOrderFormats)) &&
      valid(st->time_base))
    fps = av_inv_q(st->time_base);
  else if (valid(st->avg_frame_rate))
    fps = st->avg_frame_rate;
  else if (AVRational guess = av_guess_frame_rate(fmt, st, nullptr); valid(guess))
    fps = guess;
  info.fpsNum = fps.num;
  info.fpsDen = fps.den;
  info.timeBaseNum = st->time_base.num;
  info.timeBaseDen = st->time_base.den;
  info.byteSeek = NameIn(fmt->iformat->name, kByteSeekFormats, std::size(kByteSeekFormats));
  info.typedCodec = TypedCodec(st->codecpar->codec_id);
  info.editedStart = avformat_index_get_entries_count(st) > 0 &&
                     (avformat_index_get_entry(st, 0)->flags & AVINDEX_DISCARD_FRAME);
  info.decodeOrder = NameIn(fmt->iformat->name, kDecodeOrderFormats, std::size(kDecodeOrderFormats));
  info.videoParameters = CopyParameters(st->codecpar);  // null when out of memory (checked by the open)
  const AVRational aspect = av_guess_sample_aspect_ratio(fmt, st, nullptr);
  if (aspect.num > 0 && aspect.den > 0) info.aspectNum = aspect.num, info.aspectDen = aspect.den;
  const auto* matrix = reinterpret_cast<const int32_t*>(
      av_stream_get_side_data(st, AV_PKT_DATA_DISPLAYMATRIX, nullptr));
  if (matrix) info.turn = QuarterTurn(av_display_rotation_get(matrix));
}

// The container's start timecode: on the video stream, the file, or a stream of its own (the
// timecode track of MP4 and MOV files).
QString ReadStartTimecode(const AVFormatContext* fmt, int videoStream) {
  const auto tagOf = [](const AVDictionary* d) -> QString {
    const AVDictionaryEntry* e = av_dict_get(d, "timecode", nullptr, 0);
    return e && e->value ? QString::fromUtf8(e->value).trimmed() : QString();
  };
  if (QString tc = tagOf(fmt->streams[videoStream]->metadata); !tc.isEmpty()) return tc;
  if (QString tc = tagOf(fmt->metadata); !tc.isEmpty()) return tc;
  for (unsigned i = 0; i < fmt->nb_streams; ++i)
    if (QString tc = tagOf(fmt->streams[i]->metadata); !tc.isEmpty()) return tc;
  return {};
}

void ReadAudioInfo(AVFormatContext* fmt, MediaInfo& info) {
  const AVCodecParameters* par = fmt->streams[info.audioStream]->codecpar;
  info.audioCodec = CodecName(par->codec_id);
  info.sampleRate = par->sample_rate;
  info.channels = par->ch_layout.nb_channels;
  info.audioParameters = CopyParameters(par);
  const char* name = av_get_sample_fmt_name(AVSampleFormat(par->format));
  info.sampleFormat = name ? QString::fromLatin1(name) : QString();
}


// Video packets read from a reader, in decoding order.
struct PacketScan {
  std::vector<PacketInfo> packets;
  bool allPts = true;  // every packet carried a presentation timestamp
  int rc = 0;          // how reading ended (AVERROR_EOF: at the end)
  bool met = false;    // reading stopped at the packet asked for
};

// Files up to kWholeScanBytes are read through at open. Bigger ones are read kHeadBytes from the
// start and kTailBytes (or kTailSeconds) from the end; their length follows from the timestamps,
// and the rest is read in the background (CompleteIndex).
constexpr int64_t kHeadBytes = 4ll << 20;
constexpr int64_t kTailBytes = 2ll << 20;
constexpr int kTailSeconds = 8;

// Whether a scan is to end early: asked by its owner (`stop`) or by the scan itself (`drop`).
struct Cancel {
  const std::atomic<bool>* stop = nullptr;
  const std::atomic<bool>* drop = nullptr;
  bool operator()() const { return (stop && *stop) || (drop && *drop); }
};

constexpr int64_t kNoPosition = -1;              // a part's start is not known (yet)
constexpr int64_t kNoSplit = INT64_MAX;          // a part found no start: the one before reads on
constexpr int64_t kBytesPerScanPart = 256 << 10;  // files without an index are read in parts of
constexpr int kMaxScanParts = 4;                  // at least this size, by this many readers at most

// Reads the video packets to the end, up to the packet at byte `*stopAt` (not included), or until
// the reader has passed byte `untilByte`.
void ReadPackets(AVFormatContext* fmt, int stream, int typed, PacketScan& out,
                 const std::atomic<int64_t>* stopAt, const Cancel& cancel,
                 int64_t untilByte = INT64_MAX) {
  AVPacket* pkt = av_packet_alloc();
  if (!pkt) return void(out.rc = AVERROR(ENOMEM));
  bool keyDiscarded = false;  // a keyframe before an edit list's start has been read
  while ((out.rc = av_read_frame(fmt, pkt)) >= 0 && !cancel()) {
    if (avio_tell(fmt->pb) > untilByte) {
      out.met = true;
      break;
    }
    // Packets flagged for discarding (before an edit list's start) give no picture, but are
    // decoded: the first picture shown after a discarded keyframe is where decoding can start
    // (from the file's first packet, see VideoDecoder::StartGroup).
    if (pkt->stream_index == stream && (pkt->flags & AV_PKT_FLAG_DISCARD) && (pkt->flags & AV_PKT_FLAG_KEY))
      keyDiscarded = out.packets.empty();
    if (pkt->stream_index == stream && pkt->size > 0 && !(pkt->flags & AV_PKT_FLAG_DISCARD)) {
      if (stopAt && pkt->pos >= 0 && pkt->pos == *stopAt) {
        out.met = true;
        break;
      }
      const bool startsDecoding = keyDiscarded && out.packets.empty();
      out.packets.push_back({pkt->pts, pkt->dts, pkt->pos, (pkt->flags & AV_PKT_FLAG_KEY) != 0 || startsDecoding,
                             PictureType(typed, pkt->data, pkt->size),
                             typed == 1 && OpensClosedGroup(pkt->data, pkt->size)});
      out.allPts = out.allPts && pkt->pts != AV_NOPTS_VALUE;
    }
    av_packet_unref(pkt);
  }
  av_packet_unref(pkt);
  av_packet_free(&pkt);
}

// One part of the scan after the first: its own reader, from the first keyframe after byte
// `from` (its position goes to `start`, kNoSplit when there is none) up to the next part's start.
struct ScanPart {
  int64_t from = 0;
  std::atomic<int64_t> start{kNoPosition};
  PacketScan scan;
};

// Reads up to the first keyframe after byte `from`; false when there is none.
bool FindPartStart(AVFormatContext* fmt, const MediaInfo& info, int typed, ScanPart& part,
                   const Cancel& cancel) {
  AVPacket* pkt = av_packet_alloc();
  bool found = false;
  while (pkt && !found && !cancel() && av_read_frame(fmt, pkt) >= 0) {
    found = pkt->stream_index == info.videoStream && (pkt->flags & AV_PKT_FLAG_KEY) &&
            pkt->pos > part.from && (!typed || PictureType(typed, pkt->data, pkt->size) == 'I');
    if (found) {
      part.scan.packets.push_back({pkt->pts, pkt->dts, pkt->pos, true, typed ? 'I' : char(0),
                                   typed == 1 && OpensClosedGroup(pkt->data, pkt->size)});
      part.scan.allPts = pkt->pts != AV_NOPTS_VALUE;
      part.start.store(pkt->pos);
    }
    av_packet_unref(pkt);
  }
  av_packet_free(&pkt);
  return found;
}

void ScanLaterPart(const MediaInfo& info, const Deadline* deadline, int typed, ScanPart& part,
                   const std::atomic<int64_t>* nextStart, const Cancel& cancel) {
  InputFile input;
  AVFormatContext* fmt = nullptr;
  if (input.Open(info.path, deadline) < 0 || !FindStreams(fmt = input.get(), info, info.videoStream) ||
      av_seek_frame(fmt, -1, part.from, AVSEEK_FLAG_BYTE) < 0)
    return part.start.store(kNoSplit);
  for (unsigned i = 0; i < fmt->nb_streams; ++i)
    if (int(i) != info.videoStream) fmt->streams[i]->discard = AVDISCARD_ALL;
  if (!FindPartStart(fmt, info, typed, part, cancel)) return part.start.store(kNoSplit);
  ReadPackets(fmt, info.videoStream, typed, part.scan, nextStart, cancel);
}

// Reads every video packet's header fields, in decoding order. Big files without an index are
// read in parts at once, each part ending where the next one's first keyframe is; where a part
// does not meet the next one's start, it reads on to the end and the later parts are dropped.
PacketScan ScanPackets(AVFormatContext* fmt, const MediaInfo& info, const Deadline* deadline,
                       const std::atomic<bool>* stop = nullptr) {
  const int typed = TypedCodec(fmt->streams[info.videoStream]->codecpar->codec_id);
  const int64_t size = avio_size(fmt->pb);
  // What the stream analysis read waits in the first reader's buffer, parsed: the parts share out
  // the rest of the file.
  const int64_t read = std::clamp<int64_t>(avio_tell(fmt->pb), 0, std::max<int64_t>(size, 0));
  const int parts =
      info.byteSeek ? int(std::clamp<int64_t>((size - read) / kBytesPerScanPart, 1, kMaxScanParts)) : 1;
  std::vector<ScanPart> later(parts - 1);
  std::atomic<bool> dropped{false};
  const Cancel cancel{stop, &dropped};
  std::vector<std::thread> readers(later.size());
  for (int k = 0; k < parts - 1; ++k) {
    later[k].from = read + (size - read) * (k + 1) / parts;
    const std::atomic<int64_t>* next = k + 1 < parts - 1 ? &later[k + 1].start : nullptr;
    // A reader that cannot start leaves its part to the one before.
    if (!StartThread(readers[k], [&, k, next] { ScanLaterPart(info, deadline, typed, later[k], next, cancel); })) {
      later[k].start.store(kNoSplit);
      break;
    }
  }
  PacketScan all;
  ReadPackets(fmt, info.videoStream, typed, all, later.empty() ? nullptr : &later[0].start, Cancel{stop});
  bool joined = all.met;
  int used = 0;  // the later parts that join on
  for (int k = 0; k < parts - 1; ++k) {
    if (!joined) dropped = true;
    if (readers[k].joinable()) readers[k].join();
    if (!joined) continue;
    joined = later[k].scan.met;
    ++used;
  }
  // Joined into one list of their exact size, each part's own freed once it is copied: a long
  // file's packets are held about twice at most, not three times.
  size_t total = all.packets.size();
  for (int k = 0; k < used; ++k) total += later[k].scan.packets.size();
  all.packets.reserve(total);
  for (int k = 0; k < used; ++k) {
    PacketScan& part = later[k].scan;
    all.packets.insert(all.packets.end(), part.packets.begin(), part.packets.end());
    std::vector<PacketInfo>().swap(part.packets);
    all.allPts = all.allPts && part.allPts;
    all.rc = part.rc;
  }
  return all;
}

Numbering NumberingOf(const MediaInfo& info, const PacketScan& scan) {
  if (info.decodeOrder) return Numbering::kCounted;
  if (scan.allPts) return Numbering::kTimestamps;
  return info.typedCodec ? Numbering::kPictureOrder : Numbering::kCounted;
}

void UseIndex(MediaInfo& info, std::vector<PacketInfo> packets, Numbering numbering) {
  info.index.Build(std::move(packets), numbering);
  info.frameCount = info.index.FrameCount();
  info.seconds = info.frameCount / info.Fps();
  info.indexComplete = true;
}

// The packets of a file's start that make whole frames: up to the last keyframe where there are
// two, else up to the last reference picture (the pictures shown before it may not have been read).
void KeepWholeStart(std::vector<PacketInfo>& packets, bool typed) {
  size_t cut = 0, keys = 0;
  for (size_t i = 0; i < packets.size(); ++i)
    if (packets[i].key && ++keys >= 2) cut = i;
  for (size_t i = 1; keys < 2 && i < packets.size(); ++i) {
    const PacketInfo& p = packets[i];
    const int64_t latest = packets[cut].pts;
    if (typed ? p.type && p.type != 'B' : p.pts != kNoTimestamp && (latest == kNoTimestamp || p.pts >= latest))
      cut = i;
  }
  if (cut > 0) packets.resize(cut);
}

// The presentation timestamps of the video packets at the end of a file.
struct TailScan {
  std::vector<int64_t> pts;
};

void ScanTail(const MediaInfo& info, const Deadline* deadline, int64_t size, TailScan& out) {
  InputFile input;
  AVFormatContext* fmt = nullptr;
  if (input.Open(info.path, deadline) < 0 || !FindStreams(fmt = input.get(), info, info.videoStream)) return;
  for (unsigned i = 0; i < fmt->nb_streams; ++i)
    if (int(i) != info.videoStream) fmt->streams[i]->discard = AVDISCARD_ALL;
  int rc = -1;
  if (info.byteSeek) {
    rc = av_seek_frame(fmt, -1, std::max<int64_t>(size - kTailBytes, 0), AVSEEK_FLAG_BYTE);
  } else if (fmt->duration != AV_NOPTS_VALUE) {
    const int64_t start = fmt->start_time != AV_NOPTS_VALUE ? fmt->start_time : 0;
    const int64_t at = start + std::max<int64_t>(fmt->duration - int64_t(kTailSeconds) * AV_TIME_BASE, 0);
    rc = avformat_seek_file(fmt, -1, INT64_MIN, at, at, 0);
  }
  if (rc < 0) return;
  PacketScan scan;
  ReadPackets(fmt, info.videoStream, info.typedCodec, scan, nullptr, {});
  for (const PacketInfo& p : scan.packets)
    if (p.pts != kNoTimestamp) out.pts.push_back(p.pts);
  std::sort(out.pts.begin(), out.pts.end());
}

// The frame count of a file whose start is indexed in `head`: where the start's timestamps and
// the end's run at one rate without a gap, the count they span (exact unless the middle has a
// break); else the start's frames scaled by the bytes.
int EstimateLength(const FrameIndex& head, const TailScan& tail, int64_t bytes, int64_t headBytes) {
  const int byBytes = int(std::min<int64_t>(INT32_MAX / 2, int64_t(head.FrameCount()) * bytes / headBytes));
  if (!head.Stamped() || tail.pts.size() < 2) return byBytes;
  int firstFrame = INT32_MAX, lastFrame = -1;
  int64_t firstPts = 0, lastPts = 0;
  for (int i = 0; i < head.FrameCount(); ++i) {
    const int64_t pts = head.Packet(i).pts;
    const int n = head.FrameOfPacket(i);
    if (pts == kNoTimestamp) continue;
    if (n < firstFrame) firstFrame = n, firstPts = pts;
    if (n > lastFrame) lastFrame = n, lastPts = pts;
  }
  if (lastFrame <= firstFrame) return byBytes;
  const double step = double(lastPts - firstPts) / (lastFrame - firstFrame);  // one frame
  if (step <= 0) return byBytes;
  for (int i = 0; i < head.FrameCount(); ++i) {
    const int64_t pts = head.Packet(i).pts;
    if (pts != kNoTimestamp && std::abs(pts - firstPts - (head.FrameOfPacket(i) - firstFrame) * step) > step / 4)
      return byBytes;
  }
  // The end at the same rate: its pictures a whole number of frames apart (where the read began
  // inside a group, the pictures before it are missing).
  for (size_t i = 1; i < tail.pts.size(); ++i) {
    const double frames = double(tail.pts[i] - tail.pts[i - 1]) / step;
    if (frames < 0.75 || std::abs(frames - std::round(frames)) > 0.25) return byBytes;
  }
  const double span = double(tail.pts.back() - firstPts) / step;
  if (span < lastFrame - firstFrame || span > INT32_MAX / 2) return byBytes;
  return firstFrame + int(std::llround(span)) + 1;
}

// The frame count a stream that declares a constant rate gives over the file's duration, 0 when
// it declares none. Where timestamps are rounded (Matroska's whole milliseconds), a frame's
// length read from a few frames at the start is off by a fraction, which a long file multiplies
// into frames; the declared rate is exact.
int DeclaredLength(const AVFormatContext* fmt, const MediaInfo& info) {
  const AVStream* st = fmt->streams[info.videoStream];
  const AVRational rate = st->avg_frame_rate;
  if (info.byteSeek || fmt->duration == AV_NOPTS_VALUE || fmt->duration <= 0 || rate.num <= 0 || rate.den <= 0 ||
      av_cmp_q(rate, st->r_frame_rate) != 0)
    return 0;
  const double frames = double(fmt->duration) / AV_TIME_BASE * av_q2d(rate);
  return frames > 0 && frames < INT32_MAX / 2 ? int(std::llround(frames)) : 0;
}

// Without picture types to read, a decoding-order index says all there is to know.
bool FramesFromIndex(AVFormatContext* fmt, MediaInfo& info) {
  std::vector<PacketInfo> packets;
  if (!PacketsFromIndex(fmt->streams[info.videoStream], packets)) return false;
  // Intra-only codecs show their pictures in stored order: each packet is a frame of its own
  // (and a damaged one costs only itself). Others are counted on from their keyframes.
  const AVCodecDescriptor* desc = avcodec_descriptor_get(fmt->streams[info.videoStream]->codecpar->codec_id);
  const bool intraOnly = desc && (desc->props & AV_CODEC_PROP_INTRA_ONLY);
  info.index.Build(std::move(packets), intraOnly ? Numbering::kPictureOrder : Numbering::kCounted);
  info.frameCount = info.index.FrameCount();
  info.seconds = info.frameCount / info.Fps();
  return true;
}

bool ScanVideo(AVFormatContext* fmt, MediaInfo& info, const Deadline* deadline, QString& reason) {
  for (unsigned i = 0; i < fmt->nb_streams; ++i)
    if (int(i) != info.videoStream) fmt->streams[i]->discard = AVDISCARD_ALL;
  std::vector<PacketInfo> packets;
  const AVCodecID id = fmt->streams[info.videoStream]->codecpar->codec_id;
  const bool decodeOrder =
      NameIn(fmt->iformat->name, kDecodeOrderFormats, std::size(kDecodeOrderFormats));
  int sampleCount = 0;  // the frames of a sample index
  // Containers whose index lists every sample: no need to read the file through.
  if (NameIn(fmt->iformat->name, kSampleIndexFormats, std::size(kSampleIndexFormats))) {
    if (PacketsFromSampleIndex(fmt, info.videoStream, packets)) {
      info.index.Build(std::move(packets), Numbering::kTimestampSet);
      info.frameCount = info.index.FrameCount();
      info.seconds = info.frameCount / info.Fps();
      return true;
    }
    packets.clear();
    // A variable rate: the packets are read for their timestamps, but the index's count holds.
    AVStream* st = fmt->streams[info.videoStream];
    for (int i = 0; i < avformat_index_get_entries_count(st); ++i) {
      const AVIndexEntry* e = avformat_index_get_entry(st, i);
      sampleCount += e->size > 0 && !(e->flags & AVINDEX_DISCARD_FRAME);
    }
    // Back to the first packet (of any stream: the read above may have gone past the others).
    avformat_seek_file(fmt, -1, INT64_MIN, INT64_MIN, INT64_MIN, 0);
  }
  if (decodeOrder && !TypedCodec(id) && FramesFromIndex(fmt, info)) return true;
  CachedIndex cached;
  if (LoadIndex(info.path, cached)) {
    ++IndexCounts().fromCache;
    return UseIndex(info, std::move(cached.packets), cached.numbering), true;
  }
  const int64_t size = avio_size(fmt->pb);
  const bool whole = size <= kWholeScanBytes;
  // A big file: its end is read by another reader while the start is read here.
  TailScan tail;
  std::thread tailReader;
  if (!whole) StartThread(tailReader, [&] { ScanTail(info, deadline, size, tail); });
  const int64_t from = std::max<int64_t>(avio_tell(fmt->pb), 0);
  PacketScan scan = whole ? ScanPackets(fmt, info, deadline)
                          : [&] {
                              PacketScan head;
                              ReadPackets(fmt, info.videoStream, info.typedCodec, head, nullptr, {}, from + kHeadBytes);
                              return head;
                            }();
  if (tailReader.joinable()) tailReader.join();
  if (scan.rc < 0 && scan.rc != AVERROR_EOF && scan.packets.empty())
    return reason = "The movie cannot be read: " + AvErrorText(scan.rc), false;
  if (scan.packets.empty()) return reason = "The movie holds no pictures.", false;
  const Numbering numbering = NumberingOf(info, scan);
  if (whole || !scan.met) {  // read to the end
    ++IndexCounts().wholeScans;
    SaveIndex(info.path, scan.packets, numbering);
    return UseIndex(info, std::move(scan.packets), numbering), true;
  }
  // The start's complete groups for now; the length from the timestamps.
  ++IndexCounts().headScans;
  const int64_t headBytes = std::max<int64_t>(avio_tell(fmt->pb) - from, 1);
  KeepWholeStart(scan.packets, info.typedCodec != 0);
  UseIndex(info, std::move(scan.packets), numbering);
  info.frameCount = sampleCount > 0 ? sampleCount
                                    : std::max(info.index.FrameCount(), EstimateLength(info.index, tail, size - from, headBytes));
  // The declared rate's count where it agrees with the timestamps' to within a fiftieth (a sound
  // track longer than the pictures makes the file's duration the sound's).
  if (const int declared = DeclaredLength(fmt, info);
      sampleCount == 0 && declared > info.index.FrameCount() && std::abs(declared - info.frameCount) * 50 <= info.frameCount)
    info.frameCount = declared;
  info.seconds = info.frameCount / info.Fps();
  info.indexComplete = false;
  return true;
}

void ReadSoundLength(AVFormatContext* fmt, MediaInfo& info) {
  info.fpsNum = 1000;  // sound-only: positions count milliseconds
  info.fpsDen = 1;
  double seconds = fmt->duration != AV_NOPTS_VALUE ? fmt->duration / double(AV_TIME_BASE) : 0;
  const AVStream* st = fmt->streams[info.audioStream];
  if (seconds <= 0 && st->duration != AV_NOPTS_VALUE) seconds = st->duration * av_q2d(st->time_base);
  info.seconds = seconds;
  info.frameCount = int(seconds * 1000 + 0.5);
}

}  // namespace

bool FindStreams(AVFormatContext* fmt, const MediaInfo& info, int stream) {
  constexpr int kPacketsToFindStreams = 5000;  // a stream not seen by then is not there
  if (!info.needsStreamInfo) return int(fmt->nb_streams) > stream;
  AVPacket* pkt = av_packet_alloc();
  for (int i = 0; pkt && i < kPacketsToFindStreams && int(fmt->nb_streams) <= stream; ++i) {
    if (av_read_frame(fmt, pkt) < 0) break;
    av_packet_unref(pkt);
  }
  av_packet_free(&pkt);
  av_seek_frame(fmt, -1, 0, AVSEEK_FLAG_BYTE);
  return int(fmt->nb_streams) > stream;
}

QString MediaInfo::FileName() const { return QFileInfo(path).fileName(); }

uint32_t OpenMedia(const QString& path, MediaInfo& info, QString& reason, MediaReader& reader) {
  info = MediaInfo{};
  info.path = path;
  if (const uint32_t rc = CheckFile(path, reason)) return rc;
  int rc = reader.input.Open(path, &reader.deadline);
  if (rc < 0) {
    reason = "The file is not a movie or sound that can be played: " + AvErrorText(rc);
    return rc == AVERROR(EACCES) ? mci::kCannotReadFile : mci::kUnsupportedFormat;
  }
  AVFormatContext* fmt = reader.input.get();
  info.needsStreamInfo = NeedsStreamInfo(fmt);
  if (info.needsStreamInfo && avformat_find_stream_info(fmt, nullptr) < 0 && fmt->nb_streams == 0)
    return reason = "The file holds no streams that can be played.", mci::kUnsupportedFormat;
  info.container = QString::fromUtf8(fmt->iformat->long_name ? fmt->iformat->long_name
                                                            : fmt->iformat->name);
  info.videoStream = av_find_best_stream(fmt, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
  info.audioStream = av_find_best_stream(fmt, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
  if (info.videoStream >= 0 &&
      fmt->streams[info.videoStream]->disposition & AV_DISPOSITION_ATTACHED_PIC)
    info.videoStream = -1;  // cover art is not a movie
  if (info.videoStream < 0) info.videoStream = -1;
  if (info.audioStream < 0) info.audioStream = -1;
  if (!info.HasVideo() && !info.HasAudio())
    return reason = "The file holds no pictures or sound.", mci::kUnsupportedFormat;
  if (info.HasAudio()) ReadAudioInfo(fmt, info);
  if (info.HasAudio() && !info.audioParameters) return reason = "Out of memory.", mci::kDeviceFailed;
  if (!info.HasVideo()) {
    ReadSoundLength(fmt, info);
    if (info.frameCount <= 0) return reason = "The sound has no length.", mci::kUnsupportedFormat;
    return mci::kOk;
  }
  ReadVideoInfo(fmt, info);
  info.startTimecode = ReadStartTimecode(fmt, info.videoStream);
  if (!info.videoParameters) return reason = "Out of memory.", mci::kDeviceFailed;
  if (info.width <= 0 || info.height <= 0)
    return reason = "The movie's picture size is unknown.", mci::kUnsupportedFormat;
  if (info.width > kMaxPictureSide || info.height > kMaxPictureSide ||
      int64_t(info.width) * info.height > kMaxPicturePixels)
    return reason = QStringLiteral("The movie's pictures (%1 x %2 pixels) are larger than the player opens (%3 x %3).")
                        .arg(info.width).arg(info.height).arg(8192),
           mci::kUnsupportedFormat;
  if (!(info.Fps() >= kMinFrameRate && info.Fps() <= kMaxFrameRate))
    return reason = QStringLiteral("The file is damaged: its frame rate (%1/%2 frames a second) cannot be right.")
                        .arg(info.fpsNum).arg(info.fpsDen),
           mci::kUnsupportedFormat;
  return mci::kOk;
}

uint32_t ScanMedia(MediaReader& reader, MediaInfo& info, QString& reason) {
  if (!info.HasVideo()) return mci::kOk;
  if (!ScanVideo(reader.input.get(), info, &reader.deadline, reason))
    return reader.deadline.Passed() ? mci::kTimedOut : mci::kUnsupportedFormat;
  if (reader.deadline.Passed()) return reason = "Opening the movie took too long.", mci::kTimedOut;
  return mci::kOk;
}

bool IndexFromContainer(MediaReader& reader, MediaInfo& info) {
  AVFormatContext* fmt = reader.input.get();
  if (!info.HasVideo() || !fmt ||
      !NameIn(fmt->iformat->name, kDecodeOrderFormats, std::size(kDecodeOrderFormats)) ||
      TypedCodec(fmt->streams[info.videoStream]->codecpar->codec_id))
    return false;
  return FramesFromIndex(fmt, info);
}

IndexCounters& IndexCounts() {
  static IndexCounters counts;
  return counts;
}

uint32_t CompleteIndex(const MediaInfo& info, FrameIndex& index, const std::atomic<bool>& stop) {
  InputFile input;
  if (input.Open(info.path) < 0) return mci::kCannotReadFile;
  AVFormatContext* fmt = input.get();
  if (!FindStreams(fmt, info, info.videoStream)) return mci::kCannotReadFile;
  for (unsigned i = 0; i < fmt->nb_streams; ++i)
    if (int(i) != info.videoStream) fmt->streams[i]->discard = AVDISCARD_ALL;
  if (info.byteSeek) av_seek_frame(fmt, -1, 0, AVSEEK_FLAG_BYTE);
  else avformat_seek_file(fmt, -1, INT64_MIN, INT64_MIN, INT64_MIN, 0);
  PacketScan scan = ScanPackets(fmt, info, nullptr, &stop);
  if (stop || scan.packets.empty()) return mci::kCannotReadFile;
  const Numbering numbering = NumberingOf(info, scan);
  SaveIndex(info.path, scan.packets, numbering);
  index.Build(std::move(scan.packets), numbering);
  ++IndexCounts().completedLater;
  return mci::kOk;
}

uint32_t ProbeMedia(const QString& path, MediaInfo& info, QString& reason) {
  MediaReader reader;
  if (const uint32_t rc = OpenMedia(path, info, reason, reader)) return rc;
  return ScanMedia(reader, info, reason);
}

}  // namespace dev
