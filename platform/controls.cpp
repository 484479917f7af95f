#include "platform/controls.h"

#include <cmath>
#include <QCoreApplication>
#include <QCursor>
#include <QAbstractItemView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QPointer>

#include "platform/colors.h"
#include "platform/fonts.h"
#include "platform/key_releases.h"
#include "platform/keys.h"
#include "platform/screen.h"

namespace ui {
namespace {

int RoundToInt(double v) { return int(std::floor(v + 0.5)); }

// The top-level window a control belongs to, or nullptr while it has none.
Window* OwningWindow(const QWidget* w) {
  for (const QWidget* p = w ? w->parentWidget() : nullptr; p; p = p->parentWidget()) {
    if (auto* win = qobject_cast<Window*>(const_cast<QWidget*>(p))) return win;
  }
  return nullptr;
}

// The buttons held during a move: 1 left, 2 right, 4 middle, added.
int HeldButtons(Qt::MouseButtons b) {
  int code = 0;
  if (b & Qt::LeftButton) code |= kLeftButton;
  if (b & Qt::RightButton) code |= kRightButton;
  if (b & Qt::MiddleButton) code |= kMiddleButton;
  return code;
}

// The character code a key press types (0 for keys that type nothing).
int AsciiOf(const QKeyEvent& e) {
  const QString text = e.text();
  if (text.isEmpty()) return 0;
  return text.at(0).unicode();
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Control

// A control without a font of its own shows its window's font (Qt passes it down).
Control::Control(QWidget* parent) : QWidget(parent) {
  setMouseTracking(true);  // MouseMove also while no button is down (the hover help needs it)
  fontName_ = kDefaultFontName;
  if (const Window* w = OwningWindow(this)) {
    fontName_ = w->FontName();
    fontPoints_ = w->FontSize();
    fontBold_ = w->FontBold();
  } else {
    setFont(MakeFont(fontName_, fontPoints_, fontBold_));
  }
  if (parent) QWidget::setVisible(true);
}

float Control::UnitsPerPixel() const {
  const Window* w = OwningWindow(this);
  return (w && w->CoordinateScale() == Scale::Twips) ? float(TwipsPerPixelX()) : 1.0f;
}

float Control::UnitsPerPixelY() const {
  const Window* w = OwningWindow(this);
  return (w && w->CoordinateScale() == Scale::Twips) ? float(TwipsPerPixelY()) : 1.0f;
}

void Control::Reposition() {
  const double ux = UnitsPerPixel(), uy = UnitsPerPixelY();
  setGeometry(RoundToInt(left_ / ux), RoundToInt(top_ / uy), std::max(0, RoundToInt(width_ / ux)),
              std::max(0, RoundToInt(height_ / uy)));
}

void Control::SetLeft(float v) { left_ = v; Reposition(); }
void Control::SetTop(float v) { top_ = v; Reposition(); }
void Control::SetWidth(float v) { width_ = v; Reposition(); }
void Control::SetHeight(float v) { height_ = v; Reposition(); }

void Control::Move(float left, float top, float width, float height) {
  left_ = left;
  top_ = top;
  width_ = width;
  height_ = height;
  Reposition();
}

void Control::SetVisible(bool v) {
  visible_ = v;
  QWidget::setVisible(v);
}

void Control::SetEnabled(bool v) {
  enabled_ = v;
  QWidget::setEnabled(v);
}

void Control::SetForeColor(uint32_t colorref) {
  fore_ = colorref;
  foreSet_ = true;
  ApplyColours();
  update();
}

void Control::SetBackColor(uint32_t colorref) {
  back_ = colorref;
  backSet_ = true;
  ApplyColours();
  update();
}

// The colours set on the control reach its inner widget only: the controls drawn by hand use
// fore_ and back_ themselves, and what a frame holds keeps its own colours.
void Control::ApplyColours() {
  if (!inner_) return;
  const bool textual = qobject_cast<QLineEdit*>(inner_) || qobject_cast<QPlainTextEdit*>(inner_) ||
                       qobject_cast<QAbstractItemView*>(inner_);
  QPalette p = inner_->palette();
  if (foreSet_) {
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
      p.setColor(role, ColorFromRef(fore_));
      p.setColor(QPalette::Disabled, role, QColor(128, 128, 128));  // a disabled control greys
    }
  }
  if (backSet_) {
    p.setColor(textual ? QPalette::Base : QPalette::Window, ColorFromRef(back_));
    p.setColor(QPalette::Button, ColorFromRef(back_));
    if (!textual) inner_->setAutoFillBackground(true);  // around a check box's or option's text
  }
  inner_->setPalette(p);
}

void Control::SetFontSpec(const QString& name, float points, bool bold) {
  fontName_ = name;
  fontPoints_ = points;
  fontBold_ = bold;
  setFont(MakeFont(name, points, bold));
  update();
}

void Control::SetFontSize(float points) { SetFontSpec(fontName_, points, fontBold_); }

// The pointer over the control, its inner widget included (a text box's own I-beam gives way).
void Control::SetCursorImage(const QImage& image, int hotX, int hotY) {
  if (image.isNull()) {
    unsetCursor();
    if (inner_) inner_->unsetCursor();
    return;
  }
  const QCursor cursor(QPixmap::fromImage(image), hotX, hotY);
  setCursor(cursor);
  if (inner_) inner_->setCursor(cursor);
}

bool Control::HasFocus() const { return hasFocus() || (inner_ && inner_->hasFocus()); }

void Control::SetStandardCursor(Qt::CursorShape shape) {
  setCursor(shape);
  if (inner_) inner_->setCursor(shape);
}

QPointF Control::ToUnits(QPointF pixel) const {
  return {pixel.x() * TwipsPerPixelX(), pixel.y() * TwipsPerPixelY()};
}

QPointF Control::ToPixels(QPointF units) const {
  return {units.x() / TwipsPerPixelX(), units.y() / TwipsPerPixelY()};
}

void Control::SetInner(QWidget* inner) {
  if (inner_) inner_->removeEventFilter(this);
  inner_ = inner;
  inner->setParent(this);
  inner->setGeometry(rect());
  inner->installEventFilter(this);
  inner->setMouseTracking(true);
  setFocusProxy(inner);
  ApplyColours();
  inner->show();
}

void Control::resizeEvent(QResizeEvent* e) {
  if (inner_) inner_->setGeometry(rect());
  QWidget::resizeEvent(e);
}

// Mouse events, whether they reach the control or its inner widget (pos in the control's pixels).
void Control::HandleMouse(QEvent* event, QPoint pos) {
  auto* e = static_cast<QMouseEvent*>(event);
  const QPointF at = ToUnits(QPointF(pos));
  const int shift = ShiftState(e->modifiers());
  switch (event->type()) {
    case QEvent::MouseButtonPress:
      pressed_ = true;
      doubleClicked_ = false;
      if (MouseDown) MouseDown(ButtonCode(e->button()), shift, float(at.x()), float(at.y()));
      break;
    case QEvent::MouseMove:
      if (MouseMove) MouseMove(HeldButtons(e->buttons()), shift, float(at.x()), float(at.y()));
      break;
    case QEvent::MouseButtonRelease: {
      const bool click = pressed_ && !doubleClicked_ && e->button() == Qt::LeftButton &&
                         rect().contains(pos) && clickOnRelease_;
      pressed_ = false;
      doubleClicked_ = false;
      if (MouseUp) MouseUp(ButtonCode(e->button()), shift, float(at.x()), float(at.y()));
      if (click && Click) Click();
      break;
    }
    case QEvent::MouseButtonDblClick:
      if (e->button() != Qt::LeftButton) {  // only the left button double-clicks
        pressed_ = true;
        doubleClicked_ = false;
        if (MouseDown) MouseDown(ButtonCode(e->button()), shift, float(at.x()), float(at.y()));
        break;
      }
      // The second press of a double click: no MouseDown, and its release makes no Click.
      pressed_ = true;
      doubleClicked_ = true;
      if (DblClick) DblClick();
      break;
    default:
      break;
  }
}

void Control::mousePressEvent(QMouseEvent* e) { HandleMouse(e, e->position().toPoint()); e->accept(); }
void Control::mouseMoveEvent(QMouseEvent* e) { HandleMouse(e, e->position().toPoint()); e->accept(); }
void Control::mouseReleaseEvent(QMouseEvent* e) { HandleMouse(e, e->position().toPoint()); e->accept(); }
void Control::mouseDoubleClickEvent(QMouseEvent* e) { HandleMouse(e, e->position().toPoint()); e->accept(); }

// KeyDown, then KeyPress for a key that types a character: the window's handlers first when it
// previews keys. Returns true when the key's own action (typing into a text box) must not happen.
bool Control::HandleKeyDown(QKeyEvent* e) {
  Window* win = OwningWindow(this);
  if (win) {
    QPointer<Control> self(this);
    win->Releases().Press(*e);  // waiting releases first, or this press continues a held key
    if (!self) return true;
  }
  const int shift = ShiftState(e->modifiers());
  int code = VirtualKey(*e);
  bool swallowed = false;
  if (win && win->PreviewKeyDown(code, shift)) swallowed = true;
  if (!swallowed && code != 0 && KeyDown) {
    KeyDown(code, shift);
    swallowed = code == 0;
  }
  int ascii = AsciiOf(*e);
  if (ascii != 0) {
    const int typed = ascii;
    if (win && win->PreviewKeyPress(ascii)) ascii = 0;
    if (ascii != 0 && KeyPress) KeyPress(ascii);
    if (ascii == 0) return true;
    if (ascii != typed && !swallowed) return DeliverKeyToInner(e, ascii);
  }
  return swallowed;
}

// A held key repeats as further key-downs; the window system's repeat releases are no key-ups.
// The window's own key releases decide when the release reaches the handlers.
bool Control::HandleKeyUp(QKeyEvent* e) {
  if (e->isAutoRepeat()) return false;
  const int shift = ShiftState(e->modifiers());
  const int code = VirtualKey(*e);
  QPointer<Control> self(this);
  auto deliver = [self, code, shift] {
    if (!self) return true;
    Window* win = OwningWindow(self);
    int key = code;
    if (win && win->PreviewKeyUp(key, shift)) return true;
    if (!self || key == 0 || !self->KeyUp) return false;
    self->KeyUp(key, shift);
    return key == 0;
  };
  Window* win = OwningWindow(this);
  return win ? win->Releases().Release(*e, deliver) : deliver();
}

// A KeyPress handler replaced the typed character: the inner widget gets the new one.
bool Control::DeliverKeyToInner(QKeyEvent* e, int ascii) {
  if (!inner_) return true;
  QKeyEvent replaced(e->type(), 0, e->modifiers(), QString(QChar(ascii)));
  static_cast<QObject*>(inner_)->event(&replaced);  // straight to the widget: handlers ran already
  return true;
}

void Control::keyPressEvent(QKeyEvent* e) {
  HandleKeyDown(e);
  e->accept();  // the window saw the key already when it previews; it must not see it twice
}

void Control::keyReleaseEvent(QKeyEvent* e) {
  HandleKeyUp(e);
  e->accept();
}

void Control::changeEvent(QEvent* e) { QWidget::changeEvent(e); }

// The inner widget's keys and mouse events run the control's handlers before the widget acts.
bool Control::eventFilter(QObject* watched, QEvent* event) {
  if (watched != inner_) return QWidget::eventFilter(watched, event);
  switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
      auto* e = static_cast<QKeyEvent*>(event);
      const bool swallow = event->type() == QEvent::KeyPress ? HandleKeyDown(e) : HandleKeyUp(e);
      if (swallow) return true;
      // Let the widget act, and keep the key from travelling on to the window.
      static_cast<QObject*>(inner_)->event(e);
      e->accept();
      return true;
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseMove:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick: {
      auto* e = static_cast<QMouseEvent*>(event);
      HandleMouse(event, inner_->mapTo(this, e->position().toPoint()));
      return false;
    }
    default:
      return false;
  }
}

}  // namespace ui
