// Helpers of the control-layer tests: fixed twips per pixel, synthetic mouse and key events.
#pragma once

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QString>
#include <QWidget>
#include <string>
#include <vector>

#include "platform/screen.h"

namespace ui_test {

// Fixes the screen's twips per pixel for the lifetime of the object.
class ScopedTwips {
 public:
  ScopedTwips(int tx, int ty) { ui::OverrideTwipsPerPixel(tx, ty); }
  ~ScopedTwips() { ui::OverrideTwipsPerPixel(0, 0); }
};

inline void SendMouse(QWidget* w, QEvent::Type type, QPoint at, Qt::MouseButton button = Qt::LeftButton,
                      Qt::KeyboardModifiers mods = Qt::NoModifier) {
  Qt::MouseButtons held = (type == QEvent::MouseButtonRelease) ? Qt::NoButton : Qt::MouseButtons(button);
  if (type == QEvent::MouseMove) held = button;
  QMouseEvent e(type, QPointF(at), w->mapToGlobal(QPointF(at)), type == QEvent::MouseMove ? Qt::NoButton : button,
                held, mods);
  QApplication::sendEvent(w, &e);
}

// A double click as the window system delivers it to a widget: press, release, double click, release.
inline void SendDoubleClick(QWidget* w, QPoint at) {
  SendMouse(w, QEvent::MouseButtonPress, at);
  SendMouse(w, QEvent::MouseButtonRelease, at);
  SendMouse(w, QEvent::MouseButtonDblClick, at);
  SendMouse(w, QEvent::MouseButtonRelease, at);
}

inline void SendKey(QWidget* w, QEvent::Type type, int key, const QString& text = QString(),
                    Qt::KeyboardModifiers mods = Qt::NoModifier) {
  QKeyEvent e(type, key, mods, text);
  QApplication::sendEvent(w, &e);
}

// An event log: each handler appends a line.
using Log = std::vector<std::string>;

}  // namespace ui_test
