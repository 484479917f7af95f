#include "device/section_export.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/opt.h>
}

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <thread>
#include <utility>
#include <vector>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include "device/export_file.h"
#include "device/video_decoder.h"

namespace dev {
namespace {

// The containers the export writes, by the target's extension.
constexpr const char* kExtensions[] = {"mp4", "mkv", "mov", "avi", "ts", "mpg", "webm"};
// Muxers whose H.264 is stored with length-prefixed units (parameter sets in the header).
constexpr const char* kLengthPrefixedMuxers[] = {"mp4", "mov", "matroska", "webm", "avi", "ipod", "3gp"};

constexpr int kX264Crf = 10;   // re-encoded pictures stay visually equal to the source's
constexpr int kMpegQ = 2;      // fixed quantiser for MPEG-1/2 and MPEG-4 Part 2 (1 best .. 31)
constexpr int kMaxPicturesReadAhead = 4096;  // packets read after a seek while looking for one
// The head next to copied groups is encoded in pieces side by side: one a this many processors,
// at most kMaxHeadPieces, each at least kMinHeadPieceFrames long.
constexpr int kProcessorsPerHeadPiece = 4;
constexpr int kMaxHeadPieces = 4;
constexpr int kMinHeadPieceFrames = 24;
// What decoding a picture takes against encoding one again (libx264's fastest settings, 1080p).
constexpr double kDecodeShare = 0.5;
// The copied groups' bytes asked of the disk before they are read, at most, this much at a time.
constexpr int64_t kReadAheadBytes = 512ll << 20, kReadAheadStep = 8ll << 20;
// The threads the copy keeps busy: the one that reads and packs the packets, and the writer's.
constexpr int kCopyThreads = 2;


struct PacketDeleter {
  void operator()(AVPacket* p) const { av_packet_free(&p); }
};
using PacketPtr = std::unique_ptr<AVPacket, PacketDeleter>;
struct CodecDeleter {
  void operator()(AVCodecContext* c) const { avcodec_free_context(&c); }
};
using CodecPtr = std::unique_ptr<AVCodecContext, CodecDeleter>;

bool IsLengthPrefixedMuxer(const AVOutputFormat* f) {
  for (const char* name : kLengthPrefixedMuxers)
    if (std::strcmp(f->name, name) == 0) return true;
  return false;
}

// H.264 stored with length-prefixed units: the unit length's size in bytes, 0 for start codes.
int NalLengthSize(const AVCodecParameters* par) {
  if (par->codec_id != AV_CODEC_ID_H264 || par->extradata_size < 7 || par->extradata[0] != 1) return 0;
  return (par->extradata[4] & 3) + 1;
}

// The encoder the ends are encoded with: the one Debian's FFmpeg has for the codec.
const AVCodec* EncoderFor(AVCodecID id) {
  const char* name = id == AV_CODEC_ID_H264   ? "libx264"
                     : id == AV_CODEC_ID_HEVC ? "libx265"
                     : id == AV_CODEC_ID_VP9  ? "libvpx-vp9"
                     : id == AV_CODEC_ID_VP8  ? "libvpx"
                                              : nullptr;
  const AVCodec* c = name ? avcodec_find_encoder_by_name(name) : nullptr;
  return c ? c : avcodec_find_encoder(id);
}

// A codec whose keyframes carry everything a decoder needs (VP9: a keyframe sets the size,
// profile, bit depth, colours and refreshes every reference), so that copied groups and encoded
// ends follow each other as they are. The ends are encoded in the pixel format and colours of the
// source's pictures, from which VP9's profile and bit depth follow.
bool JoinsAtKeyframes(const AVCodecParameters* par) { return par->codec_id == AV_CODEC_ID_VP9; }

bool TakesPixelFormat(const AVCodec* codec, int format) {
  if (!codec->pix_fmts) return true;
  for (const AVPixelFormat* f = codec->pix_fmts; *f != AV_PIX_FMT_NONE; ++f)
    if (*f == format) return true;
  return false;
}

// The frame number of each index packet; -1 where the index does not tell it per packet.
std::vector<int> FramesOfPackets(const FrameIndex& index) {
  std::vector<int> frames(size_t(index.FrameCount()), -1);
  bool allKeys = true;
  for (int i = 0; i < index.FrameCount(); ++i) allKeys = allKeys && index.Packet(i).key;
  for (int i = 0; i < index.FrameCount(); ++i) {
    switch (index.Order()) {
      case Numbering::kTimestamps:
      case Numbering::kPictureOrder: frames[i] = index.FrameOfPacket(i); break;
      case Numbering::kTimestampSet:
        frames[i] = index.Packet(i).pts != kNoTimestamp ? index.FrameOfPts(index.Packet(i).pts) : -1;
        break;
      case Numbering::kCounted: frames[i] = allKeys ? i : -1; break;
    }
  }
  return frames;
}

// Length-prefixed units from start-code units (what an encoder without a global header gives).
std::vector<uint8_t> ToLengthPrefixed(const uint8_t* data, int size, int lengthSize) {
  std::vector<uint8_t> out;
  auto startAt = [&](int i) { return i + 2 < size && data[i] == 0 && data[i + 1] == 0 && data[i + 2] == 1; };
  int i = 0;
  while (i < size && !startAt(i)) ++i;
  while (i < size) {
    const int begin = i + 3;
    int end = begin;
    while (end < size && !startAt(end)) ++end;
    int unitEnd = end;
    if (end < size)
      while (unitEnd > begin && data[unitEnd - 1] == 0) --unitEnd;  // the next start code's zero
    const int length = unitEnd - begin;
    for (int b = lengthSize - 1; b >= 0; --b) out.push_back(uint8_t(length >> (8 * b)));
    out.insert(out.end(), data + begin, data + unitEnd);
    i = end;
  }
  return out;
}

// The parameter sets of a length-prefixed H.264 header, as units of the stream.
std::vector<uint8_t> ParameterSetUnits(const AVCodecParameters* par, int lengthSize) {
  std::vector<uint8_t> out;
  const uint8_t* p = par->extradata;
  const int size = par->extradata_size;
  int at = 5;
  for (int list = 0; list < 2 && at < size; ++list) {
    const int count = list == 0 ? (p[at] & 0x1f) : p[at];
    ++at;
    for (int k = 0; k < count && at + 2 <= size; ++k) {
      const int length = (p[at] << 8) | p[at + 1];
      at += 2;
      if (at + length > size) return {};
      for (int b = lengthSize - 1; b >= 0; --b) out.push_back(uint8_t(length >> (8 * b)));
      out.insert(out.end(), p + at, p + at + length);
      at += length;
    }
  }
  return out;
}

// Gives an encoded packet the source's form of units (length-prefixed when it stores them so).
bool ToStoredForm(AVPacket* p, int lengthSize) {
  if (lengthSize <= 0) return true;
  const std::vector<uint8_t> units = ToLengthPrefixed(p->data, p->size, lengthSize);
  AVPacket* copy = av_packet_alloc();
  if (!copy || av_new_packet(copy, int(units.size())) < 0) {
    av_packet_free(&copy);
    return false;
  }
  std::memcpy(copy->data, units.data(), units.size());
  av_packet_copy_props(copy, p);
  av_packet_unref(p);
  av_packet_move_ref(p, copy);
  av_packet_free(&copy);
  return true;
}

bool SamePacket(const AVPacket* p, const PacketInfo& key) {
  if (key.pos >= 0 && p->pos >= 0) return p->pos == key.pos;
  if (key.dts != kNoTimestamp && p->dts != AV_NOPTS_VALUE) return p->dts == key.dts;
  return key.pts != kNoTimestamp && p->pts == key.pts;
}

// Finds the first copied packet among those read after the seek to it. A packet that has a
// byte position of its own is known by it. One without (an MPEG program stream's picture that
// starts inside a PES packet, whose timestamps the demuxer guesses differently after a seek, and
// which the parser may split from its neighbours differently too) is the first keyframe after
// the nearest packet before it that has a position, where the byte seek lands.
class FirstCopiedPacket {
 public:
  FirstCopiedPacket() = default;
  FirstCopiedPacket(const FrameIndex& index, int packet, bool byteSeek) : key_(index.Packet(packet)) {
    if (!byteSeek || key_.pos >= 0 || !key_.key) return;
    for (int i = packet - 1; i >= 0; --i)
      if (index.Packet(i).pos >= 0) {
        anchorPos_ = index.Packet(i).pos;
        for (int k = i; k <= packet; ++k) keys_ += index.Packet(k).key ? 1 : 0;
        return;
      }
  }
  // Whether `p`, the next packet read, is the one.
  bool Found(const AVPacket* p) {
    if (anchorPos_ < 0) return SamePacket(p, key_);
    if (!counting_) counting_ = p->pos >= anchorPos_;
    return counting_ && (p->flags & AV_PKT_FLAG_KEY) && --keys_ == 0;
  }

 private:
  PacketInfo key_;
  int64_t anchorPos_ = -1;  // the byte position of the nearest packet before that has one
  int keys_ = 0;            // keyframes from that one to the first copied, both counted
  bool counting_ = false;   // that one was read
};

// A reader of one stream of the source.
struct StreamReader {
  InputFile input;
  int stream = -1;
  bool Open(const MediaInfo& info, int which) {
    stream = which;
    if (input.Open(info.path) < 0 || !FindStreams(input.get(), info, which)) return false;
    for (unsigned i = 0; i < input.get()->nb_streams; ++i)
      input.get()->streams[i]->discard = int(i) == which ? AVDISCARD_DEFAULT : AVDISCARD_ALL;
    return true;
  }
  // The next packet of the stream; false at the end or on a read failure (`failed`).
  bool Read(AVPacket* p, bool& failed) {
    for (;;) {
      av_packet_unref(p);
      const int rc = av_read_frame(input.get(), p);
      if (rc < 0) {
        failed = rc != AVERROR_EOF;
        return false;
      }
      if (p->stream_index == stream && p->size > 0) return true;
    }
  }
};

// A copied VP9 stream's pixel format and colours, where the source's container did not give
// them (Matroska), from its first picture: MP4 and MOV describe the stream by them (the profile,
// bit depth and chroma of their codec configuration box), and a file without them cannot be read.
void TakePictureFormat(AVCodecParameters* par, const MediaInfo& info) {
  if (par->codec_id != AV_CODEC_ID_VP9 || par->format >= 0) return;
  VideoDecoder decoder(info);
  QString reason;
  DecodedFrame first;
  if (!decoder.Open(reason) || !decoder.FirstFrame(first) || !first.picture) return;
  const AVFrame* f = first.picture->frame;
  par->format = f->format;
  if (par->color_range == AVCOL_RANGE_UNSPECIFIED) par->color_range = f->color_range;
  if (par->color_primaries == AVCOL_PRI_UNSPECIFIED) par->color_primaries = f->color_primaries;
  if (par->color_trc == AVCOL_TRC_UNSPECIFIED) par->color_trc = f->color_trc;
  if (par->color_space == AVCOL_SPC_UNSPECIFIED) par->color_space = f->colorspace;
  if (par->chroma_location == AVCHROMA_LOC_UNSPECIFIED) par->chroma_location = f->chroma_location;
}

// Where the copied sound begins, for the codecs whose decoder needs packets before the first
// sample it is to play. Opus: the packet that holds the section's first sample, with the
// pre-roll before it that the decoder needs to settle, and the samples before the section
// dropped by the stream's pre-skip. Vorbis: the first packet that starts within the section,
// after the one before it, which only primes the decoder (it plays nothing of its own).
struct SoundLead {
  bool used = false;      // the codec is one of these
  int64_t from = 0;       // the first packet copied starts here, the source's sound time
  int preSkip = -1;       // Opus: samples at 48 kHz dropped from the start (-1: none to set)
  bool priming = false;   // Vorbis: the first packet copied primes the decoder
  std::vector<PacketPtr> packets;  // read already: the first ones to copy, in stored order
  size_t next = 0;                 // the next of them to copy
  bool failed = false;             // reading them failed
};

constexpr double kSoundLeadSeconds = 0.2;  // read before the section for the lead's packets
constexpr int kOpusPreRoll = 3840;         // samples at 48 kHz an Opus decoder needs to settle
constexpr int kOpusRate = 48000;           // Opus counts its pre-skip and padding at this rate

bool IsOpusHeader(const AVCodecParameters* par) {
  return par->codec_id == AV_CODEC_ID_OPUS && par->extradata_size >= 19 && std::memcmp(par->extradata, "OpusHead", 8) == 0;
}

// Reads the sound around `from` (a time of the source's sound clock `time`) from a reader just
// opened and finds the lead; the reader goes on after the packets it keeps.
SoundLead FindSoundLead(StreamReader& sound, const AVCodecParameters* par, AVRational time, int64_t from) {
  SoundLead lead;
  const bool opus = IsOpusHeader(par);
  const bool vorbis = par->codec_id == AV_CODEC_ID_VORBIS;
  if (!opus && !vorbis) return lead;
  lead.used = true;
  lead.from = from;
  const AVRational opusTime{1, kOpusRate};
  // Never before the stream's first time: a seek there fails and passes over the first packets
  // (Matroska), so it is sought again at the first time, which the reader knows by then.
  const AVStream* st = sound.input.get()->streams[sound.stream];
  int64_t target = from - av_rescale_q(int64_t(kSoundLeadSeconds * 1000), AVRational{1, 1000}, time);
  if (st->start_time != AV_NOPTS_VALUE) target = std::max(target, st->start_time);
  if (av_seek_frame(sound.input.get(), sound.stream, target, AVSEEK_FLAG_BACKWARD) < 0 && st->start_time != AV_NOPTS_VALUE)
    av_seek_frame(sound.input.get(), sound.stream, st->start_time, AVSEEK_FLAG_BACKWARD);
  std::vector<PacketPtr> before;  // the packets that start before the section's first sample
  for (;;) {
    PacketPtr p(av_packet_alloc());
    if (!p) {
      lead.failed = true;
      return lead;
    }
    if (!sound.Read(p.get(), lead.failed)) break;
    if (p->pts == AV_NOPTS_VALUE) continue;
    if (opus ? p->pts > from : p->pts >= from) {
      lead.packets.push_back(std::move(p));
      break;
    }
    before.push_back(std::move(p));
  }
  // How many of the packets before are copied too.
  size_t keep = 0;
  if (opus && !before.empty()) {
    // The packet that holds the first sample, and the pre-roll before it.
    const int64_t settle = before.back()->pts - av_rescale_q(kOpusPreRoll, opusTime, time);
    while (keep < before.size() && before[before.size() - 1 - keep]->pts >= settle) ++keep;
  } else if (vorbis) {
    keep = std::min<size_t>(before.size(), 1);
    lead.priming = keep > 0;
  }
  std::vector<PacketPtr> packets;
  for (size_t k = before.size() - keep; k < before.size(); ++k) packets.push_back(std::move(before[k]));
  for (PacketPtr& p : lead.packets) packets.push_back(std::move(p));
  lead.packets = std::move(packets);
  if (!lead.packets.empty()) lead.from = std::min(from, lead.packets.front()->pts);
  if (opus) lead.preSkip = int(std::clamp<int64_t>(av_rescale_q(from - lead.from, time, opusTime), 0, 65535));
  return lead;
}

// Gives a copied Opus stream the pre-skip of its first packet, in its header and its parameters.
void SetOpusPreSkip(AVCodecParameters* par, int preSkip) {
  if (!IsOpusHeader(par) || preSkip < 0) return;
  par->extradata[10] = uint8_t(preSkip & 0xff);
  par->extradata[11] = uint8_t(preSkip >> 8);
  par->initial_padding = preSkip;
}

// What the muxer is given on top of the Opus packets' times. Matroska stores the pre-skip as the
// track's codec delay, and a reader takes it off the stored times. The Matroska muxer of FFmpeg
// 5 (libavformat up to 59.30) stores the times as given and, where the first is negative, moves
// every stream by that much, the pictures too; later ones add the delay themselves. So for the
// older ones the packets are given their times plus the delay, which makes the first, starting
// the pre-skip before the section, zero.
int64_t OpusStoredShift(const AVOutputFormat* format, int preSkip, AVRational time) {
  const bool matroska = std::strcmp(format->name, "matroska") == 0 || std::strcmp(format->name, "webm") == 0;
  if (preSkip <= 0 || !matroska || LIBAVFORMAT_VERSION_INT > AV_VERSION_INT(59, 30, 100)) return 0;
  return av_rescale_q(preSkip, AVRational{1, kOpusRate}, time);
}

// Marks the samples of an Opus packet that lie after the section (from `end`, the source's
// sound clock `time`) to be dropped by the decoder.
bool DropOpusSamplesAfter(AVPacket* p, AVRational time, int64_t end) {
  if (p->duration <= 0 || p->pts + p->duration <= end) return true;
  const int64_t drop = av_rescale_q(p->pts + p->duration - end, time, AVRational{1, kOpusRate});
  if (drop <= 0) return true;
  size_t size = 0;
  uint8_t* side = av_packet_get_side_data(p, AV_PKT_DATA_SKIP_SAMPLES, &size);
  if (!side || size < 10) {
    side = av_packet_new_side_data(p, AV_PKT_DATA_SKIP_SAMPLES, 10);
    if (!side) return false;
    std::memset(side, 0, 10);
  }
  const uint32_t n = uint32_t(std::min<int64_t>(drop, UINT32_MAX));
  for (int b = 0; b < 4; ++b) side[4 + b] = uint8_t(n >> (8 * b));
  return true;
}

}  // namespace

QStringList ExportExtensions() {
  QStringList list;
  for (const char* e : kExtensions) list << QString::fromLatin1(e);
  return list;
}

bool SectionExport::Prepare(const QString& source, int first, int last, const QString& target, QString& error) {
  const std::atomic<bool> never{false};
  return Prepare(source, first, last, target, error, never);
}

bool SectionExport::Prepare(const QString& source, int first, int last, const QString& target, QString& error,
                            const std::atomic<bool>& stop) {
  const QString cancelled = QCoreApplication::translate("SectionExport", "書き出しを取り消しました。");
  MediaInfo info;
  QString reason;
  if (ProbeMedia(source, info, reason) != 0) {
    error = QCoreApplication::translate("SectionExport", "%1 を開けません: %2").arg(source, reason);
    return false;
  }
  if (stop) return error = cancelled, false;
  if (!info.indexComplete) {
    FrameIndex whole;
    const uint32_t rc = CompleteIndex(info, whole, stop);
    if (stop) return error = cancelled, false;
    if (rc != 0) return error = QCoreApplication::translate("SectionExport", "%1 を読めません。").arg(source), false;
    info.index = std::move(whole);
    info.frameCount = info.index.FrameCount();
    info.indexComplete = true;
  }
  return Prepare(info, first, last, target, error);
}

bool SectionExport::Prepare(const MediaInfo& info, int first, int last, const QString& target, QString& error) {
  info_ = info;
  target_ = target;
  plan_ = ExportPlan{};
  plan_.first = first;
  plan_.last = last;
  if (!info.HasVideo() || !info.videoParameters)
    return error = QCoreApplication::translate("SectionExport", "%1 には映像がありません。").arg(info.path), false;
  const int count = info.index.FrameCount();
  if (first < 0 || last < first || last >= count)
    return error = QCoreApplication::translate("SectionExport", "区間 %1-%2 がありません (フレームは 0 から %3 まで)。").arg(first).arg(last).arg(count - 1), false;
  const AVOutputFormat* format = av_guess_format(nullptr, QFileInfo(target).fileName().toUtf8().constData(), nullptr);
  if (!format) return error = QCoreApplication::translate("SectionExport", "%1: この種類のファイルには書き出せません。").arg(target), false;
  const AVCodecParameters* par = info.videoParameters.get();
  if (avformat_query_codec(format, par->codec_id, FF_COMPLIANCE_NORMAL) == 0)
    return error = QCoreApplication::translate("SectionExport", "%1 には %2 の映像を入れられません。").arg(target, info.videoCodec), false;

  const FrameIndex& index = info.index;
  const std::vector<int> frames = FramesOfPackets(index);
  // The whole groups inside the section: g1 .. gEnd - 1.
  int g1 = 0;
  while (g1 < index.GroupCount() && index.GroupFirstFrame(g1) < first) ++g1;
  int gEnd = g1;
  auto groupEnd = [&](int g) { return g + 1 < index.GroupCount() ? index.GroupFirstFrame(g + 1) : count; };
  while (gEnd < index.GroupCount() && groupEnd(gEnd) <= last + 1) ++gEnd;
  bool joinable = true;
  if (gEnd > g1) {
    // The groups' packets, in stored order, must give exactly their frames and no other.
    const int from = index.GroupPacket(g1);
    const int to = gEnd < index.GroupCount() ? index.GroupPacket(gEnd) : count;
    const int lo = index.GroupFirstFrame(g1), hi = groupEnd(gEnd - 1);
    joinable = to - from == hi - lo;
    for (int i = from; i < to && joinable; ++i) joinable = frames[i] >= lo && frames[i] < hi;
    for (int g = g1 + 1; g <= gEnd && g < index.GroupCount() && joinable; ++g)
      joinable = index.GroupPacket(g) > index.GroupPacket(g - 1);
    if (joinable) {
      plan_.copyFirst = lo;
      plan_.copyLast = hi - 1;
    }
  }
  const bool ends = plan_.CopiedFrames() < plan_.Frames();
  const AVCodec* encoder = EncoderFor(par->codec_id);
  if (ends && (!encoder || (par->format >= 0 && !TakesPixelFormat(encoder, par->format))))
    return error = QCoreApplication::translate("SectionExport", "%1 の映像を符号化できないため、この区間は書き出せません。").arg(info.videoCodec), false;
  if (!joinable) {
    plan_.wholeReencode = true;
    plan_.reason = QCoreApplication::translate("SectionExport", "キーフレームのグループが前後のグループを参照しているため");
  }
  if (ends && !plan_.wholeReencode) {
    // The ends carry their own parameter sets in the stream, in the form the source stores them.
    const bool h264 = par->codec_id == AV_CODEC_ID_H264;
    const bool mpeg = par->codec_id == AV_CODEC_ID_MPEG2VIDEO || par->codec_id == AV_CODEC_ID_MPEG1VIDEO;
    if (!h264 && !mpeg && !JoinsAtKeyframes(par)) {
      plan_.wholeReencode = true;
      plan_.reason = QCoreApplication::translate("SectionExport", "%1 の映像はつなぎ合わせられないため").arg(info.videoCodec);
    } else if (h264 && (NalLengthSize(par) > 0) != IsLengthPrefixedMuxer(format)) {
      plan_.wholeReencode = true;
      plan_.reason = QCoreApplication::translate("SectionExport", "この形式のファイルでは元の映像の形を保てないため");
    }
  }
  if (plan_.wholeReencode) plan_.copyFirst = 0, plan_.copyLast = -1;
  return true;
}

namespace {

// Pictures of the source, decoded and encoded again: frames `from`..`to`, each packet's
// presentation time the frame's place in the section.
class PieceEncoder {
 public:
  PieceEncoder(VideoDecoder& decoder, const MediaInfo& info, int sectionFirst)
      : decoder_(decoder), info_(info), sectionFirst_(sectionFirst) {}

  // Starts decoding at `from` and the encoder with the first picture's format and colours.
  // `threads`: the encoder's threads, 0 as many as it takes.
  bool Open(int from, int to, bool globalHeader, int threads, QString& error) {
    from_ = from;
    to_ = to;
    next_ = from;
    decoder_.SkipUnreferencedBefore(from);  // the pictures before `from` are not encoded
    if (!decoder_.StartGroup(decoder_.Index().GroupOf(from)) || !NextPicture() || pending_.number > to)
      return error = QCoreApplication::translate("SectionExport", "%1 のフレーム %2 を読めません。").arg(info_.path).arg(from), false;
    const AVFrame* picture = pending_.picture->frame;
    const AVCodecParameters* par = info_.videoParameters.get();
    const AVCodec* codec = EncoderFor(par->codec_id);
    if (!codec || !TakesPixelFormat(codec, picture->format))
      return error = QCoreApplication::translate("SectionExport", "%1 の映像を符号化できません。").arg(info_.videoCodec), false;
    codec_.reset(avcodec_alloc_context3(codec));
    AVCodecContext* c = codec_.get();
    if (!c) return error = "Out of memory.", false;
    c->width = picture->width;
    c->height = picture->height;
    c->pix_fmt = AVPixelFormat(picture->format);
    c->time_base = AVRational{info_.fpsDen, info_.fpsNum};
    c->framerate = AVRational{info_.fpsNum, info_.fpsDen};
    c->sample_aspect_ratio = par->sample_aspect_ratio.num ? par->sample_aspect_ratio : picture->sample_aspect_ratio;
    c->color_range = picture->color_range;
    c->color_primaries = picture->color_primaries;
    c->color_trc = picture->color_trc;
    c->colorspace = picture->colorspace;
    c->chroma_sample_location = picture->chroma_location;
    c->field_order = par->field_order;
    c->max_b_frames = 0;  // pictures come out in the order they go in
    c->gop_size = std::max(1, to - from + 1);
    c->thread_count = threads;
    if (globalHeader) c->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    AVDictionary* options = nullptr;
    if (std::strcmp(codec->name, "libx264") == 0) {
      av_dict_set(&options, "preset", "ultrafast", 0);
      av_dict_set_int(&options, "crf", kX264Crf, 0);
      av_dict_set(&options, "x264-params", "scenecut=0:log=-1", 0);
    } else if (std::strcmp(codec->name, "libx265") == 0) {
      av_dict_set(&options, "preset", "veryfast", 0);
      av_dict_set(&options, "x265-params", "crf=10:log-level=error", 0);
    } else if (std::strcmp(codec->name, "libvpx-vp9") == 0 || std::strcmp(codec->name, "libvpx") == 0) {
      av_dict_set(&options, "crf", "4", 0);
      av_dict_set(&options, "deadline", "realtime", 0);
      av_dict_set(&options, "cpu-used", "8", 0);
      // Every picture shown as it is coded: no hidden reference pictures, no look-ahead.
      av_dict_set(&options, "auto-alt-ref", "0", 0);
      av_dict_set(&options, "lag-in-frames", "0", 0);
      c->bit_rate = 0;
    } else {
      c->flags |= AV_CODEC_FLAG_QSCALE;
      c->global_quality = FF_QP2LAMBDA * kMpegQ;
      c->qmin = 1;
    }
    const int rc = avcodec_open2(c, codec, &options);
    av_dict_free(&options);
    if (rc < 0) return error = QCoreApplication::translate("SectionExport", "符号化を始められません: %1").arg(AvErrorText(rc)), false;
    return true;
  }
  AVCodecContext* Codec() const { return codec_.get(); }

  // The next encoded packet; false at the end (`failed` on an error). `pictures` counts the
  // pictures sent to the encoder.
  bool Next(AVPacket* out, int& pictures, bool& failed, QString& error) {
    for (;;) {
      const int rc = avcodec_receive_packet(codec_.get(), out);
      if (rc == 0) return true;
      if (rc == AVERROR_EOF) return false;
      if (rc != AVERROR(EAGAIN)) return failed = true, error = AvErrorText(rc), false;
      DecodedFrame d;
      bool got = false;
      if (pending_.picture) {
        d = std::move(pending_);
        pending_ = {};
        got = true;
      } else if (!flushed_ && NextPicture()) {
        d = std::move(pending_);
        pending_ = {};
        got = d.number <= to_;
      }
      if (!got) {
        if (!flushed_ && next_ <= to_)
          return failed = true, error = QCoreApplication::translate("SectionExport", "%1 のフレーム %2 を読めません。").arg(info_.path).arg(next_), false;
        flushed_ = true;
        avcodec_send_frame(codec_.get(), nullptr);
        continue;
      }
      AVFrame* f = av_frame_clone(d.picture->frame);
      if (!f) return failed = true, error = "Out of memory.", false;
      f->pts = d.number - sectionFirst_;
      f->pict_type = AV_PICTURE_TYPE_NONE;
      f->quality = codec_->global_quality;
      const int sent = avcodec_send_frame(codec_.get(), f);
      av_frame_free(&f);
      if (sent < 0) return failed = true, error = AvErrorText(sent), false;
      next_ = d.number + 1;
      ++pictures;
      if (d.number == to_) {
        flushed_ = true;
        avcodec_send_frame(codec_.get(), nullptr);
      }
    }
  }

 private:
  // The next picture at or after `from_` into pending_.
  bool NextPicture() {
    while (decoder_.Next(pending_))
      if (pending_.number >= from_) return true;
    pending_ = {};
    return false;
  }

  VideoDecoder& decoder_;
  DecodedFrame pending_;
  const MediaInfo& info_;
  int sectionFirst_;
  int from_ = 0, to_ = -1, next_ = 0;
  bool flushed_ = false;
  CodecPtr codec_;
};

// The temporary file beside the target, removed unless kept.
struct TemporaryName {
  QByteArray path;
  bool keep = false;
  ~TemporaryName() {
    if (!keep && !path.isEmpty()) ::unlink(path.constData());
  }
  bool Make(const QString& target) {
    const QFileInfo t(target);
    for (int n = 0; n < 100; ++n) {
      const QString name = QStringLiteral(".%1.%2-%3.part").arg(t.fileName()).arg(::getpid()).arg(n);
      const QByteArray candidate = QFile::encodeName(t.dir().filePath(name));
      const int fd = ::open(candidate.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
      if (fd >= 0) {
        ::close(fd);
        path = candidate;
        return true;
      }
      if (errno != EEXIST) return false;
    }
    return false;
  }
};

// The head's frames `from`..`to` cut into pieces encoded side by side, each a closed group that
// starts with a keyframe of its own: one piece a kProcessorsPerHeadPiece processors (the decoders
// and encoders are threaded themselves), none shorter than kMinHeadPieceFrames; `wanted` pieces
// when it is above 0. One piece where processors are few. Every piece decodes the source from
// the keyframe `lead` frames before `from`, so the later pieces are made shorter, for all of them
// to end at about the same time.
std::vector<std::pair<int, int>> HeadPieces(int from, int to, int lead, int wanted) {
  const int frames = to - from + 1;
  const int count = wanted > 0 ? std::clamp(wanted, 1, frames)
                               : std::clamp(std::min(UsableProcessors() / kProcessorsPerHeadPiece, frames / kMinHeadPieceFrames), 1, kMaxHeadPieces);
  // A piece's work: its pictures decoded from the keyframe on, and its own encoded.
  auto work = [&](int first, int last) { return kDecodeShare * (last - from + lead + 1) + (last - first + 1); };
  auto cut = [&](double most) {
    std::vector<std::pair<int, int>> pieces;
    for (int first = from; first <= to;) {
      int last = first;
      while (last < to && work(first, last + 1) <= most) ++last;
      pieces.emplace_back(first, last);
      first = last + 1;
    }
    return pieces;
  };
  double low = 0, high = work(from, to);
  for (int k = 0; k < 40; ++k) {
    const double mid = (low + high) / 2;
    (int(cut(mid).size()) <= count ? high : low) = mid;
  }
  return cut(high);
}

}  // namespace

bool SectionExport::Run(ExportProgress& progress, QString& error) {
  const MediaInfo& info = info_;
  const FrameIndex& index = info.index;
  const AVCodecParameters* vpar = info.videoParameters.get();
  const ExportPlan& plan = plan_;
  const std::vector<int> frames = FramesOfPackets(index);
  progress.total = plan.Frames();
  progress.done = 0;
  auto fail = [&](const QString& why) {
    error = QCoreApplication::translate("SectionExport", "%1 を書き出せません: %2").arg(target_, why);
    return false;
  };

  TemporaryName temp;
  if (!temp.Make(target_)) return fail(QString::fromLocal8Bit(std::strerror(errno)));
  ExportFile file;  // outlives the muxer that writes through it

  AVFormatContext* out = nullptr;
  if (avformat_alloc_output_context2(&out, nullptr, nullptr, QFileInfo(target_).fileName().toUtf8().constData()) < 0 || !out)
    return fail(QCoreApplication::translate("SectionExport", "この種類のファイルには書き出せません。"));
  struct OutCloser {
    AVFormatContext*& f;
    ~OutCloser() {
      if (f && f->pb && !(f->flags & AVFMT_FLAG_CUSTOM_IO)) avio_closep(&f->pb);
      avformat_free_context(f);
    }
  } closer{out};

  // The head and the tail, encoded again; a whole re-encode is one piece with its own header.
  VideoDecoder decoder(info);
  const bool copyAll = plan.CopiedFrames() == plan.Frames();
  QString why;
  if (!copyAll) {
    if (!decoder.Open(why)) return fail(why);
    decoder.UseThreads();
  }
  const int headLast = plan.CopiedFrames() ? plan.copyFirst - 1 : plan.last;
  const int tailFirst = plan.CopiedFrames() ? plan.copyLast + 1 : plan.last + 1;
  const bool globalHeader = plan.wholeReencode && (out->oformat->flags & AVFMT_GLOBALHEADER);
  PieceEncoder head(decoder, info, plan.first), tail(decoder, info, plan.first);
  // Next to copied groups the head is encoded on threads of its own (below).
  const bool headOnThisThread = plan.wholeReencode || plan.CopiedFrames() == 0;
  if (plan.first <= headLast && headOnThisThread && !head.Open(plan.first, headLast, globalHeader, 0, why)) return fail(why);

  AVStream* vs = avformat_new_stream(out, nullptr);
  if (!vs) return fail("Out of memory.");
  if (plan.wholeReencode) avcodec_parameters_from_context(vs->codecpar, head.Codec());
  else avcodec_parameters_copy(vs->codecpar, vpar);
  if (!plan.wholeReencode) TakePictureFormat(vs->codecpar, info);
  vs->codecpar->codec_tag = 0;
  vs->time_base = AVRational{info.fpsDen, info.fpsNum};
  vs->avg_frame_rate = AVRational{info.fpsNum, info.fpsDen};
  vs->sample_aspect_ratio = vpar->sample_aspect_ratio;

  // The sound: every sound frame that starts within the section's time.
  AVStream* as = nullptr;
  StreamReader sound;
  int64_t soundFrom = 0, soundTo = 0;
  SoundLead soundLead;
  int64_t soundShift = 0;      // added to the sound's times as the muxer takes them
  AVRational soundTime{1, 1};  // the source's sound time base
  if (info.HasAudio() && info.audioParameters) {
    if (avformat_query_codec(out->oformat, info.audioParameters->codec_id, FF_COMPLIANCE_NORMAL) == 0)
      return fail(QCoreApplication::translate("SectionExport", "この種類のファイルには %1 の音声を入れられません。").arg(info.audioCodec));
    if (!sound.Open(info, info.audioStream)) return fail(QCoreApplication::translate("SectionExport", "%1 の音声を読めません。").arg(info.path));
    as = avformat_new_stream(out, nullptr);
    if (!as) return fail("Out of memory.");
    avcodec_parameters_copy(as->codecpar, info.audioParameters.get());
    as->codecpar->codec_tag = 0;
    // Containers that do not store it (Matroska) leave AAC's fixed frame size unknown.
    if (as->codecpar->frame_size == 0 && as->codecpar->codec_id == AV_CODEC_ID_AAC) as->codecpar->frame_size = 1024;
    const AVRational atb = sound.input.get()->streams[info.audioStream]->time_base;
    as->time_base = atb;
    soundTime = atb;
    // The times of frames first and last + 1 on the source's clock.
    const AVRational vtb{info.timeBaseNum, info.timeBaseDen};
    std::vector<int64_t> framePts(size_t(index.FrameCount()) + 1, kNoTimestamp);
    for (int i = 0; i < index.FrameCount(); ++i)
      if (frames[i] >= 0 && index.Packet(i).pts != kNoTimestamp) framePts[frames[i]] = index.Packet(i).pts;
    const AVRational frameTime{info.fpsDen, info.fpsNum};
    // A frame without a timestamp of its own is timed from the nearest one that has one.
    auto timeOf = [&](int f, int extra) {
      const int n = index.FrameCount();
      for (int d = 0; d < n; ++d)
        for (int k : {f - d, f + d})
          if (k >= 0 && k < n && framePts[size_t(k)] != kNoTimestamp)
            return av_rescale_q(framePts[size_t(k)], vtb, atb) + av_rescale_q(f - k + extra, frameTime, atb);
      return av_rescale_q(f + extra, frameTime, atb);
    };
    soundFrom = timeOf(plan.first, 0);
    soundTo = timeOf(plan.last, 1);
    soundLead = FindSoundLead(sound, info.audioParameters.get(), atb, soundFrom);
    if (soundLead.used) SetOpusPreSkip(as->codecpar, soundLead.preSkip);
    soundShift = OpusStoredShift(out->oformat, soundLead.preSkip, atb);
    if (soundLead.failed) return fail(QCoreApplication::translate("SectionExport", "%1 の音声を読めません。").arg(info.path));
    if (!soundLead.used) av_seek_frame(sound.input.get(), info.audioStream, soundFrom, AVSEEK_FLAG_BACKWARD);
  }

  if (!(out->oformat->flags & AVFMT_NOFILE)) {
    if (const int rc = file.Open(temp.path); rc < 0) return fail(AvErrorText(rc));
    out->pb = file.Context();
    out->flags |= AVFMT_FLAG_CUSTOM_IO;
    // Written out a buffer at a time, not a packet at a time: the file is only read once renamed.
    out->flush_packets = 0;
  }
  if (const int rc = avformat_write_header(out, nullptr); rc < 0) return fail(AvErrorText(rc));

  // The copied groups, read as stored.
  StreamReader middle;
  FirstCopiedPacket firstCopied;
  int middleFrom = 0, middleCount = 0, reorder = 0;
  std::vector<uint8_t> parameterSets;
  const int lengthSize = NalLengthSize(vpar);
  if (plan.CopiedFrames()) {
    middleFrom = index.GroupPacket(index.GroupOf(plan.copyFirst));
    middleCount = plan.CopiedFrames();
    for (int k = 0; k < middleCount; ++k) reorder = std::max(reorder, k - (frames[middleFrom + k] - plan.copyFirst));
    if (!middle.Open(info, info.videoStream)) return fail(QCoreApplication::translate("SectionExport", "%1 を読めません。").arg(info.path));
    const PacketInfo& key = index.Packet(middleFrom);
    const int64_t ts = key.dts != kNoTimestamp ? key.dts : key.pts;
    if (info.byteSeek && index.SeekPosition(middleFrom) >= 0)
      av_seek_frame(middle.input.get(), info.videoStream, index.SeekPosition(middleFrom), AVSEEK_FLAG_BYTE);
    else if (ts != kNoTimestamp)
      av_seek_frame(middle.input.get(), info.videoStream, ts, AVSEEK_FLAG_BACKWARD);
    if (!copyAll && lengthSize > 0) parameterSets = ParameterSetUnits(vpar, lengthSize);
    firstCopied = FirstCopiedPacket(index, middleFrom, info.byteSeek);
  }
  // The copied groups' first bytes are asked of the disk at once, to be read while the head is
  // encoded; from there on the system's own read-ahead keeps up with the copy.
  struct ReadAhead {
    std::thread thread;
    std::atomic<bool> stop{false};
    ~ReadAhead() {
      stop = true;
      if (thread.joinable()) thread.join();
    }
  } readAhead;
  if (plan.CopiedFrames() && index.SeekPosition(middleFrom) >= 0) {
    const int64_t from = index.SeekPosition(middleFrom);
    const int after = middleFrom + middleCount;
    const int64_t to = after < index.FrameCount() && index.SeekPosition(after) > from ? index.SeekPosition(after) : INT64_MAX;
    StartThread(readAhead.thread, [&stop = readAhead.stop, path = QFile::encodeName(info.path), from, to] {
      const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
      if (fd < 0) return;
      const int64_t end = std::min(to, from + kReadAheadBytes);
      for (int64_t at = from; at < end && !stop; at += kReadAheadStep)
        ::posix_fadvise(fd, at, std::min(kReadAheadStep, end - at), POSIX_FADV_WILLNEED);
      ::close(fd);
    });
  }

  // Video packets in stored order: head, copied groups, tail. Each gets its place in the
  // section as presentation time and its place in stored order, less the copied groups'
  // reordering, as decoding time.
  PacketPtr vp(av_packet_alloc()), ap(av_packet_alloc());
  if (!vp || !ap) return fail("Out of memory.");
  // The ends next to copied groups are encoded on threads of their own, each with its own reader
  // and decoder, while the groups are copied: the tail at once, waiting in memory (one group at
  // most) until its turn, and the head, cut where there are processors to spare into pieces that
  // each start a closed group of their own, so that it holds up the copy for less time.
  struct PieceAhead {
    bool started = false;
    std::thread thread;
    std::vector<PacketPtr> packets;
    size_t next = 0;
    bool ok = true;
    QString why;
    std::atomic<int> pictures{0};
    std::atomic<bool> stop{false};
    ~PieceAhead() {
      stop = true;
      if (thread.joinable()) thread.join();
    }
  };
  // `processors`: those its decoder and encoder may take, the others' share beside it.
  auto encodeAhead = [&](PieceAhead& ahead, int from, int to, int processors) {
    ahead.started = StartThread(ahead.thread, [&ahead, &info, &plan, &progress, lengthSize, from, to, processors] {
      VideoDecoder own(info);
      QString reason;
      if (!own.Open(reason)) return void(ahead.ok = false), void(ahead.why = reason);
      own.UseThreads(processors);
      PieceEncoder piece(own, info, plan.first);
      if (!piece.Open(from, to, false, processors, reason)) return void(ahead.ok = false), void(ahead.why = reason);
      int count = 0;
      bool broke = false;
      for (;;) {
        if (ahead.stop || progress.cancel) return void(ahead.ok = false);
        PacketPtr packet(av_packet_alloc());
        if (!packet) return void(ahead.ok = false), void(ahead.why = "Out of memory.");
        if (!piece.Next(packet.get(), count, broke, reason)) break;
        ahead.pictures = count;
        av_packet_rescale_ts(packet.get(), piece.Codec()->time_base, AVRational{info.fpsDen, info.fpsNum});
        if (!ToStoredForm(packet.get(), lengthSize)) return void(ahead.ok = false), void(ahead.why = "Out of memory.");
        ahead.packets.push_back(std::move(packet));
      }
      if (broke) ahead.ok = false, ahead.why = reason;
    });
    return ahead.started;
  };
  PieceAhead tailAhead;
  // The tail starts once the head is written, so that it runs beside the copy rather than taking
  // processors from the head, which holds the copy up.
  bool tailAsked = false;
  auto startTail = [&] {
    if (tailAsked) return;
    tailAsked = true;
    if (!plan.wholeReencode && plan.CopiedFrames() > 0 && tailFirst <= plan.last)
      encodeAhead(tailAhead, tailFirst, plan.last, std::max(1, UsableProcessors() - kCopyThreads));
  };
  std::vector<std::unique_ptr<PieceAhead>> headAhead;
  size_t headPiece = 0;  // the head piece whose packets go next
  if (!headOnThisThread && plan.first <= headLast) {
    const std::vector<std::pair<int, int>> pieces = HeadPieces(plan.first, headLast, plan.first - index.GroupFirstFrame(index.GroupOf(plan.first)), headPieces_);
    for (size_t k = 0; k < pieces.size() && pieces.size() > 1; ++k) {
      headAhead.push_back(std::make_unique<PieceAhead>());
      if (!encodeAhead(*headAhead.back(), pieces[k].first, pieces[k].second, std::max(1, UsableProcessors() / int(pieces.size())))) {
        headAhead.clear();
        break;
      }
    }
    // One piece, or no thread to spare: the head on this thread, as it is copied.
    if (headAhead.empty() && !head.Open(plan.first, headLast, false, UsableProcessors(), why)) return fail(why);
  }
  auto piecesDone = [&] {
    int n = tailAhead.pictures;
    for (const auto& a : headAhead) n += a->pictures;
    return n;
  };
  enum Stage { kHead, kMiddle, kTail, kDone } stage = plan.first <= headLast ? kHead : plan.CopiedFrames() ? kMiddle : kTail;
  if (stage != kHead) startTail();
  int written = 0, middleRead = 0, pictures = 0;
  bool readFailed = false, failed = false;
  auto nextVideo = [&]() -> bool {
    for (;;) {
      if (stage == kHead || stage == kTail) {
        if (stage == kTail) startTail();
        if (stage == kTail && tailAhead.thread.joinable()) tailAhead.thread.join();
        if (stage == kTail && tailAhead.started) {
          if (!tailAhead.ok) return failed = true, why = tailAhead.why, false;
          if (tailAhead.next == tailAhead.packets.size()) return stage = kDone, false;
          av_packet_unref(vp.get());
          av_packet_move_ref(vp.get(), tailAhead.packets[tailAhead.next++].get());
          vp->dts = written - reorder;
          return true;
        }
        if (stage == kHead && !headAhead.empty()) {
          PieceAhead& ahead = *headAhead[headPiece];
          if (ahead.thread.joinable()) ahead.thread.join();
          if (!ahead.ok) return failed = true, why = ahead.why, false;
          if (ahead.next < ahead.packets.size()) {
            av_packet_unref(vp.get());
            av_packet_move_ref(vp.get(), ahead.packets[ahead.next].get());
            ahead.packets[ahead.next++].reset();  // written: its memory goes at once
            vp->dts = written - reorder;
            return true;
          }
          if (++headPiece < headAhead.size()) continue;
          stage = plan.CopiedFrames() ? kMiddle : kTail;
          startTail();
          continue;
        }
        PieceEncoder& piece = stage == kHead ? head : tail;
        if (stage == kTail && !piece.Codec()) {
          if (tailFirst > plan.last) return stage = kDone, false;
          if (!tail.Open(tailFirst, plan.last, globalHeader, 0, why)) return failed = true, false;
        }
        if (piece.Next(vp.get(), pictures, failed, why)) {
          av_packet_rescale_ts(vp.get(), piece.Codec()->time_base, AVRational{info.fpsDen, info.fpsNum});
          if (!plan.wholeReencode && !ToStoredForm(vp.get(), lengthSize)) return failed = true, why = "Out of memory.", false;
          vp->dts = written - reorder;
          return true;
        }
        if (failed) return false;
        stage = stage == kHead ? (plan.CopiedFrames() ? kMiddle : kTail) : kDone;
        startTail();
        continue;
      }
      if (stage == kMiddle) {
        if (middleRead == middleCount) {
          stage = kTail;
          continue;
        }
        bool failedRead = false;
        for (int tries = 0;; ++tries) {
          if (!middle.Read(vp.get(), failedRead) || tries > kMaxPicturesReadAhead) {
            why = QCoreApplication::translate("SectionExport", "%1 を最後まで読めません。").arg(info.path);
            return failed = true, false;
          }
          if (middleRead > 0 || firstCopied.Found(vp.get())) break;
        }
        const int number = frames[middleFrom + middleRead];
        ++middleRead;
        if (middleRead == 1 && !parameterSets.empty()) {
          PacketPtr copy(av_packet_alloc());
          if (!copy || av_new_packet(copy.get(), int(parameterSets.size()) + vp->size) < 0)
            return failed = true, why = "Out of memory.", false;
          std::memcpy(copy->data, parameterSets.data(), parameterSets.size());
          std::memcpy(copy->data + parameterSets.size(), vp->data, size_t(vp->size));
          av_packet_copy_props(copy.get(), vp.get());
          av_packet_unref(vp.get());
          av_packet_move_ref(vp.get(), copy.get());
        }
        vp->pts = number - plan.first;
        vp->dts = written - reorder;
        vp->duration = 1;
        vp->pos = -1;
        ++pictures;
        return true;
      }
      return false;
    }
  };
  // PCM is cut to the sample; other sound a whole frame at a time, the frames that start within
  // the section.
  const AVCodecParameters* apar = info.HasAudio() ? info.audioParameters.get() : nullptr;
  const int sampleBytes = apar && apar->ch_layout.nb_channels > 0 && av_get_exact_bits_per_sample(apar->codec_id) > 0 &&
                                  avcodec_descriptor_get(apar->codec_id) &&
                                  QByteArray(avcodec_descriptor_get(apar->codec_id)->name).startsWith("pcm_")
                              ? av_get_exact_bits_per_sample(apar->codec_id) / 8 * apar->ch_layout.nb_channels
                              : 0;
  auto nextSound = [&]() -> bool {
    for (;;) {
      if (soundLead.next < soundLead.packets.size()) {
        av_packet_unref(ap.get());
        av_packet_move_ref(ap.get(), soundLead.packets[soundLead.next++].get());
      } else if (!sound.Read(ap.get(), readFailed)) {
        if (readFailed) failed = true, why = QCoreApplication::translate("SectionExport", "%1 の音声を読めません。").arg(info.path);
        return false;
      }
      if (ap->pts == AV_NOPTS_VALUE) continue;
      if (sampleBytes > 0) {
        const AVRational sampleTime{1, apar->sample_rate};
        const int samples = ap->size / sampleBytes;
        const int64_t start = av_rescale_q(ap->pts, soundTime, sampleTime);
        const int64_t from = av_rescale_q(soundFrom, soundTime, sampleTime);
        const int64_t to = av_rescale_q(soundTo, soundTime, sampleTime);
        if (start >= to) return false;
        const int64_t cutFront = std::clamp<int64_t>(from - start, 0, samples);
        const int64_t keep = std::clamp<int64_t>(std::min<int64_t>(start + samples, to) - start - cutFront, 0, samples);
        if (keep <= 0) continue;
        if (cutFront > 0 && av_packet_make_writable(ap.get()) < 0) return failed = true, why = "Out of memory.", false;
        if (cutFront > 0) std::memmove(ap->data, ap->data + cutFront * sampleBytes, size_t(keep * sampleBytes));
        av_shrink_packet(ap.get(), int(keep * sampleBytes));
        ap->pts = ap->dts = av_rescale_q(start + cutFront, sampleTime, soundTime);
        ap->duration = av_rescale_q(keep, sampleTime, soundTime);
      } else {
        if (ap->pts < (soundLead.used ? soundLead.from : soundFrom)) continue;
        if (ap->pts >= soundTo) return false;
        if (soundLead.preSkip >= 0 && !DropOpusSamplesAfter(ap.get(), soundTime, soundTo))
          return failed = true, why = "Out of memory.", false;
      }
      if (ap->dts == AV_NOPTS_VALUE) ap->dts = ap->pts;
      ap->pts -= soundFrom;
      ap->dts -= soundFrom;
      // The priming packet takes the time of the first one it plays before, at the earliest the
      // section's start (it plays nothing itself).
      if (soundLead.priming && ap->pts < 0) ap->pts = ap->dts = 0;
      ap->pts += soundShift;
      ap->dts += soundShift;
      ap->pos = -1;
      return true;
    }
  };

  const AVRational frameTime{info.fpsDen, info.fpsNum};
  bool haveVideo = nextVideo();
  bool haveSound = as && !failed && nextSound();
  while ((haveVideo || haveSound) && !failed) {
    if (progress.cancel) {
      error = QCoreApplication::translate("SectionExport", "書き出しを取り消しました。");
      return false;
    }
    const bool video = haveVideo && (!haveSound || av_compare_ts(vp->dts, frameTime, ap->dts, soundTime) <= 0);
    AVPacket* p = video ? vp.get() : ap.get();
    if (video) {
      p->duration = 1;
      av_packet_rescale_ts(p, frameTime, vs->time_base);
      p->stream_index = vs->index;
    } else {
      av_packet_rescale_ts(p, soundTime, as->time_base);
      p->stream_index = as->index;
    }
    if (const int rc = av_interleaved_write_frame(out, p); rc < 0) return fail(AvErrorText(rc));
    if (out->pb && out->pb->error < 0) return fail(AvErrorText(out->pb->error));
    if (video) {
      ++written;
      progress.done = std::min(pictures + piecesDone(), plan.Frames());
      while (progress.hold && !progress.cancel) std::this_thread::sleep_for(std::chrono::milliseconds(1));
      haveVideo = nextVideo();
    } else {
      haveSound = nextSound();
    }
  }
  if (failed) return fail(why);
  if (progress.cancel) return error = QCoreApplication::translate("SectionExport", "書き出しを取り消しました。"), false;
  if (written != plan.Frames()) return fail(QCoreApplication::translate("SectionExport", "%1 フレームのうち %2 フレームしか書けませんでした。").arg(plan.Frames()).arg(written));
  if (const int rc = av_write_trailer(out); rc < 0) return fail(AvErrorText(rc));
  if (out->pb && out->pb->error < 0) return fail(AvErrorText(out->pb->error));
  // On the disk before it takes the target's name.
  if (out->pb) {
    if (const int rc = file.Finish(); rc < 0) return fail(AvErrorText(rc));
  }
  if (::rename(temp.path.constData(), QFile::encodeName(target_).constData()) != 0)
    return fail(QString::fromLocal8Bit(std::strerror(errno)));
  temp.keep = true;
  progress.done = plan.Frames();
  return true;
}

}  // namespace dev
