/*
 * Exports the frames between the two marks into a new file while the player stays usable.
 * ExportSection asks for the target and creates the window, whose job runs on a worker thread
 * twice: first to plan, then to write. The worker leaves its results in members and raises
 * finished_ last; the UI thread's timer sees that in Poll, joins the thread and only then reads
 * them. Planning leads through Planned to StartWriting, and writing leads to Finish, which reports
 * the outcome and closes the window. Cancelling at any stage only sets progress_.cancel.
 */
#include "sidewindows/export_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFileInfo>
#include <QPointer>
#include <QVBoxLayout>

#include "engine/player.h"
#include "platform/dialogs.h"
#include "shell/form1.h"

namespace orb {
namespace {

constexpr int kPollMs = 100;  // the window's figures are refreshed this often


// Rounds to the nearest second and lets minutes run past 59: 89500 ms gives 90 s and "1:30", an
// hour gives "60:00".
QString TimeText(qint64 ms) {
  const qint64 s = (ms + 500) / 1000;
  return QStringLiteral("%1:%2").arg(s / 60).arg(s % 60, 2, 10, QLatin1Char('0'));
}

// The save dialog's filter: the source's own container first, then the others.
QString ExportFilter(const QString& sourceSuffix) {
  QStringList kinds = dev::ExportExtensions();
  const QString own = sourceSuffix.toLower();
  // A suffix that is not among the export kinds is not added; the list then keeps its order.
  if (kinds.removeAll(own) > 0) kinds.prepend(own);
  QStringList parts;
  for (const QString& k : kinds) parts << k.toUpper() << "*." + k;
  return parts.join('|');
}

}  // namespace

bool CanExportSection(const Player& p) {
  // Equal marks pass; a start after the end does not.
  return p.st.FileOpen == 1 && p.st.MarkASet != 0 && p.st.MarkBSet != 0 && p.st.MarkA <= p.st.MarkB &&
         !p.st.MovieFileName.isEmpty();
}

void ExportSection(Player& p) {
  if (!CanExportSection(p)) return;
  // The main window is the parent of each export window, so searching its children finds a running
  // export without a separate pointer to keep up to date.
  if (ExportWindow* running = p.win.form1 ? p.win.form1->findChild<ExportWindow*>() : nullptr) {
    running->raise();
    running->activateWindow();
    return;
  }
  // Copied before the dialog opens, so marks moved while it shows do not change this export.
  const QString source = p.st.MovieFileName;
  const int first = p.st.MarkA, last = p.st.MarkB;
  const QFileInfo info(source);
  const QString suffix = info.suffix().isEmpty() ? QStringLiteral("mp4") : info.suffix();
  // For clip.mp4 with marks 100 and 250 this suggests "clip_100-250.mp4".
  const QString suggested = QStringLiteral("%1_%2-%3.%4").arg(info.completeBaseName()).arg(first).arg(last).arg(suffix);
  ui::Dialogs& dialogs = ui::CurrentDialogs();
  // The dialog asks before an existing file is replaced.
  QString target = dialogs.SaveFileNameTitled(QCoreApplication::translate("ExportWindow", "区間の書き出し"), ExportFilter(suffix), info.absolutePath(), suggested).trimmed();
  if (target.isEmpty()) return;
  if (QFileInfo(target).suffix().isEmpty()) target += "." + suffix;
  if (QFileInfo(target).absoluteFilePath() == info.absoluteFilePath()) {
    dialogs.Message(QCoreApplication::translate("ExportWindow", "書き出し先が元の動画と同じです。"), ui::Icon::Exclamation, QCoreApplication::translate("ExportWindow", "区間の書き出し"));
    return;
  }
  if (!p.win.form1) return;  // the player quit meanwhile
  // Planned on the export's own thread: a big movie whose index is still being read is read
  // through there, and the window (with Cancel) shows meanwhile.
  auto* window = new ExportWindow(p, source, first, last, target);
  // No pointer is kept: the window deletes itself on closing.
  window->Start();
}

ExportWindow::ExportWindow(Player& p, const QString& source, int first, int last, const QString& target)
    : QWidget(p.win.form1, Qt::Tool), p_(p), job_(std::make_unique<dev::SectionExport>()), source_(source),
      first_(first), last_(last), target_(target), stage_(Stage::kPlanning) {
  Build();
}

// The job must already hold its plan, because Build calls Poll and Poll reads the frame count at
// this stage. Start then goes straight to writing.
ExportWindow::ExportWindow(Player& p, std::unique_ptr<dev::SectionExport> job, const QString& target)
    : QWidget(p.win.form1, Qt::Tool), p_(p), job_(std::move(job)), target_(target), stage_(Stage::kWriting),
      prepared_(true) {
  Build();
}

void ExportWindow::Build() {
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(QCoreApplication::translate("ExportWindow", "区間の書き出し"));
  FileLabel.setText(QFileInfo(target_).fileName());
  CancelButton.setText(QCoreApplication::translate("ExportWindow", "キャンセル"));
  auto* layout = new QVBoxLayout(this);
  for (QWidget* w : std::initializer_list<QWidget*>{&FileLabel, &FramesLabel, &TimeLabel, &Bar, &CancelButton})
    layout->addWidget(w);
  // The window stays up until the worker has noticed the flag and Poll has seen it end.
  connect(&CancelButton, &QPushButton::clicked, this, [this] { progress_.cancel = true; });
  connect(&poll_, &QTimer::timeout, this, &ExportWindow::Poll);
  poll_.setInterval(kPollMs);
  Poll();
}

// The worker uses this object's members, so it must end before they go. Setting cancel first keeps
// the join short.
ExportWindow::~ExportWindow() {
  progress_.cancel = true;
  if (worker_.joinable()) worker_.join();
}

void ExportWindow::Start() {
  if (stage_ == Stage::kWriting) return StartWriting();
  if (!dev::StartThread(worker_, [this] {
        prepared_ = job_->Prepare(source_, first_, last_, target_, error_, progress_.cancel);
        finished_ = true;
      })) {
    // prepared_ is still false here, so the next Poll takes the ordinary failure path and shows
    // this text.
    error_ = QCoreApplication::translate("ExportWindow", "%1 を書き出せません: スレッドを始められません。").arg(target_);
    finished_ = true;
  }
  show();
  poll_.start();
}

// The plan is back on the UI thread: a failure is told, a whole re-encode is told before it starts.
void ExportWindow::Planned() {
  // Stopped first, so the notice below, which runs its own event loop, cannot bring Poll back in
  // here.
  poll_.stop();
  if (worker_.joinable()) worker_.join();
  // The flag serves both stages; left set, it would make the first Poll of the writing stage
  // finish at once.
  finished_ = false;
  if (!prepared_ || progress_.cancel) {
    ok_ = false;
    if (progress_.cancel) error_ = QCoreApplication::translate("SectionExport", "書き出しを取り消しました。");
    return Finish();
  }
  if (job_->Plan().wholeReencode) {
    const QPointer<ExportWindow> self(this);  // the player may quit while the notice shows
    ui::CurrentDialogs().Message(QCoreApplication::translate("ExportWindow", "%1、区間全体を符号化し直します。時間がかかります。").arg(job_->Plan().reason),
                                 ui::Icon::Information, QCoreApplication::translate("ExportWindow", "区間の書き出し"));
    if (!self) return;
    // The stage is still planning while the notice shows, so a close or Cancel in that time is
    // only noted in the flag and acted on here.
    if (progress_.cancel) {
      error_ = QCoreApplication::translate("SectionExport", "書き出しを取り消しました。");
      return Finish();
    }
  }
  StartWriting();
}

void ExportWindow::StartWriting() {
  stage_ = Stage::kWriting;
  // Started here so that planning time does not distort the estimate of the time left.
  clock_.start();
  progress_.total = job_->Plan().Frames();
  Bar.setRange(0, job_->Plan().Frames());
  if (!dev::StartThread(worker_, [this] {
        ok_ = job_->Run(progress_, error_);
        finished_ = true;
      })) {
    error_ = QCoreApplication::translate("ExportWindow", "%1 を書き出せません: スレッドを始められません。").arg(target_);
    finished_ = true;
  }
  Poll();
  show();
  poll_.start();
}

void ExportWindow::Poll() {
  if (stage_ == Stage::kPlanning) {
    FramesLabel.setText(QCoreApplication::translate("ExportWindow", "区間を準備しています…"));
    TimeLabel.setText(QCoreApplication::translate("ExportWindow", "残り時間 -:--"));
    Bar.setRange(0, 0);  // busy: the length is not known yet
    if (finished_) Planned();
    return;
  }
  if (stage_ != Stage::kWriting) return;
  const int done = progress_.done, total = std::max(1, job_->Plan().Frames());
  FramesLabel.setText(QCoreApplication::translate("ExportWindow", "フレーム %1 / %2").arg(done).arg(total));
  // Assumes a steady pace: 50 of 200 frames in 10 s gives 10000 * 150 / 50 = 30000 ms, shown as
  // 0:30. With no frame done there is nothing to divide by, so dashes stay.
  TimeLabel.setText(done > 0 && clock_.isValid()
                        ? QCoreApplication::translate("ExportWindow", "残り時間 %1").arg(TimeText(clock_.elapsed() * (total - done) / done))
                        : QCoreApplication::translate("ExportWindow", "残り時間 -:--"));
  Bar.setValue(done);
  if (finished_) Finish();
}

void ExportWindow::Finish() {
  poll_.stop();
  if (worker_.joinable()) worker_.join();
  finished_ = false;
  // With the thread joined and the stage ended, closeEvent lets the close() below through.
  stage_ = Stage::kEnded;
  const QString text = ok_ ? QCoreApplication::translate("ExportWindow", "%1 に書き出しました (%2 フレーム)。").arg(target_).arg(job_->Plan().Frames()) : error_;
  hide();
  // A cancelled export is the user's own choice, so it is not shown as a critical error.
  const bool quiet = ok_ || progress_.cancel;
  ui::CurrentDialogs().Message(text, quiet ? ui::Icon::Information : ui::Icon::Critical, QCoreApplication::translate("ExportWindow", "区間の書き出し"));
  close();
}

void ExportWindow::closeEvent(QCloseEvent* event) {
  // The close box cancels a running export; the window goes once the export has stopped.
  if (worker_.joinable() || stage_ == Stage::kPlanning) {
    progress_.cancel = true;
    event->ignore();
    return;
  }
  event->accept();
}

}  // namespace orb
