// An application-wide filter that takes the media keys before any window's own key handling.
#include "desktop/media_keys.h"

#include <QCoreApplication>
#include <QKeyEvent>

namespace desk {
namespace {

class MediaKeyFilter : public QObject {
 public:
  MediaKeyFilter(QObject* parent, MediaControls controls) : QObject(parent), controls_(std::move(controls)) {}

 protected:
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() != QEvent::KeyPress && e->type() != QEvent::KeyRelease) return false;
    const std::function<void()>* action = ActionFor(static_cast<QKeyEvent*>(e)->key());
    if (!action) return false;
    auto* key = static_cast<QKeyEvent*>(e);
    // The press acts once (a held key repeats nothing); the release is only taken.
    if (e->type() == QEvent::KeyPress && !key->isAutoRepeat() && *action) (*action)();
    return true;
  }

 private:
  const std::function<void()>* ActionFor(int key) const {
    switch (key) {
      case Qt::Key_MediaTogglePlayPause: return &controls_.playPause;
      case Qt::Key_MediaPlay: return &controls_.play;
      case Qt::Key_MediaPause: return &controls_.pause;
      case Qt::Key_MediaStop: return &controls_.stop;
      case Qt::Key_MediaNext: return &controls_.next;
      case Qt::Key_MediaPrevious: return &controls_.previous;
      default: return nullptr;
    }
  }
  MediaControls controls_;
};

}  // namespace

void AcceptMediaKeys(QObject* owner, MediaControls controls) {
  QCoreApplication* application = QCoreApplication::instance();
  if (!owner || !application) return;
  // The filter belongs to the owner: it goes, and stops filtering, when the owner does.
  application->installEventFilter(new MediaKeyFilter(owner, std::move(controls)));
}

}  // namespace desk
