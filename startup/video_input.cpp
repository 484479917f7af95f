// The picture's window takes the panel's keys and the wheel: while the device's video window (in
// full screen too) has the focus, its keys go to the main window's key handler, so the keys work
// wherever the picture is, and the wheel over the picture steps frames.
#include <QCoreApplication>
#include <QKeyEvent>
#include <QWheelEvent>

#include "device/video_window.h"
#include "engine/engine.h"
#include "shell/form1.h"
#include "startup/startup.h"

namespace orb {
namespace {

constexpr int kNotch = 120;        // a wheel's notch in eighths of a degree
constexpr int16_t kShiftStep = 10;  // frames a notch with Shift held

class VideoWindowInput : public QObject {
 public:
  VideoWindowInput(Player& p, QObject* parent) : QObject(parent), p_(p) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    const QEvent::Type type = event->type();
    if (type != QEvent::KeyPress && type != QEvent::KeyRelease && type != QEvent::Wheel) return false;
    if (!watched->isWidgetType()) return false;
    auto* view = dynamic_cast<dev::VideoView*>(static_cast<QWidget*>(watched)->window());
    if (!view || !p_.win.form1) return false;
    if (type == QEvent::Wheel) return Wheel(*static_cast<QWheelEvent*>(event));
    return Key(*view, *static_cast<QKeyEvent*>(event));
  }

 private:
  // The key goes to the main window as if pressed there (the same handler and table). Escape
  // still takes the full-screen picture back to its window.
  bool Key(const dev::VideoView& view, const QKeyEvent& key) {
    if (view.FullScreen() && key.key() == Qt::Key_Escape) return false;
    QKeyEvent copy(key.type(), key.key(), key.modifiers(), key.nativeScanCode(), key.nativeVirtualKey(),
                   key.nativeModifiers(), key.text(), key.isAutoRepeat(), key.count());
    QCoreApplication::sendEvent(p_.win.form1, &copy);
    return true;
  }

  // A notch away from the user steps a frame forward, towards the user one back; ten with Shift.
  // With Ctrl the wheel is the window's own.
  bool Wheel(const QWheelEvent& wheel) {
    if (wheel.modifiers() & Qt::ControlModifier) return false;
    const QPoint angle = wheel.angleDelta();
    turned_ += angle.y() != 0 ? angle.y() : angle.x();
    const int notches = turned_ / kNotch;
    turned_ -= notches * kNotch;
    if (notches == 0 || p_.st.FileOpen != 1) return true;
    const int16_t each = (wheel.modifiers() & Qt::ShiftModifier) ? kShiftStep : 1;
    int16_t step = int16_t(notches * each);
    StepBy(p_, step);
    return true;
  }

  Player& p_;
  int turned_ = 0;  // the part of a notch turned so far (fine-grained wheels and pads)
};

}  // namespace

void WireVideoWindowInput(Player& p) {
  if (!p.win.form1 || !qApp) return;
  qApp->installEventFilter(new VideoWindowInput(p, p.win.form1));
}

}  // namespace orb
