#include "device/video_window.h"

#include <QGuiApplication>
#include <QtGui/qguiapplication_platform.h>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QThread>
#include <QElapsedTimer>
#include <xcb/xcb.h>

namespace dev {
namespace {

constexpr int kExtentsWaitMs = 300;  // how long the window manager may take to tell its frame
constexpr int kExtentsPollMs = 2;

xcb_atom_t Atom(xcb_connection_t* c, const char* name) {
  xcb_intern_atom_reply_t* r =
      xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(strlen(name)), name), nullptr);
  const xcb_atom_t atom = r ? r->atom : xcb_atom_t(XCB_ATOM_NONE);
  free(r);
  return atom;
}

// The values of a CARD32 or WINDOW property; empty when it is not set.
std::vector<uint32_t> Property(xcb_connection_t* c, xcb_window_t window, xcb_atom_t name,
                               xcb_atom_t type) {
  std::vector<uint32_t> values;
  xcb_get_property_reply_t* r =
      xcb_get_property_reply(c, xcb_get_property(c, 0, window, name, type, 0, 16), nullptr);
  if (r && r->format == 32) {
    const auto* v = static_cast<const uint32_t*>(xcb_get_property_value(r));
    values.assign(v, v + xcb_get_property_value_length(r) / 4);
  }
  free(r);
  return values;
}

// The frame a window manager puts around a normal top-level window, asked before one is shown:
// _NET_REQUEST_FRAME_EXTENTS for a window of our own that is never mapped, and the manager
// answers in its _NET_FRAME_EXTENTS. (Asked for the video window itself, the answer would reach
// Qt too, which would move the window under a place set meanwhile.) Without a window manager
// there are no decorations. Waits by asking the property, not by running events.
QMargins AskFrameExtents(xcb_connection_t* c) {
  const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
  const xcb_window_t root = screen->root;
  const xcb_atom_t check = Atom(c, "_NET_SUPPORTING_WM_CHECK");
  const std::vector<uint32_t> wm = Property(c, root, check, XCB_ATOM_WINDOW);
  if (wm.empty() || Property(c, wm[0], check, XCB_ATOM_WINDOW).empty()) return {};
  const xcb_window_t window = xcb_generate_id(c);
  xcb_create_window(c, XCB_COPY_FROM_PARENT, window, root, 0, 0, 64, 64, 0,
                    XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, 0, nullptr);
  const xcb_atom_t extents = Atom(c, "_NET_FRAME_EXTENTS");
  xcb_client_message_event_t request{};
  request.response_type = XCB_CLIENT_MESSAGE;
  request.format = 32;
  request.window = window;
  request.type = Atom(c, "_NET_REQUEST_FRAME_EXTENTS");
  xcb_send_event(c, 0, root, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                 reinterpret_cast<const char*>(&request));
  xcb_flush(c);
  std::vector<uint32_t> v;
  QElapsedTimer waited;
  waited.start();
  while ((v = Property(c, window, extents, XCB_ATOM_CARDINAL)).size() < 4 &&
         waited.elapsed() < kExtentsWaitMs)
    QThread::msleep(kExtentsPollMs);
  xcb_destroy_window(c, window);
  xcb_flush(c);
  if (v.size() < 4) return {};
  return QMargins(int(v[0]), int(v[2]), int(v[1]), int(v[3]));  // left, right, top, bottom
}

}  // namespace

int ScreenHolding(QRect window, const QList<QRect>& screens, int primary) {
  if (!window.isValid()) return primary;
  for (int i = 0; i < screens.size(); ++i)
    if (screens[i].contains(window.center())) return i;
  int best = primary;
  int64_t bestArea = 0;
  for (int i = 0; i < screens.size(); ++i) {
    const QRect overlap = screens[i] & window;
    const int64_t area = overlap.isEmpty() ? 0 : int64_t(overlap.width()) * overlap.height();
    if (area > bestArea) best = i, bestArea = area;
  }
  return best;
}

VideoView::VideoView(bool fullScreen)
    : QWidget(nullptr, fullScreen ? Qt::Window | Qt::FramelessWindowHint : Qt::Window),
      fullScreen_(fullScreen) {
  setAttribute(Qt::WA_OpaquePaintEvent);
  setAutoFillBackground(false);
  zoomInput_ = new PictureViewInput(this, zoom_, [this] { return PictureRect(); });
  if (fullScreen) {
    setMouseTracking(true);
    pointerRest_.setSingleShot(true);
    pointerRest_.setInterval(kPointerRestMs);
    QObject::connect(&pointerRest_, &QTimer::timeout, this, [this] { setCursor(Qt::BlankCursor); });
  }
}

void VideoView::Zoom(int steps) {
  zoom_.ZoomAt(steps, QPointF(width() / 2.0, height() / 2.0), PictureRect(), size());
  update();
}

void VideoView::SetFacts(const QString& facts) {
  if (facts == facts_) return;
  facts_ = facts;
  if (isVisible()) update();
}

void VideoView::WholePicture() {
  zoom_.Reset();
  update();
}

void VideoView::SetFrame(FramePtr frame) {
  if (frame == frame_) return;
  frame_ = std::move(frame);
  WantPictures();
  if (isVisible()) update();
  if (onFrame_) onFrame_(frame_);
}

void VideoView::SetAhead(std::vector<FramePtr> ahead) {
  if (ahead == ahead_) return;
  ahead_ = std::move(ahead);
  WantPictures();
}

QSize VideoView::DrawnSize() const { return zoom_.Zoomed() ? converter_.Display() : PictureRect().size(); }

// A hidden window wants nothing converted (its first paint converts what it shows).
void VideoView::WantPictures() {
  if (!isVisible() || !frame_) return scaler_.Want({});
  scaler_.SetSize(DrawnSize());
  std::vector<FramePtr> wanted{frame_};
  wanted.insert(wanted.end(), ahead_.begin(), ahead_.end());
  scaler_.Want(std::move(wanted));
}

QImage VideoView::Picture(QSize size) {
  scaler_.SetSize(size);
  QImage image = scaler_.Find(frame_);
  if (!image.isNull() || scaler_.Failed(frame_)) return image;
  ++paintConversions_;
  image = converter_.ToImage(*frame_, size);
  scaler_.Keep(frame_, image);
  return image;
}

void VideoView::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  WantPictures();
}

void VideoView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const QRect target = PictureRect();
  if (zoom_.Zoomed() && frame_) {  // the picture at its own size, drawn zoomed
    painter.fillRect(rect(), Qt::black);
    DrawZoomed(painter, Picture(converter_.Display()), zoom_, target, size());
    return DrawFacts(painter, rect().intersected(target), facts_);
  }
  QImage image = frame_ ? Picture(target.size()) : QImage();
  // A window too large to convert for: the picture at its own size, scaled by the painter.
  if (image.isNull() && frame_) image = converter_.ToImage(*frame_);
  if (image.isNull()) return painter.fillRect(rect(), Qt::black);
  const QRegion bars = QRegion(rect()) - QRegion(target);
  for (const QRect& bar : bars) painter.fillRect(bar, Qt::black);
  if (image.size() == target.size()) painter.drawImage(target.topLeft(), image);
  else painter.drawImage(target, image);
  DrawFacts(painter, target, facts_);
}

void VideoView::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape && onLeave_) return onLeave_();
  QWidget::keyPressEvent(event);
}

void VideoView::mouseDoubleClickEvent(QMouseEvent* event) {
  if (onLeave_) return onLeave_();
  QWidget::mouseDoubleClickEvent(event);
}

void VideoView::mouseMoveEvent(QMouseEvent* event) {
  if (fullScreen_) ShowPointer();
  QWidget::mouseMoveEvent(event);
}

void VideoView::showEvent(QShowEvent* event) {
  if (fullScreen_) ShowPointer();
  QWidget::showEvent(event);
  WantPictures();
}

void VideoView::hideEvent(QHideEvent* event) {
  QWidget::hideEvent(event);
  WantPictures();  // a hidden window lets its converted pictures go
}

void VideoView::closeEvent(QCloseEvent* event) {
  closed_ = !fullScreen_;
  QWidget::closeEvent(event);  // accepted: the window hides and stays the device's
}

bool VideoView::ShowIfClosed() {
  if (!closed_) return false;
  closed_ = false;
  show();
  return true;
}

void VideoView::ShowPointer() {
  if (cursor().shape() != Qt::ArrowCursor) setCursor(Qt::ArrowCursor);
  pointerRest_.start();
}

QMargins VideoView::FrameMargins() {
  const QMargins shown(geometry().left() - frameGeometry().left(),
                       geometry().top() - frameGeometry().top(),
                       frameGeometry().right() - geometry().right(),
                       frameGeometry().bottom() - geometry().bottom());
  if (!shown.isNull()) extents_ = shown, extentsKnown_ = true;
  if (extentsKnown_ || isVisible()) return extents_;
  extentsKnown_ = true;
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  if (x11 && x11->connection()) extents_ = AskFrameExtents(x11->connection());
  return extents_;
}

QRect VideoView::OuterRect() {
  const QMargins m = FrameMargins();
  if (isVisible() && frameGeometry() != geometry()) return frameGeometry();
  // Hidden, a top-level window's place is where its frame goes.
  return QRect(pos(), size().grownBy(m));
}

void VideoView::PlaceOuter(QRect outer) {
  const QMargins m = FrameMargins();
  const int w = std::clamp(outer.width() - m.left() - m.right(), 1, kMaxWindowSide);
  const int h = std::clamp(outer.height() - m.top() - m.bottom(), 1, kMaxWindowSide);
  move(std::clamp(outer.x(), -kMaxWindowSide, kMaxWindowSide),
       std::clamp(outer.y(), -kMaxWindowSide, kMaxWindowSide));
  resize(w, h);
}

}  // namespace dev
