/*
 * Decodes a movie straight through with FFmpeg into a list of picture hashes, then plays the same
 * file through the command interpreter and compares what the device shows with that list.
 * ReferenceOf builds the list, whose index is the frame number; CheckFile takes it, visits frames
 * in the order SeekOrder gives, then by steps, then after a second open; Describe turns the Result
 * into lines of text. Errors travel as text inside Reference and Result, so a caller looks at
 * `error` before trusting the other fields.
 */
#include "tools/orbelle-verify/verify.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <algorithm>
#include <map>
#include <random>
#include <set>

#include "device/ff_util.h"
#include "mci/interpreter.h"
#include "platform/file_names.h"

namespace verify {
namespace {

// One fixed alias serves each open, so it has to be closed before the next open can use it again.
constexpr char kAlias[] = "VerifiedMovie";

// Borrows the interpreter, which must outlive the session, and wraps its commands for CheckFile.
struct Session {
  mci::Interpreter& interpreter;
  uint32_t Send(const QString& command, QString* answer = nullptr) {
    QString a;
    const uint32_t rc = interpreter.Send(command, a);
    if (answer) *answer = a;
    return rc;
  }
  // A failed status command gives an empty string, which toInt() turns into 0 where a length is
  // asked for.
  QString Ask(const QString& item) {
    QString a;
    return Send(QStringLiteral("status %1 %2").arg(kAlias, item), &a) == 0 ? a : QString();
  }
  QString Error(uint32_t rc) { return QStringLiteral("error %1: %2").arg(rc).arg(interpreter.ErrorText(rc)); }
};

}  // namespace

// The early returns use the comma operator: the error is stored first, then `ref` is returned with
// it.
Reference ReferenceOf(const QString& path) {
  Reference ref;
  dev::InputFile input;
  if (const int rc = input.Open(path); rc < 0) return ref.error = dev::AvErrorText(rc), ref;
  AVFormatContext* fmt = input.get();
  if (avformat_find_stream_info(fmt, nullptr) < 0) return ref.error = "the streams cannot be read", ref;
  // A sound file's cover art also counts as a video stream, so an attached picture is turned down
  // here rather than checked as a one-frame movie.
  const int stream = av_find_best_stream(fmt, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
  if (stream < 0 || (fmt->streams[stream]->disposition & AV_DISPOSITION_ATTACHED_PIC))
    return ref.error = "the file holds no pictures", ref;
  for (unsigned i = 0; i < fmt->nb_streams; ++i)
    if (int(i) != stream) fmt->streams[i]->discard = AVDISCARD_ALL;
  const AVCodec* decoder = avcodec_find_decoder(fmt->streams[stream]->codecpar->codec_id);
  if (!decoder) return ref.error = "no decoder for the pictures", ref;
  AVCodecContext* codec = avcodec_alloc_context3(decoder);
  AVPacket* pkt = av_packet_alloc();
  AVFrame* frame = av_frame_alloc();
  // FFmpeg's free functions accept null pointers, so this also serves when only some of the three
  // allocations succeeded.
  const auto done = [&] {
    av_frame_free(&frame);
    av_packet_free(&pkt);
    avcodec_free_context(&codec);
  };
  if (!codec || !pkt || !frame || avcodec_parameters_to_context(codec, fmt->streams[stream]->codecpar) < 0)
    return done(), ref.error = "out of memory", ref;
  codec->thread_count = 0;  // as many as FFmpeg chooses: the pictures are the same
  codec->pkt_timebase = fmt->streams[stream]->time_base;
  if (avcodec_open2(codec, decoder, nullptr) < 0) return done(), ref.error = "the decoder cannot start", ref;
  const auto receive = [&] {
    while (avcodec_receive_frame(codec, frame) == 0) {
      // Taken before the hash is appended, so the size is this picture's own number: with 12
      // hashes stored, the keyframe is frame 12.
      if (frame->key_frame) ref.keyframes.push_back(int(ref.hashes.size()));
      ref.hashes.push_back(dev::PictureHash(frame));
      av_frame_unref(frame);
    }
  };
  while (av_read_frame(fmt, pkt) >= 0) {
    // EAGAIN means the decoder takes no more input until its output is read. The waiting pictures
    // are received and the same packet is offered again; dropping it would lose pictures and shift
    // the later numbers.
    if (pkt->stream_index == stream) {
      // A damaged packet is skipped, as FFmpeg's own tools skip it.
      while (avcodec_send_packet(codec, pkt) == AVERROR(EAGAIN)) receive();
      receive();
    }
    av_packet_unref(pkt);
  }
  // A null packet starts draining: pictures held back for reordering or by decoder threads come
  // out now, and without it the last frames would be missing.
  avcodec_send_packet(codec, nullptr);
  receive();
  done();
  if (ref.hashes.empty()) ref.error = "the file gives no pictures";
  return ref;
}

// The generator is seeded from the options, so a run can be repeated with the same seed. CheckFile
// passes at least one frame, since ReferenceOf reports an empty list as an error.
std::vector<int> SeekOrder(int frames, const std::vector<int>& keyframes, const Options& options) {
  std::mt19937_64 random(options.seed);
  std::vector<int> order;
  if (!options.quick) {
    order.resize(size_t(std::max(frames, 0)));
    for (int i = 0; i < frames; ++i) order[size_t(i)] = i;
  } else {
    // The set drops duplicates. With 50 frames and keyframes 0 and 12 it holds 0, 1, 11, 12, 13
    // and 49 before the random draws, which may hit chosen frames again and add fewer than
    // randomFrames.
    std::set<int> chosen{0, frames - 1};
    for (int k : keyframes)
      for (int d = -1; d <= 1; ++d) chosen.insert(std::clamp(k + d, 0, frames - 1));
    std::uniform_int_distribution<int> any(0, std::max(frames - 1, 0));
    for (int i = 0; i < options.randomFrames; ++i) chosen.insert(any(random));
    order.assign(chosen.begin(), chosen.end());
  }
  std::shuffle(order.begin(), order.end(), random);
  return order;
}

// Passes run as seeks, steps, close, reopen, seeks. A command that fails during a pass is recorded
// as a mismatch carrying the error text, while a failed open ends the check with `error` set.
Result CheckFile(mci::Interpreter& interpreter, const QString& path, const Reference& reference,
                 const Options& options) {
  Result result;
  Session s{interpreter};
  result.referenceFrames = int(reference.hashes.size());
  if (!reference.error.isEmpty()) return result.error = reference.error, result;
  const int frames = result.referenceFrames;
  const std::vector<int> order = SeekOrder(frames, reference.keyframes, options);
  // A quick check steps through the first kQuickSteps frames each way and seeks again after the
  // second open to the first kQuickReopenSeeks frames of its order only.
  constexpr int kQuickSteps = 100, kQuickReopenSeeks = 20;
  const int span = options.quick ? std::min(frames, kQuickSteps) : frames;
  const size_t reopenSeeks = options.quick ? std::min<size_t>(order.size(), kQuickReopenSeeks) : order.size();
  const int64_t steps = options.steps ? 2 * int64_t(span) : 0;
  // For 50 frames in a full check with steps and reopening: 50 seeks, 50 seeks again and 100 steps
  // make 200.
  const int64_t total = int64_t(order.size()) + (options.reopen ? int64_t(reopenSeeks) : 0) + steps;
  int64_t done = 0;
  const auto tick = [&] {
    ++done;
    // Counts comparisons, so a frame visited by several passes is counted each time.
    ++result.framesChecked;
    if (options.progress && (done & 7) == 0) options.progress(done, total);
  };
  std::map<QString, int> frameOfHash;  // the first frame with each picture
  // Runs backwards so that the lowest number wins when pictures repeat: if frames 3 and 4 look the
  // same, the hash maps to 3.
  for (int i = frames - 1; i >= 0; --i) frameOfHash[reference.hashes[size_t(i)]] = i;
  const auto differ = [&](const QString& how, int frame, const QString& expected, const QString& got) {
    // An error text matches no hash, and a negative `frame` marks a length mismatch; both store -1
    // as the frame shown.
    const auto shown = frameOfHash.find(got);
    if (int(result.mismatches.size()) < kMaxMismatches)
      result.mismatches.push_back({how, frame, expected, got, frame >= 0 && shown != frameOfHash.end() ? shown->second : -1});
  };
  const auto full = [&] { return int(result.mismatches.size()) >= kMaxMismatches; };
  const auto open = [&]() -> bool {
    // Both values go in with one arg() call, so a "%2" inside the path is not taken for a
    // placeholder.
    const uint32_t rc = s.Send(QStringLiteral("open \"%1\" alias %2").arg(path, kAlias));
    if (rc != 0) return result.error = "cannot be opened: " + s.Error(rc), false;
    return true;
  };
  const auto seekAll = [&](const QString& how, size_t count) {
    for (size_t k = 0; k < count; ++k) {
      const int frame = order[k];
      if (full()) return;
      const uint32_t rc = s.Send(QStringLiteral("seek %1 to %2 wait").arg(kAlias).arg(frame));
      const QString got = rc == 0 ? s.Ask("picture hash") : s.Error(rc);
      if (got != reference.hashes[size_t(frame)]) differ(how, frame, reference.hashes[size_t(frame)], got);
      tick();
    }
  };
  if (!open()) return result;
  result.deviceFrames = s.Ask("length").toInt();
  result.deviceSure = s.Ask("final length") != QLatin1String("unknown");
  // A length the device still calls unknown is not held against it; only a final one must equal
  // the reference.
  if (result.deviceFrames != frames && result.deviceSure)
    differ("length", -1, QString::number(frames), QString::number(result.deviceFrames));
  seekAll("seek", order.size());
  if (options.steps && !full()) {
    // Forward from the start, then back from where the steps ended, across keyframes both ways.
    s.Send(QStringLiteral("seek %1 to 0 wait").arg(kAlias));
    int at = 0;
    for (int i = 0; i < span && !full(); ++i) {
      // The first round sends no step: it checks the frame the seek landed on.
      const uint32_t rc = i == 0 ? 0 : s.Send(QStringLiteral("step %1 by 1 wait").arg(kAlias));
      at = i;
      const QString got = rc == 0 ? s.Ask("picture hash") : s.Error(rc);
      if (got != reference.hashes[size_t(at)]) differ("step forward", at, reference.hashes[size_t(at)], got);
      tick();
    }
    for (int i = 0; i < span && !full(); ++i) {
      const uint32_t rc = i == 0 ? 0 : s.Send(QStringLiteral("step %1 by 1 reverse wait").arg(kAlias));
      // This loop runs only if the forward one finished, so `at` is span - 1: with a span of 100
      // the frames go from 99 down to 0.
      const int frame = at - i;
      const QString got = rc == 0 ? s.Ask("picture hash") : s.Error(rc);
      if (got != reference.hashes[size_t(frame)]) differ("step back", frame, reference.hashes[size_t(frame)], got);
      tick();
    }
  }
  s.Send(QStringLiteral("close %1").arg(kAlias));
  if (options.reopen && !full()) {
    if (!open()) return result;
    const int length = s.Ask("length").toInt();
    if (length != frames && s.Ask("final length") != QLatin1String("unknown"))
      differ("reopen length", -1, QString::number(frames), QString::number(length));
    seekAll("reopen seek", reopenSeeks);
    s.Send(QStringLiteral("close %1").arg(kAlias));
  }
  // Reports completion even when the passes stopped early at the mismatch limit or the count was
  // not a multiple of 8.
  if (options.progress) options.progress(total, total);
  return result;
}

// An error replaces the whole report with one line, leaving out mismatches found before it.
QStringList Describe(const QString& path, const Result& result) {
  QStringList lines;
  if (!result.error.isEmpty()) return {path + ": " + result.error};
  if (result.Exact()) {
    lines << QStringLiteral("%1: %2 frames, every frame exact%3")
                 .arg(path)
                 .arg(result.referenceFrames)
                 .arg(result.framesChecked < result.referenceFrames ? QStringLiteral(" (%1 checked)").arg(result.framesChecked)
                                                                    : QString());
    return lines;
  }
  lines << QStringLiteral("%1: %2 frames, the device shows %3%4")
               .arg(path)
               .arg(result.referenceFrames)
               .arg(result.deviceFrames)
               .arg(result.deviceSure ? QString() : QStringLiteral(" (not final at open)"));
  for (const Mismatch& m : result.mismatches) {
    if (m.frame < 0) lines << QStringLiteral("  %1: %2 expected, %3 given").arg(m.how, m.expected, m.got);
    else
      lines << QStringLiteral("  frame %1 by %2: %3 expected, %4 given%5")
                   .arg(m.frame)
                   .arg(m.how, m.expected, m.got,
                        m.gotFrame >= 0 ? QStringLiteral(" (the picture of frame %1)").arg(m.gotFrame) : QString());
  }
  return lines;
}

}  // namespace verify
