// Exporting a section of a movie, frames `first` to `last` inclusive as the position display
// numbers them, into a new movie file with the sound that plays with them.
//
// The whole keyframe groups inside the section are copied as they are stored; only the partial
// groups at its two ends are decoded and encoded again, with the same codec, size, pixel format,
// frame rate and colour description. Where the stream cannot be joined that way (no encoder for
// the codec, groups that reach into their neighbours, a container that cannot carry the encoder's
// parameter sets in the stream), the whole section is encoded again; the plan says so before the
// export starts. The sound is copied a sound frame at a time, cut at the pictures' times (PCM to
// the sample; Opus to the sample by its pre-skip and end padding, after the packets its decoder
// needs to settle; Vorbis after the one packet that primes its decoder).
//
// The export reads the file through readers, a decoder and encoders of its own, so it can run on
// any thread while the movie plays. It writes under a temporary name beside the target and renames
// it at the end: a cancel or a failure leaves the target's folder as it was.
#pragma once

#include <atomic>
#include <cstdint>
#include <QString>
#include <QStringList>

#include "device/media_probe.h"

namespace dev {

// How the section will be written.
struct ExportPlan {
  int first = 0, last = -1;   // the section, frame numbers
  bool wholeReencode = false;  // every picture is encoded again
  QString reason;              // why, when wholeReencode (for the dialog)
  int copyFirst = 0, copyLast = -1;  // the frames copied as stored (copyLast < copyFirst: none)
  int Frames() const { return last - first + 1; }
  int CopiedFrames() const { return copyLast >= copyFirst ? copyLast - copyFirst + 1 : 0; }
};

// What a running export tells its watcher, and how it is told to stop (any thread).
struct ExportProgress {
  std::atomic<int> done{0};     // pictures written
  std::atomic<int> total{0};    // pictures to write
  std::atomic<bool> cancel{false};
  // While set, the writing waits after each picture until it is cleared or cancelled: a watcher
  // that must act while the export is surely still running holds it there.
  std::atomic<bool> hold{false};
};

// The file name extensions the export writes, in the order the save dialog lists them.
QStringList ExportExtensions();

class SectionExport {
 public:
  // Opens and indexes `source` and plans frames `first`..`last` into a file named like `target`
  // (its extension picks the container). False with the reason in `error` when the section
  // cannot be exported (no such frames, no pictures, an unknown container).
  bool Prepare(const QString& source, int first, int last, const QString& target, QString& error);
  // The same, on any thread, giving up (false, `error` saying so) once `stop` is set: a big movie
  // opened with the index of its start only is read through here, which can take a while.
  bool Prepare(const QString& source, int first, int last, const QString& target, QString& error,
               const std::atomic<bool>& stop);
  // The same over a movie already opened and indexed.
  bool Prepare(const MediaInfo& info, int first, int last, const QString& target, QString& error);
  const ExportPlan& Plan() const { return plan_; }
  // How many pieces the head next to copied groups is encoded in, side by side; 0 (the default):
  // as many as the processors this process may use allow.
  void SetHeadPieces(int pieces) { headPieces_ = pieces; }
  const MediaInfo& Info() const { return info_; }

  // Writes the file planned. An existing target is replaced. False with the reason in `error`
  // (and no file written, the target untouched) on a failure or when `progress.cancel` was set.
  bool Run(ExportProgress& progress, QString& error);

 private:
  MediaInfo info_;
  QString target_;
  ExportPlan plan_;
  int headPieces_ = 0;
};

}  // namespace dev
