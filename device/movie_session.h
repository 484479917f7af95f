// One open movie of the movie device: its media, the frame store and worker, the sound, the play
// clock, the presenter and the windows. Commands arrive through Execute (movie_commands.cpp);
// play and presentation are in movie_playback.cpp. Everything here runs on the UI thread except
// the worker and the sound, which meet it only in FrameStore and AudioOutput.
//
// The device's files are listed by concern in movie_device.h.
#pragma once

#include <QPointer>
#include <QString>
#include <memory>

#include "device/audio_output.h"
#include "device/cache_worker.h"
#include "device/frame_image.h"
#include "device/frame_store.h"
#include "device/media_probe.h"
#include "device/play_clock.h"
#include "device/presenter.h"
#include "device/video_window.h"
#include "mci/device.h"

class QDialog;

namespace dev {

constexpr int kWaitLimitMs = 30000;  // a "wait" command gives up after this

// What belongs to the device type rather than to one movie: the volumes a close puts back and
// the next open reads, as a desktop's media volume.
struct MovieDeviceType {
  int leftVolume = 1000;   // 0..1000
  int rightVolume = 1000;  // 0..1000
  SoundSystem sound;       // the sound system, started once for all movies
};

enum class PlayMode { kStopped, kPaused, kPlaying };
// The frame facts in the picture's corner: not shown, on the screen only, or in captures too.
enum class FactsMode { kOff, kScreen, kEverywhere };

class MovieSession : public mci::Device {
 public:
  explicit MovieSession(std::shared_ptr<MovieDeviceType> type);
  ~MovieSession() override;
  // Opens the file; 0 or an error code, with the reason in `reason`.
  uint32_t Open(const QString& path, QString& reason);

  uint32_t Execute(const mci::Command& command, QString& answer) override;
  QString LastErrorDetail() const override { return detail_; }

  // Command handlers (movie_commands.cpp): words are the command's words after the device name.
  using Words = QStringList;
  uint32_t Play(const mci::Command& c, QString& answer);
  uint32_t Stop(const mci::Command& c, QString& answer);
  uint32_t Pause(const mci::Command& c, QString& answer);
  uint32_t Resume(const mci::Command& c, QString& answer);
  uint32_t Seek(const mci::Command& c, QString& answer);
  uint32_t Step(const mci::Command& c, QString& answer);
  uint32_t Status(const mci::Command& c, QString& answer);
  uint32_t Set(const mci::Command& c, QString& answer);
  uint32_t SetAudio(const mci::Command& c, QString& answer);
  uint32_t Where(const mci::Command& c, QString& answer);
  uint32_t Put(const mci::Command& c, QString& answer);
  uint32_t Window(const mci::Command& c, QString& answer);
  uint32_t Realize(const mci::Command& c, QString& answer);
  uint32_t Update(const mci::Command& c, QString& answer);
  uint32_t Capture(const mci::Command& c, QString& answer);
  uint32_t Capability(const mci::Command& c, QString& answer);
  uint32_t Configure(const mci::Command& c, QString& answer);
  uint32_t Close(const mci::Command& c, QString& answer);

 private:
  // Positions and time formats (movie_commands.cpp).
  bool ReadPosition(const QString& word, int& frame) const;
  QString FormatPosition(int frame) const;
  // Whether the frame count is the whole index's (not a big file's estimate at open), and the
  // count positions are checked against (that count once known).
  bool FinalLength() const;
  int Length() const;
  QString StartTimecode() const;
  QString TimecodeOf(int frame) const;
  // The timecode a decoded picture carries from its stream (frame_facts.cpp); empty for none.
  static QString PictureTimecode(const AVFrame* frame, int fpsNum, int fpsDen);

  // The frame facts (frame_facts.cpp).
  const std::vector<int64_t>& FramePts();
  QString FrameFacts(int frame, const FramePtr& picture);
  void ShowFacts();
  QImage WithFacts(QImage image, int frame, const FramePtr& picture);
  uint32_t Fail(uint32_t code, const QString& detail);

  // Play and presentation (movie_playback.cpp).
  bool ContinuesPlay(bool hasFrom, int direction, bool fullScreen, bool wait) const;
  uint32_t StartPlay(int from, int to, int direction, bool fullScreen, bool wait);
  void PlayToEnd();  // "play ... wait"
  void StopPlay(PlayMode mode);
  uint32_t SeekTo(int frame, bool wait);
  void Tick();
  void ScheduleTick(double nowMs);  // the presenter's next tick, at the clock's next frame
  void ReleaseHold(double nowMs);
  void SettlePlay();  // ends play whose clock has reached its end (before the next tick does)
  // The section the device loops over ("set ... loop from A to B"): whether a play from `from`
  // to `to` in `direction` goes round it, and going round it once its clock has passed the end.
  bool LoopsOver(int from, int to, int direction, bool wait) const;
  void StartLoop(bool loops);
  void WrapLoop(double nowMs);
  void OnFocusFrame();
  bool ShowFrame(int frame);
  void Present(FramePtr picture, int frame);
  void PrepareAhead();  // the windows convert the next pictures ahead
  bool ShowNearest(int frame);
  void CountPresented(double nowMs);  // the picture play has just put on show
  bool ShowNearestCached(int frame, int reach);
  void ShowStandIn(int frame);
  int CurrentPosition() const;
  int PictureFrame(int position) const;  // the picture shown at a position
  FramePtr CurrentPicture();
  bool SoundPlays() const;
  void StartSound(bool hold);
  void CueSound();  // while not playing: the sound of the position decoded ahead
  void EnterFullScreen();
  void LeaveFullScreen();
  double NowMs() const;

  std::shared_ptr<MovieDeviceType> type_;
  MediaInfo info_;
  FrameStore store_;
  Presenter presenter_;
  std::unique_ptr<VideoView> window_;      // the decorated window (video only)
  std::unique_ptr<VideoView> fullScreen_;  // while play runs full screen
  QPointer<QDialog> properties_;           // the configure dialog while it is open
  std::unique_ptr<AudioOutput> audio_;     // null without sound or sound device
  std::unique_ptr<CacheWorker> worker_;    // destroyed first: it uses the store and the media
  std::thread indexer_;                    // reads a big file's index while the movie is open
  std::atomic<bool> stopIndexing_{false};
  FrameConverter converter_;               // for update and capture

  PlayClock clock_;
  PlayMode mode_ = PlayMode::kStopped;
  int position_ = 0;         // frames, while not playing
  int lastDirection_ = 1;    // of the last play or step
  int speed_ = 1000;         // thousandths of normal speed
  double holdSinceMs_ = 0;   // when play began waiting for its sound
  bool milliseconds_ = false;  // time format
  int leftVolume_ = 1000, rightVolume_ = 1000;
  QSize display_;            // the pictures' display size (pixel aspect and turn applied)
  FramePtr shown_;           // the picture on screen
  int shownFrame_ = -1;      // its frame number
  FactsMode factsMode_ = FactsMode::kOff;
  std::vector<int64_t> framePts_;  // the frames' presentation times, once read
  int64_t firstPts_ = 0;           // the first of them
  bool framePtsRead_ = false;
  int loopFirst_ = 0, loopLast_ = -1;  // the section to loop over (none while first > last)
  bool looping_ = false;     // the play under way goes round the section
  bool behind_ = false;      // a seek's exact picture is still being decoded (a stand-in shows)
  double lastSeekMs_ = 0;    // when the last seek came
  PresentCounts counts_;     // what the last play presented ("status ... presentation")
  int countedFrame_ = -1;    // the last picture it counted
  QString detail_;           // explanation of the last failure
};

}  // namespace dev
