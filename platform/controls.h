// The control layer: the few widgets the player's windows are made of, with the events and units
// the windows' handlers expect.
//
// Units. A control's place and size are single-precision values in its window's coordinate system:
// pixels for windows made with Scale::Pixels (the main window), twips for Scale::Twips (the side
// windows); fractions are kept as given and rounded only when the widget is placed on the screen.
// Mouse events carry the button (1 left, 2 right, 4 middle), the modifier state (1 Shift, 2 Ctrl,
// 4 Alt) and x, y in the control's own units: twips for labels, images and text boxes, the user
// scale for picture boxes. Key events carry Windows virtual-key codes (keys.h).
//
// Event order. A left press and release inside the control make MouseDown, MouseUp, Click; a
// double click makes MouseDown, MouseUp, Click, DblClick, MouseUp (the second press comes only as
// DblClick). A held key gives repeated KeyDown (and KeyPress) and one KeyUp at its release, also
// where the window system reports the repeat as releases and presses (KeyUp may then come a few
// tens of milliseconds after the release, and at the latest when the window loses the focus). When
// the window previews keys, its KeyDown/KeyPress/KeyUp run first; a handler that sets the code to
// 0 swallows the key: the control's own handler and the widget's action (typing) do not follow.
//
// Colours are COLORREF values, 0x00BBGGRR (colors.h).
#pragma once

#include <cstdint>
#include <functional>
#include <QColor>
#include <QFont>
#include <QImage>
#include <QPolygon>
#include <QString>
#include <QStringList>
#include <QWidget>

class QCheckBox;
class QComboBox;
class QEventLoop;
class QLineEdit;
class QListWidget;
class QMenu;
class QMenuBar;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QScrollBar;
class QTimer;

namespace ui {

class KeyReleases;

using MouseHandler = std::function<void(int button, int shift, float x, float y)>;
using KeyHandler = std::function<void(int& keyCode, int shift)>;  // set keyCode to 0 to swallow
using PressHandler = std::function<void(int& ascii)>;            // set ascii to 0 to swallow
using Handler = std::function<void()>;

enum class Scale { Pixels, Twips };

// What every control has: place, size, visibility, enabled state, fonts, colours, mouse events.
class Control : public QWidget {
  Q_OBJECT
 public:
  explicit Control(QWidget* parent);

  // Place and size in the window's units, as set (not as rounded on the screen).
  float Left() const { return left_; }
  float Top() const { return top_; }
  float Width() const { return width_; }
  float Height() const { return height_; }
  void SetLeft(float v);
  void SetTop(float v);
  void SetWidth(float v);
  void SetHeight(float v);
  void Move(float left, float top, float width, float height);

  bool Visible() const { return visible_; }
  void SetVisible(bool v);
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool v);

  uint32_t ForeColor() const { return fore_; }
  void SetForeColor(uint32_t colorref);
  uint32_t BackColor() const { return back_; }
  void SetBackColor(uint32_t colorref);
  // Font by name as the windows ask for it (fonts.h maps it to installed families).
  void SetFontSpec(const QString& name, float points, bool bold);
  float FontSize() const { return fontPoints_; }
  QString FontName() const { return fontName_; }
  bool FontBold() const { return fontBold_; }
  void SetFontSize(float points);
  void SetCursorImage(const QImage& image, int hotX, int hotY);
  bool HasFocus() const;  // the control (or its inner widget) has the keyboard focus
  void SetStandardCursor(Qt::CursorShape shape);  // one of the system's pointers (the move cross)

  MouseHandler MouseDown, MouseMove, MouseUp;
  Handler Click, DblClick;
  KeyHandler KeyDown, KeyUp;
  PressHandler KeyPress;

  // Converts a widget pixel position to the units of the control's mouse events and back.
  virtual QPointF ToUnits(QPointF pixel) const;
  virtual QPointF ToPixels(QPointF units) const;

 protected:
  void mousePressEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void mouseDoubleClickEvent(QMouseEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  void keyReleaseEvent(QKeyEvent* e) override;
  void changeEvent(QEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* event) override;  // events of the inner widget
  float UnitsPerPixel() const;  // 1 for pixel windows, tx for twips windows
  float UnitsPerPixelY() const;  // 1 for pixel windows, ty for twips windows
  void Reposition();
  // Hosts a standard widget filling the control: its keys and mouse events become the control's.
  void SetInner(QWidget* inner);
  QWidget* Inner() const { return inner_; }
  bool clickOnRelease_ = true;  // a release after a press makes Click (not for value controls)
  bool foreSet_ = false, backSet_ = false;  // colours set by the window's design, not defaults
  void ApplyColours();
  // Key handling shared by the control and its inner widget; true when the key was swallowed.
  bool HandleKeyDown(QKeyEvent* e);
  bool HandleKeyUp(QKeyEvent* e);

  float left_ = 0, top_ = 0, width_ = 0, height_ = 0;
  bool visible_ = true, enabled_ = true;
  uint32_t fore_ = 0x00000000, back_ = 0x00E0E0E0;  // black on the windows' grey
  QString fontName_;
  float fontPoints_ = 9;
  bool fontBold_ = false;
  bool pressed_ = false;  // a press is in progress: its release makes a click
  bool doubleClicked_ = false;  // the press in progress was a double click: no Click at release
  QWidget* inner_ = nullptr;
 private:
  void HandleMouse(QEvent* e, QPoint pos);
  bool DeliverKeyToInner(QKeyEvent* e, int ascii);
};

// A caption: transparent or opaque, aligned left, centre or right.
class Label : public Control {
  Q_OBJECT
 public:
  explicit Label(QWidget* parent);
  QString Caption() const { return caption_; }
  void SetCaption(const QString& text);
  void SetTransparent(bool transparent);  // transparent: only the text is drawn
  bool Transparent() const { return transparent_; }
  void SetAlignment(Qt::Alignment a);
 protected:
  void paintEvent(QPaintEvent*) override;
 private:
  QString caption_;
  bool transparent_ = false;
  Qt::Alignment align_ = Qt::AlignLeft | Qt::AlignTop;
};

// A picture, the size of its picture. Hidden picture holders are images that are never shown.
class Image : public Control {
  Q_OBJECT
 public:
  explicit Image(QWidget* parent);
  const QImage& Picture() const { return picture_; }
  void SetPicture(const QImage& picture);  // also sizes the control to the picture
 protected:
  void paintEvent(QPaintEvent*) override;
 private:
  QImage picture_;
};

// A drawing area with a user scale: (0, 0) at the top left, ScaleWidth x ScaleHeight units.
// With AutoRedraw its drawing is persistent (kept in an image and repainted from it). Its drawing
// surface has an integer handle (Hdc) through which a media device can draw into it.
class PictureBox : public Control {
  Q_OBJECT
 public:
  explicit PictureBox(QWidget* parent);
  ~PictureBox() override;
  float ScaleWidth() const { return scaleW_; }
  float ScaleHeight() const { return scaleH_; }
  void SetScaleWidth(float w);
  void SetScaleHeight(float h);
  void SetScale(float w, float h) { SetScaleWidth(w); SetScaleHeight(h); }
  void SetAutoRedraw(bool on);
  void SetPicture(const QImage& picture);  // background picture, drawn below the drawing
  const QImage& Picture() const { return picture_; }

  // Drawing in user units with COLORREF colours.
  void FillBox(float x1, float y1, float x2, float y2, uint32_t colorref);  // corners included
  void DrawLine(float x1, float y1, float x2, float y2, uint32_t colorref);
  void FillCircle(float x, float y, float radius, uint32_t colorref);  // radius in x units
  void Cls();  // clears the drawing to the back colour (the picture stays)
  // What the box shows now, at its pixel size: back colour, picture and drawing. This is the
  // persistent image to copy or save.
  QImage Snapshot() const;
  QImage& Surface() { PrepareSurface(); return surface_; }  // the persistent drawing, at the box's pixel size
  int Hdc() const { return hdc_; }
  bool AutoRedraw() const { return autoRedraw_; }
  void ShowFrame(const QImage& frame);  // a media device's frame, scaled into the drawing

  QPointF ToUnits(QPointF pixel) const override;
  QPointF ToPixels(QPointF units) const override;
 protected:
  void paintEvent(QPaintEvent*) override;
  void resizeEvent(QResizeEvent*) override;
 private:
  QImage picture_;
  QImage surface_;
  float scaleW_ = 1, scaleH_ = 1;
  bool autoRedraw_ = false;
  int hdc_ = 0;
  class SurfaceLink* link_ = nullptr;  // the box's entry in the surface registry
  QPoint ToPixelPoint(float x, float y) const;
  void PrepareSurface();
};

// A one-line text box, or a multi-line one that wraps its text at word breaks.
class TextBox : public Control {
  Q_OBJECT
 public:
  explicit TextBox(QWidget* parent);
  QString Text() const;
  void SetText(const QString& text);  // runs Change when the text changes
  void SetReadOnly(bool on);
  void SetBorder(bool on);
  void SetAlignment(Qt::Alignment a);
  // Multi-line: line breaks ("\r\n" or "\n") start new lines, long lines wrap; Enter types a
  // line break. Text() gives lines joined by "\n".
  void SetMultiLine(bool on);
  // A vertical scroll bar on a multi-line box, shown when the text is longer than the box.
  void SetVerticalScrollBar(bool on);
  bool MultiLine() const { return area_ != nullptr; }
  Handler Change;
 private:
  QLineEdit* edit_;
  QPlainTextEdit* area_ = nullptr;  // the multi-line editor, while multi-line
  bool readOnly_ = false, border_ = true, scrollBar_ = false;
  Qt::Alignment align_ = Qt::AlignLeft;
};

class CheckBox : public Control {
  Q_OBJECT
 public:
  explicit CheckBox(QWidget* parent);
  QString Caption() const;
  void SetCaption(const QString& text);
  int Value() const;           // 0 clear, 1 ticked
  void SetValue(int value);    // runs Click when the value changes, as a user's click does
 protected:
  void resizeEvent(QResizeEvent* e) override;
  void changeEvent(QEvent* e) override;
 private:
  QCheckBox* box_;
  QString caption_;  // as set; what is drawn may be broken into lines or narrowed to fit
};

class OptionButton : public Control {
  Q_OBJECT
 public:
  explicit OptionButton(QWidget* parent);
  QString Caption() const;
  void SetCaption(const QString& text);
  bool Value() const;
  void SetValue(bool on);      // runs Click when it becomes selected
 protected:
  void resizeEvent(QResizeEvent* e) override;
  void changeEvent(QEvent* e) override;
 private:
  QRadioButton* button_;
  QString caption_;
};

// A drop-down list.
class ComboBox : public Control {
  Q_OBJECT
 public:
  explicit ComboBox(QWidget* parent);
  void AddItem(const QString& text);
  void Clear();
  int ListCount() const;
  int ListIndex() const;        // -1 when nothing is chosen
  void SetListIndex(int index); // runs Click when it changes
  QString Text() const;
 private:
  QComboBox* combo_;
};

// A list of entries shown open, one of which can be chosen.
class ListBox : public Control {
  Q_OBJECT
 public:
  explicit ListBox(QWidget* parent);
  void AddItem(const QString& text);
  void Clear();
  int ListCount() const;
  int ListIndex() const;        // -1 when nothing is chosen
  void SetListIndex(int index); // runs Click when it changes
  QString Text() const;         // the chosen entry, empty when none
  QString List(int index) const;
 private:
  QListWidget* list_;
};

// A horizontal scroll bar.
class HScrollBar : public Control {
  Q_OBJECT
 public:
  explicit HScrollBar(QWidget* parent);
  int Min() const;
  int Max() const;
  int Value() const;
  void SetRange(int min, int max);
  void SetValue(int value);     // runs Change when it changes
  void SetSteps(int small, int large);
  Handler Change, Scroll;       // Scroll while the thumb is dragged
 private:
  QScrollBar* bar_;
  int valueAtPress_ = 0;        // the value when the thumb was taken
};

class Button : public Control {
  Q_OBJECT
 public:
  explicit Button(QWidget* parent);
  QString Caption() const;
  void SetCaption(const QString& text);
 private:
  QPushButton* button_;
};

// A window's menu bar: its menus in a row. Its height is the bar's own, in the window's units.
class MenuBar : public Control {
  Q_OBJECT
 public:
  explicit MenuBar(QWidget* parent);
  QMenu* AddMenu(const QString& title);
 private:
  QMenuBar* bar_;
};

// A framed group with a caption; controls inside it take it as their parent.
class Frame : public Control {
  Q_OBJECT
 public:
  explicit Frame(QWidget* parent);
  QString Caption() const { return caption_; }
  void SetCaption(const QString& text);
 protected:
  void paintEvent(QPaintEvent*) override;
 private:
  QString caption_;
};

// A periodic timer on the UI thread. It starts disabled; it ticks while enabled with an interval
// above 0. A new interval starts the count again; setting the same interval or enabling a
// running timer does not.
class Timer : public QObject {
  Q_OBJECT
 public:
  explicit Timer(QObject* parent);
  int Interval() const;
  void SetInterval(int ms);
  bool Enabled() const;
  void SetEnabled(bool on);
  Handler Tick;
 private:
  QTimer* timer_;
  bool enabled_ = false;  // timers start disabled; an interval of 0 keeps an enabled timer quiet
  void Apply();
};

// A top-level window. Its place and size are in twips; its controls use `scale` units.
class Window : public QWidget {
  Q_OBJECT
 public:
  Window(Scale scale, QWidget* parent = nullptr);
  ~Window() override;
  Scale CoordinateScale() const { return scale_; }

  QString Caption() const;
  void SetCaption(const QString& text);
  void SetBorderless(bool on);   // no frame and no caption bar
  void SetToolWindow(bool on);   // a small side window that stays with the main window
  // A dialog's frame: caption and close box, no minimise or maximise box, no task-bar entry.
  void SetDialogFrame(bool on);
  // A fixed frame: the user cannot resize the window; its sizes in twips still change it.
  void SetFixedSize(bool on);
  void SetKeyPreview(bool on);   // the window's key handlers see keys before its controls
  void SetBackColor(uint32_t colorref);
  void SetBackground(const QImage& picture);  // drawn at the top left, at its own size
  const QImage& Background() const { return background_; }
  void SetFontSpec(const QString& name, float points, bool bold);  // also for controls without their own
  QString FontName() const { return fontName_; }
  float FontSize() const { return fontPoints_; }
  bool FontBold() const { return fontBold_; }

  // Outer place and size in twips (converted with the screen's twips per pixel).
  int LeftTwips() const;
  int TopTwips() const;
  int WidthTwips() const;
  int HeightTwips() const;
  void SetLeftTwips(int v);
  void SetTopTwips(int v);
  void SetWidthTwips(int v);
  void SetHeightTwips(int v);
  // The inside of the window (without the window system's frame), in twips.
  void SetClientSizeTwips(int width, int height);

  // The window's outline: a polygon in pixels, filled odd-even, with the right and bottom edges
  // left out as the system's polygon regions do. An empty polygon removes the outline.
  void SetOutline(const QPolygon& points);
  const QRegion& OutlineRegion() const { return outline_; }

  void SetBusyCursor(bool busy);  // the hourglass over the whole window while busy
  void Minimize();
  // Moves the window with the pointer until the left button is let go, as a drag of a caption
  // bar does (the window system's move where it offers one; else the window follows the pointer).
  void BeginMove();
  // The same with the window following the pointer itself, the point `grabbed` (pointer minus the
  // window's top left, in pixels) staying under the pointer: a move that begins after the pointer
  // has already gone some way keeps the point of the press under it.
  void FollowPointerFrom(QPoint grabbed);
  bool Moving() const { return following_; }  // following the pointer by itself
  // The keyboard focus to this window (raised and made the active window).
  void TakeFocus();
  // Shows the window modal and returns once it is closed or hidden; no other window takes
  // input meanwhile.
  void ShowModal();
  // Runs Load if it has not run yet (showing the window does this by itself).
  void EnsureLoaded();
  bool Loaded() const { return loaded_; }
  // Key preview: the window's handlers see a key of one of its controls first; true when swallowed.
  bool PreviewKeyDown(int& keyCode, int shift);
  bool PreviewKeyUp(int& keyCode, int shift);
  bool PreviewKeyPress(int& ascii);
  bool KeyPreview() const { return keyPreview_; }
  // The window's key releases, its controls' included: a release waits a moment where the window
  // system may follow it with the press of a held key's repeat (key_releases.h).
  KeyReleases& Releases() { return *releases_; }

  // Events. Unload is asked when the window closes; setting cancel keeps it open.
  Handler Load;
  std::function<void(int& cancel)> Unload;
  Handler Activate, Deactivate;  // the window became the active window / stopped being it
  KeyHandler KeyDown, KeyUp;
  PressHandler KeyPress;
  MouseHandler MouseDown, MouseMove, MouseUp;

 protected:
  // Key preview: each control hands its keys to PreviewKey* first. The filter serves BeginMove.
  bool eventFilter(QObject* watched, QEvent* event) override;
  void paintEvent(QPaintEvent*) override;
  void closeEvent(QCloseEvent* e) override;
  void showEvent(QShowEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  void keyReleaseEvent(QKeyEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void changeEvent(QEvent* e) override;
  void hideEvent(QHideEvent* e) override;
 private:
  QEventLoop* modalLoop_ = nullptr;  // ShowModal's loop while it runs
  bool following_ = false;  // BeginMove without the window system: the window follows the pointer
  QPoint grabOffset_;       // pointer minus the window's top-left while following
  // Twips as last set, kept while the window's pixel place still matches them.
  struct TwipsMemo { int twips = 0; int pixels = 0; bool set = false; };
  int TwipsOf(const TwipsMemo& memo, int pixels, int factor) const;
  void ApplyOuterSize();
  TwipsMemo leftMemo_, topMemo_, widthMemo_, heightMemo_;
  bool busy_ = false;
  bool fixedSize_ = false;

  Scale scale_;
  KeyReleases* releases_;
  bool keyPreview_ = false;
  bool loaded_ = false;
  QImage background_;
  QRegion outline_;
  uint32_t back_ = 0x00E0E0E0;
  QString fontName_;
  float fontPoints_ = 9;
  bool fontBold_ = false;
};

// Lets pending window events run (the UI thread's event loop, once through).
void DoEvents();

}  // namespace ui
