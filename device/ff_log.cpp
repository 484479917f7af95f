// FFmpeg's log through the player's: a callback that drops what is above the chosen level and
// writes the rest to standard error as whole lines, "orbelle: ffmpeg: " in front of each.
#include "device/ff_log.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

extern "C" {
#include <libavutil/log.h>
}

namespace dev {
namespace {

std::atomic<int> chosenLevel{AV_LOG_QUIET};

void WriteLine(void* avcl, int level, const char* format, va_list args) {
  if (level > chosenLevel.load(std::memory_order_relaxed)) return;
  // FFmpeg gives a line in pieces; its context prefix goes in front of a line's first piece.
  thread_local int printPrefix = 1;
  thread_local std::string pending;
  char piece[1024];
  av_log_format_line2(avcl, level, format, args, piece, sizeof piece, &printPrefix);
  pending += piece;
  if (pending.empty() || pending.back() != '\n') {
    if (pending.size() < 4096) return;  // a line that never ends is written in parts
    pending += '\n';
  }
  std::fprintf(stderr, "orbelle: ffmpeg: %s", pending.c_str());
  pending.clear();
}

}  // namespace

bool FFmpegLogLevelFromName(const char* name, int& level) {
  struct Name {
    const char* text;
    int level;
  };
  static const Name kNames[] = {
      {"quiet", AV_LOG_QUIET}, {"panic", AV_LOG_PANIC},     {"fatal", AV_LOG_FATAL},
      {"error", AV_LOG_ERROR}, {"warning", AV_LOG_WARNING}, {"info", AV_LOG_INFO},
      {"verbose", AV_LOG_VERBOSE}, {"debug", AV_LOG_DEBUG}, {"trace", AV_LOG_TRACE},
  };
  if (!name) return false;
  for (const Name& n : kNames) {
    if (std::strcmp(n.text, name) != 0) continue;
    level = n.level;
    return true;
  }
  char* end = nullptr;
  const long number = std::strtol(name, &end, 10);
  if (*name == '\0' || *end != '\0' || number < AV_LOG_QUIET || number > AV_LOG_TRACE) return false;
  level = int(number);
  return true;
}

void RouteFFmpegLog() {
  int level = AV_LOG_QUIET;
  const char* name = std::getenv("ORBELLE_FFMPEG_LOG");
  if (name && *name && !FFmpegLogLevelFromName(name, level))
    std::fprintf(stderr,
                 "orbelle: ORBELLE_FFMPEG_LOG=%s is not a level (quiet, panic, fatal, error, warning, "
                 "info, verbose, debug, trace); FFmpeg's messages stay hidden\n",
                 name);
  chosenLevel.store(level, std::memory_order_relaxed);
  // FFmpeg's own filter passes everything to the callback, which chooses.
  av_log_set_level(level == AV_LOG_QUIET ? AV_LOG_QUIET : AV_LOG_TRACE);
  av_log_set_callback(WriteLine);
}

}  // namespace dev
