#include "device/video_decoder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <algorithm>
#include <cmath>

namespace dev {
namespace {

constexpr int kKeySearchPackets = 4096;  // packets read after a seek while looking for the keyframe
constexpr int kMaxErrorsInARow = 64;     // decoding errors without a picture between them that end a group

bool SamePacket(const AVPacket* p, const PacketInfo& key) {
  if (key.pos >= 0 && p->pos >= 0) return p->pos == key.pos;
  if (key.dts != kNoTimestamp && p->dts != AV_NOPTS_VALUE) return p->dts == key.dts;
  return key.pts != kNoTimestamp && p->pts == key.pts;
}

// True when packet p lies beyond the keyframe: the seek landed too late.
bool PastPacket(const AVPacket* p, const PacketInfo& key) {
  if (key.pos >= 0 && p->pos >= 0) return p->pos > key.pos;
  if (key.dts != kNoTimestamp && p->dts != AV_NOPTS_VALUE) return p->dts > key.dts;
  return false;
}

}  // namespace

VideoDecoder::~VideoDecoder() {
  avcodec_free_context(&codec_);
  av_packet_free(&packet_);
}

bool VideoDecoder::Open(QString& error, InputFile* reader) {
  if (reader && reader->get()) input_.TakeFrom(*reader);
  else if (const int rc = input_.Open(info_.path); rc < 0) return error = AvErrorText(rc), false;
  AVFormatContext* fmt = input_.get();
  if (!FindStreams(fmt, info_, info_.videoStream))
    return error = "The movie's streams cannot be read.", false;
  for (unsigned i = 0; i < fmt->nb_streams; ++i)
    if (int(i) != info_.videoStream) fmt->streams[i]->discard = AVDISCARD_ALL;
  const AVCodecParameters* par = info_.videoParameters.get();
  decoder_ = avcodec_find_decoder(par->codec_id);
  if (!decoder_) return error = "No decoder for " + CodecName(par->codec_id) + ".", false;
  // The first picture is decoded on one thread: starting the decoder's threads costs more than
  // they save on a single picture, and frame threads would first read a picture per thread.
  if (const int rc = OpenCodec(false); rc < 0)
    return error = "The decoder cannot start: " + AvErrorText(rc), false;
  packet_ = av_packet_alloc();
  if (!packet_) return error = "Out of memory.", false;
  return true;
}

bool VideoDecoder::Reread() {
  InputFile fresh;
  if (fresh.Open(info_.path) < 0 || !FindStreams(fresh.get(), info_, info_.videoStream)) return false;
  AVFormatContext* fmt = fresh.get();
  for (unsigned i = 0; i < fmt->nb_streams; ++i)
    if (int(i) != info_.videoStream) fmt->streams[i]->discard = AVDISCARD_ALL;
  input_.TakeFrom(fresh);
  group_ = last_ = cursor_ = -1;
  packetPending_ = flushed_ = ended_ = false;
  return true;
}

DecodeThreads DecodeThreadsFor(AVCodecID codec, int width, int height, double fps, int processors) {
  DecodeThreads t;
  t.count = std::clamp(processors, 1, kMaxDecodeThreads);
  // Frame threads hold back the first picture after a seek until each has one. Intra-only codecs
  // (seeked to every frame) and MPEG-1/2 (light to decode, short groups) use slice threads alone.
  const AVCodecDescriptor* desc = avcodec_descriptor_get(codec);
  t.frames = !((desc && (desc->props & AV_CODEC_PROP_INTRA_ONLY)) || codec == AV_CODEC_ID_MPEG1VIDEO ||
               codec == AV_CODEC_ID_MPEG2VIDEO);
  if (!t.frames) return t;
  // Each frame thread holds a picture of its own: their number is bounded by picture size, and by
  // the pictures' rate.
  const int64_t picture = std::max<int64_t>(int64_t(width) * height * 3 / 2, 1);
  t.count = std::min(t.count, std::max(2, int(kFramesInFlightBytes / picture)));
  const double rate = double(std::max(width, 1)) * std::max(height, 1) * std::max(fps, 1.0);
  const int least = codec == AV_CODEC_ID_AV1 || codec == AV_CODEC_ID_VP9 ? 2 : kMinFrameThreads;
  t.count = std::min(t.count, std::max(least, int(std::ceil(rate / kPixelsPerThread))));
  return t;
}

int VideoDecoder::OpenCodec(bool threaded, int processors) {
  avcodec_free_context(&codec_);
  const AVCodecParameters* par = info_.videoParameters.get();
  codec_ = avcodec_alloc_context3(decoder_);
  if (!codec_) return AVERROR(ENOMEM);
  if (const int rc = avcodec_parameters_to_context(codec_, par); rc < 0) return rc;
  codec_->thread_count = 1;
  if (threaded) {
    const DecodeThreads threads =
        DecodeThreadsFor(par->codec_id, par->width, par->height, info_.Fps(), processors > 0 ? processors : UsableProcessors());
    codec_->thread_count = threads.count;
    codec_->thread_type = threads.frames ? FF_THREAD_FRAME | FF_THREAD_SLICE : FF_THREAD_SLICE;
  }
  codec_->pkt_timebase = input_.get()->streams[info_.videoStream]->time_base;
  return avcodec_open2(codec_, decoder_, nullptr);
}

bool VideoDecoder::UseThreads(int processors) {
  // Without threads when they cannot start; a decoder that cannot open at all is not kept (every
  // group then fails to start, and its frames fail as the device's error).
  const bool open = OpenCodec(true, processors) >= 0 || OpenCodec(false) >= 0;
  if (!open) avcodec_free_context(&codec_);
  // A fresh decoder has seen nothing: the next frames come from a StartGroup.
  group_ = -1;
  last_ = -1;
  cursor_ = -1;
  packetPending_ = flushed_ = ended_ = false;
  return open;
}

bool VideoDecoder::SeekNear(int packet) {
  AVFormatContext* fmt = input_.get();
  const PacketInfo& key = index_->Packet(packet);
  if (const int64_t pos = index_->SeekPosition(packet); info_.byteSeek && pos >= 0)
    return av_seek_frame(fmt, info_.videoStream, pos, AVSEEK_FLAG_BYTE) >= 0;
  const int64_t ts = key.dts != kNoTimestamp ? key.dts : key.pts;
  if (ts == kNoTimestamp) return false;
  return av_seek_frame(fmt, info_.videoStream, ts, AVSEEK_FLAG_BACKWARD) >= 0;
}

bool VideoDecoder::ReadPacket() {
  av_packet_unref(packet_);
  while (av_read_frame(input_.get(), packet_) >= 0) {
    if (packet_->stream_index == info_.videoStream && packet_->size > 0) return true;
    av_packet_unref(packet_);
  }
  return false;
}

// Which index packet packet_ is: the one after the last when it is stored there, else the one at
// its byte position; -1 for a packet the index leaves out (it gives no picture).
int VideoDecoder::IndexPacketOf(const AVPacket* p) const {
  const FrameIndex& index = *index_;
  const int next = cursor_ + 1;
  const bool nextFits = cursor_ >= 0 && next < index.FrameCount();
  if (info_.typedCodec && !PictureType(info_.typedCodec, p->data, p->size)) return -1;  // headers only
  if (nextFits) {
    const PacketInfo& n = index.Packet(next);
    if (n.pos >= 0 && p->pos >= 0) {
      if (n.pos == p->pos) return next;
    } else if (n.dts == kNoTimestamp || p->dts == AV_NOPTS_VALUE || n.dts == p->dts) {
      return next;  // without a position: the next one, when its decoding timestamp agrees
    }
  }
  return p->pos >= 0 ? index.PacketAt(p->pos) : -1;
}

// Gives packet_ its frame number as its timestamp, which the decoder hands on to its picture.
void VideoDecoder::Stamp(int packet) {
  cursor_ = packet >= 0 ? packet : cursor_;
  packet_->pts = packet >= 0 ? index_->FrameOfPacket(packet) : AV_NOPTS_VALUE;
  packet_->dts = AV_NOPTS_VALUE;
}

// Reads on until the keyframe's own packet is in packet_; false when it was passed or not found.
bool VideoDecoder::ReadToKey(const PacketInfo& key) {
  // After a seek the parser may cut the headers in front of the keyframe's picture into a packet
  // of their own, at the keyframe's position: the decoder gets them, the picture comes next.
  bool met = false;
  for (int i = 0; i < kKeySearchPackets && ReadPacket(); ++i) {
    const char type = PictureType(info_.typedCodec, packet_->data, packet_->size);
    const bool same = SamePacket(packet_, key);
    if ((same || met) && type == key.type) return true;
    if (same || (met && !type)) {
      met = true;
      packet_->pts = packet_->dts = AV_NOPTS_VALUE;
      avcodec_send_packet(codec_, packet_);
      continue;
    }
    if (met || PastPacket(packet_, key)) return false;
  }
  return false;
}

bool VideoDecoder::StartFromFileStart() {
  AVFormatContext* fmt = input_.get();
  if (info_.byteSeek) {
    if (av_seek_frame(fmt, -1, 0, AVSEEK_FLAG_BYTE) < 0) return false;
    av_packet_unref(packet_);
    return true;
  }
  AVStream* st = fmt->streams[info_.videoStream];
  const AVIndexEntry* first = avformat_index_get_entries_count(st) > 0 ? avformat_index_get_entry(st, 0) : nullptr;
  if (!first || av_seek_frame(fmt, info_.videoStream, first->timestamp, AVSEEK_FLAG_BACKWARD) < 0) return false;
  av_packet_unref(packet_);
  return true;
}

bool VideoDecoder::StartGroup(int group) {
  const PacketInfo& key = index_->Packet(index_->GroupPacket(group));
  if (!codec_) return false;
  avcodec_flush_buffers(codec_);
  // An edit list that starts inside a keyframe group: the first frame is no keyframe, and the
  // pictures from the file's first keyframe to it are decoded and dropped again (the demuxer flags
  // their packets, the decoder drops their pictures), as they are when the file is played from its
  // start.
  if (index_->GroupPacket(group) == 0 && info_.editedStart && StartFromFileStart()) {
    group_ = group;
    first_ = index_->GroupFirstFrame(group);
    given_ = 0;
    last_ = cursor_ = -1;
    packetPending_ = flushed_ = ended_ = false;
    return true;
  }
  bool found = SeekNear(index_->GroupPacket(group)) && ReadToKey(key);
  if (!found) {  // the seek landed badly: read from the start of the file
    // By bytes where the stream has no index: a program stream cut from a longer one starts
    // among other streams' packets, where a seek by time lands anywhere.
    const PacketInfo& first = index_->Packet(0);
    const int64_t ts = first.dts != kNoTimestamp ? first.dts : first.pts;
    if (info_.byteSeek || ts == kNoTimestamp ||
        av_seek_frame(input_.get(), info_.videoStream, ts, AVSEEK_FLAG_BACKWARD) < 0)
      av_seek_frame(input_.get(), -1, 0, AVSEEK_FLAG_BYTE);
    found = ReadToKey(key) || (!info_.byteSeek && index_->GroupPacket(group) == 0 && packet_->size > 0);
  }
  group_ = found ? group : -1;
  first_ = index_->GroupFirstFrame(group);
  if (found && index_->Stamped()) Stamp(index_->GroupPacket(group));
  given_ = 0;
  last_ = -1;
  packetPending_ = found;
  flushed_ = false;
  ended_ = !found;
  return found;
}

bool VideoDecoder::FirstFrame(DecodedFrame& out) {
  group_ = 0;
  first_ = given_ = 0;
  last_ = -1;
  keySent_ = false;
  packetPending_ = flushed_ = ended_ = false;
  unindexed_ = true;
  const bool got = Next(out);
  unindexed_ = false;
  return got;
}

int VideoDecoder::FrameNumberOf(const AVFrame* frame) const {
  if (unindexed_) return 0;
  if (index_->Stamped()) return frame->pts != AV_NOPTS_VALUE ? int(frame->pts) : -1;
  if (index_->Order() == Numbering::kTimestampSet) {
    const int64_t pts = frame->pts != AV_NOPTS_VALUE ? frame->pts : frame->best_effort_timestamp;
    if (pts != AV_NOPTS_VALUE) return index_->FrameOfPts(pts);
    return last_ + 1;
  }
  return first_ + given_;
}

void VideoDecoder::SkipUnreferencedBefore(int frame) {
  // Only where a picture's being unreferenced is all the decoder's skipping goes by: HEVC's
  // unreferenced pictures of one temporal layer may be referred to by those of a higher one.
  const AVCodecID id = info_.videoParameters ? info_.videoParameters->codec_id : AV_CODEC_ID_NONE;
  const bool skips = id == AV_CODEC_ID_H264 || id == AV_CODEC_ID_MPEG1VIDEO || id == AV_CODEC_ID_MPEG2VIDEO || id == AV_CODEC_ID_MPEG4;
  const bool numbered = index_->Stamped() || index_->Order() == Numbering::kTimestampSet;
  skipBefore_ = skips && numbered ? std::max(frame, 0) : 0;
  if (codec_ && skipBefore_ == 0) codec_->skip_frame = AVDISCARD_DEFAULT;
}

// The frame number of packet_, from its stamp or its timestamp; -1 unknown.
int VideoDecoder::PacketFrame() const {
  if (packet_->pts == AV_NOPTS_VALUE) return -1;
  if (index_->Stamped()) return int(packet_->pts);
  if (index_->Order() == Numbering::kTimestampSet) return index_->FrameOfPts(packet_->pts);
  return -1;
}

bool VideoDecoder::Next(DecodedFrame& out) {
  if (group_ < 0 || ended_) return false;
  AVFrame* frame = av_frame_alloc();
  if (!frame) return ended_ = true, false;
  int errors = 0;
  for (;;) {
    const int rc = avcodec_receive_frame(codec_, frame);
    if (rc == 0) {
      // Counted frames start at the keyframe's own picture.
      if (!unindexed_ && index_->Order() == Numbering::kCounted && given_ == 0 && !frame->key_frame &&
          frame->pict_type != AV_PICTURE_TYPE_I) {
        av_frame_unref(frame);
        continue;
      }
      const int number = FrameNumberOf(frame);
      ++given_;
      // Pictures presented before the keyframe (an open group) lack their references; pictures
      // of packets the index leaves out are not frames.
      if (number < first_ || number <= last_) {
        av_frame_unref(frame);
        continue;
      }
      last_ = number;
      out.number = number;
      out.picture = std::make_shared<const VideoFrame>(frame);
      return true;
    }
    // A damaged picture is an error of its own (frame threads report it here): decoding goes on
    // with the next packet, unless errors are all the decoder gives.
    if (rc == AVERROR_EOF || rc == AVERROR(ENOMEM) || (rc != AVERROR(EAGAIN) && ++errors > kMaxErrorsInARow)) break;
    if (rc == AVERROR(EAGAIN)) errors = 0;
    if (!packetPending_ && !flushed_) {
      packetPending_ = ReadPacket();
      if (packetPending_ && unindexed_ && !keySent_ && !(packet_->flags & AV_PKT_FLAG_KEY) && !info_.decodeOrder) {
        packetPending_ = false;  // before the first keyframe: FFmpeg shows nothing for it
        continue;
      }
      if (packetPending_ && !unindexed_ && index_->Stamped()) Stamp(IndexPacketOf(packet_));
      if (packetPending_ && (packet_->flags & AV_PKT_FLAG_KEY)) keySent_ = true;
    }
    if (packetPending_) {
      if (skipBefore_ > 0) {
        const int frame = PacketFrame();
        codec_->skip_frame = frame >= 0 && frame < skipBefore_ ? AVDISCARD_NONREF : AVDISCARD_DEFAULT;
      }
      const int sent = avcodec_send_packet(codec_, packet_);
      if (sent == AVERROR(EAGAIN)) continue;  // take pictures out first, send it again
      packetPending_ = false;
      // A damaged packet is skipped; decoding goes on with the next.
    } else if (!flushed_) {
      avcodec_send_packet(codec_, nullptr);
      flushed_ = true;
    }
  }
  av_frame_free(&frame);
  ended_ = true;
  return false;
}

}  // namespace dev
