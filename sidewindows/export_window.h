// Exporting the A-B section ("区間の書き出し", the menu item and W): the save dialog, then a
// progress window while the section is written on a thread of its own, with Cancel.
#pragma once

#include <memory>
#include <thread>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QWidget>
#include <QElapsedTimer>

#include "device/section_export.h"

namespace orb {

struct Player;

// A movie is open and both marks are set.
bool CanExportSection(const Player& p);
// Asks for a file name and starts writing frames MarkA to MarkB of the open movie into it. One
// export at a time: while one runs its window comes to the front instead.
void ExportSection(Player& p);

// The progress window of an export: while the section is planned (the movie opened and indexed
// on the export's own thread) it says so, then it shows the frames done and the time left; Cancel
// works in both. It goes when the export ends, after saying how it ended.
class ExportWindow : public QWidget {
  Q_OBJECT
 public:
  // An export still to plan: Start() plans it off the UI thread, tells a whole re-encode, writes.
  ExportWindow(Player& p, const QString& source, int first, int last, const QString& target);
  // An export already planned.
  ExportWindow(Player& p, std::unique_ptr<dev::SectionExport> job, const QString& target);
  ~ExportWindow() override;
  void Start();
  bool Running() const { return worker_.joinable(); }
  bool Planning() const { return stage_ == Stage::kPlanning; }
  // What the export tells and how it is stopped or held (for a watcher beside this window).
  dev::ExportProgress& Progress() { return progress_; }

  QLabel FileLabel{this};
  QLabel FramesLabel{this};
  QLabel TimeLabel{this};
  QProgressBar Bar{this};
  QPushButton CancelButton{this};

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void Poll();
  void Planned();
  void StartWriting();
  void Finish();
  void Build();

  enum class Stage { kPlanning, kWriting, kEnded };
  Player& p_;
  std::unique_ptr<dev::SectionExport> job_;
  QString source_;
  int first_ = 0, last_ = -1;
  QString target_;
  Stage stage_ = Stage::kWriting;
  bool prepared_ = false;
  dev::ExportProgress progress_;
  std::thread worker_;
  std::atomic<bool> finished_{false};
  bool ok_ = false;
  QString error_;
  QTimer poll_;
  QElapsedTimer clock_;
};

}  // namespace orb
