// Checking the movie device against FFmpeg's own decoding of a file: the reference is every picture
// libavcodec gives when the whole file is decoded in order, hashed in the decoder's pixel format;
// the device must answer the same count and, for every frame number, the same picture, however the
// frame is reached (an exact seek after others, steps either way, a second open from the index
// cache). Used by orbelle-verify and by the suite's reference check.
#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <vector>

namespace mci {
class Interpreter;
}

namespace verify {

// Every picture FFmpeg gives for the file's video stream, in order.
struct Reference {
  std::vector<QString> hashes;  // PictureHash of each
  std::vector<int> keyframes;   // the pictures decoding marks as keyframes
  QString error;                // the file cannot be decoded (then hashes is empty)
};
Reference ReferenceOf(const QString& path);

struct Options {
  bool quick = false;   // a sample: every keyframe and its neighbours, and `randomFrames` more;
                        // steps over the first 100 frames, 20 seeks after the second open
  int randomFrames = 200;
  uint64_t seed = 1;    // the random history of seeks
  bool steps = true;    // also step through forward and back
  bool reopen = true;   // and seek every frame again after opening once more (index cache)
  // Called now and then with the work done and the work in all (for a progress line).
  std::function<void(int64_t done, int64_t total)> progress;
};

struct Mismatch {
  QString how;        // "seek", "step forward", "step back", "reopen seek", "length"
  int frame = -1;
  QString expected;   // the reference's hash (for "length": its count)
  QString got;        // the device's
  int gotFrame = -1;  // the reference frame whose picture the device gave, -1 none
};

struct Result {
  QString error;                 // the file could not be checked (not opened, not decoded)
  int referenceFrames = 0;
  int deviceFrames = 0;
  bool deviceSure = true;        // the device's count is final at open
  int64_t framesChecked = 0;
  std::vector<Mismatch> mismatches;  // the first ones found (at most `kMaxMismatches`)
  bool Exact() const { return error.isEmpty() && mismatches.empty(); }
};
constexpr int kMaxMismatches = 10;

// Checks the file through `interpreter` (which has the movie device registered) against
// `reference` (ReferenceOf the same file).
Result CheckFile(mci::Interpreter& interpreter, const QString& path, const Reference& reference,
                 const Options& options);

// The frames the check visits by seeks, in the order it visits them.
std::vector<int> SeekOrder(int frames, const std::vector<int>& keyframes, const Options& options);

// A one-line summary of a result: "N frames, every frame exact" or the differences.
QStringList Describe(const QString& path, const Result& result);

}  // namespace verify
