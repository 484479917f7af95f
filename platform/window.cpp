// Top-level windows, timers and letting pending events run.
#include <cmath>
#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QEventLoop>
#include <QHideEvent>
#include <QPointer>
#include <QTimer>
#include <QWindow>

#include "platform/colors.h"
#include "platform/controls.h"
#include "platform/fonts.h"
#include "platform/key_releases.h"
#include "platform/keys.h"
#include "platform/outline.h"
#include "platform/screen.h"

namespace ui {
namespace {

int PixelsOf(int twips, int factor) { return int(std::floor(double(twips) / factor + 0.5)); }

}  // namespace

// ---------------------------------------------------------------------------------------------
// Window

Window::Window(Scale scale, QWidget* parent)
    : QWidget(parent, Qt::Window), scale_(scale), releases_(new KeyReleases(this)) {
  AskForRepeatsAsPresses();
  fontName_ = kDefaultFontName;
  setFont(MakeFont(fontName_, fontPoints_, fontBold_));
  setMouseTracking(true);  // MouseMove over the bare window also without a button down
  setAttribute(Qt::WA_DeleteOnClose, false);
}

Window::~Window() {
  SetBusyCursor(false);
  if (following_) qApp->removeEventFilter(this);
}

QString Window::Caption() const { return windowTitle(); }
void Window::SetCaption(const QString& text) { setWindowTitle(text); }

void Window::SetBorderless(bool on) {
  const bool shown = isVisible();
  setWindowFlag(Qt::FramelessWindowHint, on);
  if (shown) show();
}

// A tool window: a caption with a close button only, no minimise or maximise button and no
// entry in the task bar.
void Window::SetToolWindow(bool on) {
  const bool shown = isVisible();
  Qt::WindowFlags flags = windowFlags();
  const Qt::WindowFlags caption = Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint;
  if (on) {
    flags = (flags & ~Qt::WindowMinMaxButtonsHint) | Qt::Tool | caption;
  } else {
    flags = (flags & ~(Qt::Tool | caption)) | Qt::Window;
  }
  setWindowFlags(flags);
  if (shown) show();
}

// A dialog stays with the window that owns it (its parent) and has no task-bar entry of its own.
void Window::SetDialogFrame(bool on) {
  const bool shown = isVisible();
  Qt::WindowFlags flags = windowFlags();
  const Qt::WindowFlags caption = Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint;
  if (on) {
    flags = (flags & ~(Qt::WindowMinMaxButtonsHint | Qt::WindowType_Mask)) | Qt::Dialog | caption;
  } else {
    flags = (flags & ~(Qt::WindowType_Mask | caption)) | Qt::Window;
  }
  setWindowFlags(flags);
  if (shown) show();
}

void Window::SetFixedSize(bool on) {
  fixedSize_ = on;
  if (on) {
    setFixedSize(size());
  } else {
    setMinimumSize(0, 0);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
  }
}

void Window::SetKeyPreview(bool on) { keyPreview_ = on; }

void Window::SetBackColor(uint32_t colorref) {
  back_ = colorref;
  update();
}

void Window::SetBackground(const QImage& picture) {
  background_ = picture;
  update();
}

void Window::SetFontSpec(const QString& name, float points, bool bold) {
  fontName_ = name;
  fontPoints_ = points;
  fontBold_ = bold;
  setFont(MakeFont(name, points, bold));
}

// A value set in twips reads back as set while the pixels it gave still hold.
int Window::TwipsOf(const TwipsMemo& memo, int pixels, int factor) const {
  if (memo.set && memo.pixels == pixels) return memo.twips;
  return pixels * factor;
}

int Window::LeftTwips() const { return TwipsOf(leftMemo_, frameGeometry().x(), TwipsPerPixelX()); }
int Window::TopTwips() const { return TwipsOf(topMemo_, frameGeometry().y(), TwipsPerPixelY()); }
int Window::WidthTwips() const { return TwipsOf(widthMemo_, frameGeometry().width(), TwipsPerPixelX()); }
int Window::HeightTwips() const {
  return TwipsOf(heightMemo_, frameGeometry().height(), TwipsPerPixelY());
}

void Window::SetLeftTwips(int v) {
  const int px = PixelsOf(v, TwipsPerPixelX());
  move(px, frameGeometry().y());
  leftMemo_ = {v, frameGeometry().x(), true};
}

void Window::SetTopTwips(int v) {
  const int px = PixelsOf(v, TwipsPerPixelY());
  move(frameGeometry().x(), px);
  topMemo_ = {v, frameGeometry().y(), true};
}

void Window::SetWidthTwips(int v) {
  widthMemo_ = {v, 0, true};
  ApplyOuterSize();
}

void Window::SetHeightTwips(int v) {
  heightMemo_ = {v, 0, true};
  ApplyOuterSize();
}

void Window::SetClientSizeTwips(int width, int height) {
  widthMemo_ = {};
  heightMemo_ = {};
  const int w = std::max(0, PixelsOf(width, TwipsPerPixelX()));
  const int h = std::max(0, PixelsOf(height, TwipsPerPixelY()));
  if (fixedSize_) {
    setFixedSize(w, h);
  } else {
    resize(w, h);
  }
}

// Outer sizes include the frame; the client area is what is left inside it.
void Window::ApplyOuterSize() {
  const int frameW = frameGeometry().width() - width();
  const int frameH = frameGeometry().height() - height();
  int w = width(), h = height();
  if (widthMemo_.set) w = std::max(0, PixelsOf(widthMemo_.twips, TwipsPerPixelX()) - frameW);
  if (heightMemo_.set) h = std::max(0, PixelsOf(heightMemo_.twips, TwipsPerPixelY()) - frameH);
  if (fixedSize_) {
    setFixedSize(w, h);
  } else {
    resize(w, h);
  }
  if (widthMemo_.set) widthMemo_.pixels = frameGeometry().width();
  if (heightMemo_.set) heightMemo_.pixels = frameGeometry().height();
}

void Window::SetOutline(const QPolygon& points) {
  outline_ = PolygonRegion(points);
  if (outline_.isEmpty()) {
    clearMask();
  } else {
    setMask(outline_);
  }
}

void Window::SetBusyCursor(bool busy) {
  if (busy == busy_) return;
  busy_ = busy;
  if (busy) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
  } else {
    QApplication::restoreOverrideCursor();
  }
}

void Window::Minimize() { showMinimized(); }

void Window::BeginMove() {
  if (following_) return;
  QWindow* handle = windowHandle();
  if (handle && handle->startSystemMove()) return;
  following_ = true;
  grabOffset_ = QCursor::pos() - frameGeometry().topLeft();
  qApp->installEventFilter(this);
}

void Window::FollowPointerFrom(QPoint grabbed) {
  grabOffset_ = grabbed;
  move(QCursor::pos() - grabOffset_);
  if (following_) return;
  following_ = true;
  qApp->installEventFilter(this);
}

void Window::TakeFocus() {
  raise();
  activateWindow();
}

// The window's hide (its close) or its end ends the local event loop.
void Window::ShowModal() {
  QEventLoop loop;
  QPointer<Window> self(this);
  connect(this, &QObject::destroyed, &loop, &QEventLoop::quit);
  setWindowModality(Qt::ApplicationModal);
  modalLoop_ = &loop;
  show();
  TakeFocus();
  if (isVisible()) loop.exec();
  if (!self) return;
  modalLoop_ = nullptr;
  setWindowModality(Qt::NonModal);
}

void Window::hideEvent(QHideEvent* e) {
  if (modalLoop_) modalLoop_->quit();
  QWidget::hideEvent(e);
}

void Window::changeEvent(QEvent* e) {
  if (e->type() == QEvent::ActivationChange) {
    if (isActiveWindow()) {
      if (Activate) Activate();
    } else {
      // Releases that came before the focus went reach the handlers before the loss does.
      QPointer<Window> self(this);
      releases_->DeliverAll();
      if (self && Deactivate) Deactivate();
    }
  }
  QWidget::changeEvent(e);
}

void Window::EnsureLoaded() {
  if (loaded_) return;
  loaded_ = true;
  if (Load) Load();
}

bool Window::PreviewKeyDown(int& keyCode, int shift) {
  if (!keyPreview_ || keyCode == 0 || !KeyDown) return false;
  KeyDown(keyCode, shift);
  return keyCode == 0;
}

bool Window::PreviewKeyUp(int& keyCode, int shift) {
  if (!keyPreview_ || keyCode == 0 || !KeyUp) return false;
  KeyUp(keyCode, shift);
  return keyCode == 0;
}

bool Window::PreviewKeyPress(int& ascii) {
  if (!keyPreview_ || ascii == 0 || !KeyPress) return false;
  KeyPress(ascii);
  return ascii == 0;
}

// While following the pointer (BeginMove), every pointer move moves the window and the release
// of the left button ends it; the controls see neither, as under the system's own move.
bool Window::eventFilter(QObject* watched, QEvent* event) {
  if (!following_) return QWidget::eventFilter(watched, event);
  if (event->type() == QEvent::MouseMove) {
    move(QCursor::pos() - grabOffset_);
    return true;
  }
  if (event->type() == QEvent::MouseButtonRelease &&
      static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
    following_ = false;
    qApp->removeEventFilter(this);
    return true;
  }
  return QWidget::eventFilter(watched, event);
}

void Window::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), ColorFromRef(back_));
  if (!background_.isNull()) p.drawImage(0, 0, background_);
}

void Window::closeEvent(QCloseEvent* e) {
  int cancel = 0;
  if (Unload) Unload(cancel);
  if (cancel != 0) {
    e->ignore();
    return;
  }
  SetBusyCursor(false);
  loaded_ = false;  // shown again, the window loads again
  e->accept();
}

void Window::showEvent(QShowEvent* e) {
  EnsureLoaded();
  QWidget::showEvent(e);
}

// Keys that reach the window itself: no control has the focus.
void Window::keyPressEvent(QKeyEvent* e) {
  QPointer<Window> self(this);
  releases_->Press(*e);
  if (!self) return;
  const int shift = ShiftState(e->modifiers());
  int code = VirtualKey(*e);
  if (code != 0 && KeyDown) KeyDown(code, shift);
  int ascii = e->text().isEmpty() ? 0 : e->text().at(0).unicode();
  if (ascii != 0 && KeyPress) KeyPress(ascii);
  e->accept();
}

void Window::keyReleaseEvent(QKeyEvent* e) {
  e->accept();
  if (e->isAutoRepeat()) return;  // a held key repeats as key-downs only
  const int code = VirtualKey(*e);
  const int shift = ShiftState(e->modifiers());
  if (code == 0) return;
  releases_->Release(*e, [this, code, shift] {
    int key = code;
    if (KeyUp) KeyUp(key, shift);
    return true;
  });
}

namespace {

QPointF WindowUnits(const Window& w, QPointF pixel) {
  if (w.CoordinateScale() == Scale::Pixels) return pixel;
  return {pixel.x() * TwipsPerPixelX(), pixel.y() * TwipsPerPixelY()};
}

}  // namespace

void Window::mousePressEvent(QMouseEvent* e) {
  const QPointF at = WindowUnits(*this, e->position());
  if (MouseDown) MouseDown(ButtonCode(e->button()), ShiftState(e->modifiers()), float(at.x()), float(at.y()));
}

void Window::mouseMoveEvent(QMouseEvent* e) {
  const QPointF at = WindowUnits(*this, e->position());
  int held = 0;
  if (e->buttons() & Qt::LeftButton) held |= 1;
  if (e->buttons() & Qt::RightButton) held |= 2;
  if (e->buttons() & Qt::MiddleButton) held |= 4;
  if (MouseMove) MouseMove(held, ShiftState(e->modifiers()), float(at.x()), float(at.y()));
}

void Window::mouseReleaseEvent(QMouseEvent* e) {
  const QPointF at = WindowUnits(*this, e->position());
  if (MouseUp) MouseUp(ButtonCode(e->button()), ShiftState(e->modifiers()), float(at.x()), float(at.y()));
}

// ---------------------------------------------------------------------------------------------
// Timer

Timer::Timer(QObject* parent) : QObject(parent), timer_(new QTimer(this)) {
  timer_->setTimerType(Qt::PreciseTimer);
  connect(timer_, &QTimer::timeout, this, [this] {
    if (Tick) Tick();
  });
}

int Timer::Interval() const { return timer_->interval(); }

void Timer::SetInterval(int ms) {
  ms = std::max(0, ms);
  // The same interval again keeps the count, so that a handler that sets its own interval on
  // every tick still ticks at that interval (not at the interval plus its own time).
  if (ms == timer_->interval() && timer_->isActive()) return;
  timer_->setInterval(ms);
  Apply();
}

bool Timer::Enabled() const { return enabled_; }

void Timer::SetEnabled(bool on) {
  if (on && enabled_ && timer_->isActive()) return;  // a running timer keeps its count
  enabled_ = on;
  Apply();
}

// An enabled timer with an interval runs; a new interval starts the count again.
void Timer::Apply() {
  if (enabled_ && timer_->interval() > 0) {
    timer_->start();
  } else {
    timer_->stop();
  }
}

// ---------------------------------------------------------------------------------------------

void DoEvents() { QCoreApplication::processEvents(); }

}  // namespace ui
