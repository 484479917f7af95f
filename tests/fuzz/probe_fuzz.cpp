// The movie probe and the frame index on any file: the input is written to a file of the run's own
// and opened as the device opens a movie (header, streams, the scan that counts the frames).
// Checked beyond crashes, hangs and leaks: what a successful probe says is consistent.
#include <cstdint>
#include <QString>

extern "C" {
#include <libavutil/log.h>
}

#include "device/media_probe.h"
#include "mci/errors.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::StartApplication();
  fuzz::PrivateCacheFolder();
  av_log_set_level(AV_LOG_QUIET);  // damaged files make FFmpeg talk on every packet
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const QString path = fuzz::PrivateFolder() + QStringLiteral("/movie");
  fuzz::WriteWhole(path, QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
  dev::MediaInfo info;
  QString reason;
  const uint32_t code = dev::ProbeMedia(path, info, reason);
  if (code != mci::kOk) {
    FUZZ_CHECK(!reason.isEmpty());
    return 0;
  }
  FUZZ_CHECK(info.HasVideo() || info.HasAudio());
  FUZZ_CHECK(info.fpsNum > 0 && info.fpsDen > 0);
  if (info.HasVideo() && info.index.GroupCount() > 0) {
    const dev::FrameIndex& index = info.index;
    FUZZ_CHECK(info.frameCount == index.FrameCount());
    for (int f = 0; f < index.FrameCount(); ++f) {
      const int g = index.GroupOf(f);
      FUZZ_CHECK(g >= 0 && g < index.GroupCount());
      FUZZ_CHECK(index.GroupPacket(g) >= 0 && index.GroupPacket(g) < index.FrameCount());
    }
  }
  return 0;
}
