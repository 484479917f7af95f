// Makes small movies whose every frame is identifiable from its picture: frame n carries its
// number drawn as a pattern of blocks (readable after lossy coding and scaling), and for sound a
// tone per channel. Used by the device tests, the engine tests, the benchmark and the demo movie.
#pragma once

#include <QImage>
#include <QList>
#include <QString>

namespace moviegen {

struct Spec {
  QString path;                     // output file; the container follows from `container`
  QString container = "avi";        // "avi", "mpeg" (MPEG-2 program stream), "mp4", "mkv", "wav",
                                    // "ts" (MPEG transport stream), "webm"
  QString codec = "mjpeg";          // "mjpeg", "mpeg4", "h264", "hevc", "mpeg2video",
                                    // "mpeg1video", "rawvideo", "vp9"
  int width = 160;                  // pixels
  int height = 120;                 // pixels
  int fpsNum = 25, fpsDen = 1;      // frame rate
  int frames = 50;                  // video frames
  int firstNumber = 0;              // the number the first frame's picture carries
  int gop = 12;                     // keyframe interval, frames
  int bframes = 0;                  // B-frames between references (inter codecs)
  bool closedGop = false;           // every group decodes without the one before it (the
                                    // encoder's closed-group flag: MPEG-1/2, H.264)
  int aspectNum = 1, aspectDen = 1;  // pixel aspect (width over height), written in the stream
  int turn = 0;                     // clockwise degrees (0, 90, 180, 270) a player turns the
                                    // pictures by (the MP4/MOV display matrix): they are stored
                                    // turned back, so that they read upright when shown
  bool video = true;                // false: a sound-only file
  bool audio = false;               // add a stereo sound track
  QString audioCodec;               // the sound's encoder ("mp2", "ac3", "libopus", "libvorbis",
                                    // ...); empty: the container's own (PCM in AVI and WAV, MP2 in
                                    // MPEG, AAC in MP4 and MKV, Opus in WebM)
  int sampleRate = 44100;
  double leftHz = 440, rightHz = 660;  // the two channels' tones (they differ)
  double leftAmplitude = 0.5, rightAmplitude = 0.5;
  double audioSeconds = 0;          // sound length for sound-only files (0: frames / fps)
  double beepEvery = 0;             // > 0: the tones sound only for beepLength seconds at the start
  double beepLength = 0;            // of every beepEvery seconds (sharp edges with PCM)
};

// Writes the movie; false with a reason in `error` when it cannot.
bool MakeMovie(const Spec& spec, QString* error = nullptr);

// The picture of frame n at a size (what MakeMovie encodes).
QImage FramePicture(int n, int width, int height);

// Reads the frame number back from a decoded (possibly scaled, lossy) picture; -1 when unreadable.
int FrameNumber(const QImage& picture);

// What a file holds when decoded from start to end: every video frame's number in presentation
// order (-1 for an unreadable picture) and the sound's length and tones.
struct Probe {
  QList<int> frameNumbers;
  int width = 0, height = 0;        // pixels of the decoded pictures
  int audioChannels = 0;
  long long audioSamples = 0;       // per channel, at audioSampleRate
  int audioSampleRate = 0;
  double leftHz = 0, rightHz = 0;   // each channel's tone, from its rising zero crossings
  double leftPeak = 0, rightPeak = 0;  // each channel's largest level, 0..1
  QString error;                    // empty when the whole file decoded
};
Probe ProbeMovie(const QString& path);

}  // namespace moviegen
