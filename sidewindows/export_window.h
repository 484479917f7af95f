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

// The progress window of a running export: the frames done, the time left and Cancel. It goes
// when the export ends, after saying how it ended.
class ExportWindow : public QWidget {
  Q_OBJECT
 public:
  ExportWindow(Player& p, std::unique_ptr<dev::SectionExport> job, const QString& target);
  ~ExportWindow() override;
  void Start();
  bool Running() const { return worker_.joinable(); }

  QLabel FileLabel{this};
  QLabel FramesLabel{this};
  QLabel TimeLabel{this};
  QProgressBar Bar{this};
  QPushButton CancelButton{this};

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void Poll();
  void Finish();

  Player& p_;
  std::unique_ptr<dev::SectionExport> job_;
  QString target_;
  dev::ExportProgress progress_;
  std::thread worker_;
  std::atomic<bool> finished_{false};
  bool ok_ = false;
  QString error_;
  QTimer poll_;
  QElapsedTimer clock_;
};

}  // namespace orb
