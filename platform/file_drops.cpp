// A filter on the window that takes drags carrying links and turns the drop into file names.
#include "platform/file_drops.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QPointer>
#include <QTimer>
#include <QUrl>
#include <QWidget>

namespace ui {
namespace {

// A child of the window, so Qt deletes it along with the window and nobody else has to own it.
class DropFilter : public QObject {
 public:
  DropFilter(QWidget* window, FilesDropped dropped) : QObject(window), window_(window), dropped_(std::move(dropped)) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override {
    if (watched != window_) return false;
    switch (e->type()) {
      case QEvent::DragEnter:
      case QEvent::DragMove: {
        // QDragEnterEvent and QDragMoveEvent both derive from QDropEvent, so one cast serves both
        // cases.
        auto* d = static_cast<QDropEvent*>(e);
        if (!d->mimeData() || !d->mimeData()->hasUrls()) return false;
        // Copy, whatever the source proposed: a move could lead the source to delete its files.
        d->setDropAction(Qt::CopyAction);
        d->accept();
        return true;
      }
      case QEvent::Drop: {
        auto* d = static_cast<QDropEvent*>(e);
        if (!d->mimeData() || !d->mimeData()->hasUrls()) return false;
        // Filled now because the mime data belongs to the drag and may be gone when the timer
        // fires. The timer's context is this filter, so the call is dropped if the window dies
        // first.
        QStringList files, others;
        for (const QUrl& url : d->mimeData()->urls()) {
          if (url.isLocalFile()) {
            files.append(url.toLocalFile());
          } else {
            others.append(url.toString());
          }
        }
        d->setDropAction(Qt::CopyAction);
        d->accept();
        // The drop ends first; the files are handed over from the event loop.
        QTimer::singleShot(0, this, [this, files, others] {
          if (dropped_) dropped_(files, others);
        });
        return true;
      }
      default:
        return false;
    }
  }

 private:
  QPointer<QWidget> window_;
  FilesDropped dropped_;
};

}  // namespace

void AcceptFileDrops(QWidget* window, FilesDropped dropped) {
  if (!window) return;
  window->setAcceptDrops(true);
  // After a second call for the same window the newer filter runs first and, by returning true,
  // keeps link drops from the older one.
  window->installEventFilter(new DropFilter(window, std::move(dropped)));
}

}  // namespace ui
