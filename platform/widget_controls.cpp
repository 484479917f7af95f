// Controls built on a standard widget: text box, check box, option button, drop-down list,
// scroll bar and push button.
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QResizeEvent>
#include <QStyle>
#include <QPlainTextEdit>
#include <QTextDocument>
#include <QTextLayout>
#include <QTextOption>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStyle>

#include "platform/controls.h"

namespace ui {

// ---------------------------------------------------------------------------------------------
// TextBox

namespace {

QString WithLineFeeds(const QString& text) {
  QString t = text;
  // The pairs go first: with the order turned round, "\r\n" would become two line feeds.
  t.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace('\r', '\n');
  return t;
}

}  // namespace

TextBox::TextBox(QWidget* parent) : Control(parent), edit_(new QLineEdit(this)) {
  back_ = 0x00FFFFFF;
  SetInner(edit_);
  // textChanged also comes for a text set by code, so SetText runs Change when the text differs,
  // just as typing does.
  connect(edit_, &QLineEdit::textChanged, this, [this] {
    if (Change) Change();
  });
}

QString TextBox::Text() const { return area_ ? area_->toPlainText() : edit_->text(); }

void TextBox::SetText(const QString& text) {
  if (!area_) {
    edit_->setText(text);
    return;
  }
  const QString lines = WithLineFeeds(text);
  // The editor hands its text back with plain line feeds, so the converted text is compared:
  // "a\r\nb" would otherwise differ every time. Setting an equal text would also lose the undo
  // history and the cursor's place.
  if (area_->toPlainText() != lines) area_->setPlainText(lines);  // Change only on a change
}

void TextBox::SetReadOnly(bool on) {
  // The setting is kept as well as applied, because SetMultiLine must give it to an editor that
  // does not exist yet. Border and alignment work the same way.
  readOnly_ = on;
  edit_->setReadOnly(on);
  if (area_) area_->setReadOnly(on);
}

void TextBox::SetBorder(bool on) {
  border_ = on;
  edit_->setFrame(on);
  if (area_) area_->setFrameShape(on ? QFrame::StyledPanel : QFrame::NoFrame);
}

void TextBox::SetAlignment(Qt::Alignment a) {
  align_ = a;
  edit_->setAlignment(a);
  if (!area_) return;
  // This is a copy of the document's option: the change counts only once it is set back below.
  QTextOption option = area_->document()->defaultTextOption();
  option.setAlignment(a & Qt::AlignHorizontal_Mask);
  area_->document()->setDefaultTextOption(option);
}

void TextBox::SetVerticalScrollBar(bool on) {
  // On a one-line box this is only remembered; SetMultiLine uses it when it makes the larger
  // editor.
  scrollBar_ = on;
  if (area_) area_->setVerticalScrollBarPolicy(on ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
}

// The one-line editor stays as the single-line look; the multi-line one takes its place.
void TextBox::SetMultiLine(bool on) {
  // Without this test a second call with true would make another editor and lose track of the
  // first.
  if (on == (area_ != nullptr)) return;
  // Read before area_ changes, since Text() picks the editor by that pointer.
  const QString text = Text();
  if (on) {
    area_ = new QPlainTextEdit(this);
    area_->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    area_->setVerticalScrollBarPolicy(scrollBar_ ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    area_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area_->document()->setDocumentMargin(1);  // a one-row box shows its row whole
    // Filled before the signal is connected, so that moving the text over does not run Change.
    area_->setPlainText(WithLineFeeds(text));
    connect(area_, &QPlainTextEdit::textChanged, this, [this] {
      if (Change) Change();
    });
    edit_->hide();
    SetInner(area_);
  } else {
    SetInner(edit_);
    // Not deleted at once: a Change handler called from this editor's own signal may be what
    // switches the box back. The pointer is cleared straight away so that the other methods turn
    // to edit_.
    area_->deleteLater();
    area_ = nullptr;
    // edit_ has been connected since the constructor, so its signal is blocked here to keep the
    // move from running Change.
    const QSignalBlocker block(edit_);
    edit_->setText(text);
  }
  // The editor now in use may have missed settings made while the other one was shown, so all
  // three are applied again.
  SetReadOnly(readOnly_);
  SetBorder(border_);
  SetAlignment(align_);
}

// ---------------------------------------------------------------------------------------------
// Check boxes and option buttons: the stand-in fonts run a little wider than the faces the windows
// were laid out for. A caption that would not fit beside its indicator is broken into lines where
// the control is tall enough for them (Japanese text may break between any two characters, other
// text between words), and a line that still does not fit is drawn narrower (down to 75 %) rather
// than cut off.

namespace {

// The caption broken into the lines of `room` pixels that the control's height holds.
QString BrokenCaption(const QString& caption, const QFont& font, int room, int height) {
  const QFontMetrics metrics(font);
  // Whole lines only: a height of 40 with a line spacing of 16 holds 2. The division is guarded
  // against a spacing of 0.
  const int lines = height / std::max(1, metrics.lineSpacing());
  if (lines < 2 || room <= 0 || metrics.horizontalAdvance(caption) <= room) return caption;
  QTextLayout layout(caption.trimmed(), font);
  QTextOption option;
  // Breaks between words where it can, and inside a word only when that word alone is wider than
  // the room.
  option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  layout.setTextOption(option);
  QStringList parts;
  layout.beginLayout();
  for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
    // The width decides how much text the line takes, and so where the next createLine() starts;
    // it must be set before going on.
    line.setLineWidth(room);
    // The positions count in the layout's text, which has lost the caption's outer blanks; taken
    // from `caption` they could be shifted. Trimming drops the blank left at a break.
    parts << layout.text().mid(line.textStart(), line.textLength()).trimmed();
  }
  layout.endLayout();
  if (parts.size() > lines) return caption;  // more than the control holds: one narrowed line
  return parts.join(QLatin1Char('\n'));
}

void FitButtonCaption(QAbstractButton* button, const QString& caption, const QWidget& control, bool exclusive) {
  const QStyle* style = button->style();
  const int indicator =
      exclusive ? style->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth, nullptr, button) +
                      style->pixelMetric(QStyle::PM_RadioButtonLabelSpacing, nullptr, button)
                : style->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, button) +
                      style->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, nullptr, button);
  const int room = control.width() - indicator - 2;  // the control's: a hidden one gets no resize
  // Taken from the control, not the button, whose font may still carry the narrowing of an earlier
  // fit. Measuring starts at normal width, so a control that grows gets its full letters back.
  QFont font = control.font();
  font.setStretch(QFont::Unstretched);
  const QString text = BrokenCaption(caption, font, room, control.height());
  int advance = 0;
  const QFontMetrics metrics(font);
  for (const QString& line : text.split(QLatin1Char('\n'))) advance = std::max(advance, metrics.horizontalAdvance(line));
  // The widest line sets one stretch for the whole caption: room 90 and width 100 give 90 %. Room
  // 60 would give 60 %, is held at 75 %, and the text may still be cut off.
  if (room > 0 && advance > room) font.setStretch(std::max(75, 100 * room / advance));
  button->setFont(font);
  button->setText(text);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// CheckBox

CheckBox::CheckBox(QWidget* parent) : Control(parent), box_(new QCheckBox(this)) {
  clickOnRelease_ = false;
  SetInner(box_);
  // toggled comes for a change made by code too: SetValue runs Click when it changes the state,
  // and not when the state stays.
  connect(box_, &QCheckBox::toggled, this, [this] {
    if (Click) Click();
  });
}

// The caption as it was set; the box's own text may hold line breaks added by the fitting.
QString CheckBox::Caption() const { return caption_; }
void CheckBox::SetCaption(const QString& text) {
  caption_ = text;
  FitButtonCaption(box_, caption_, *this, false);
}

void CheckBox::resizeEvent(QResizeEvent* e) {
  Control::resizeEvent(e);
  // Both the breaks and the narrowing depend on the size, so they are worked out again from the
  // unbroken caption.
  FitButtonCaption(box_, caption_, *this, false);
}

void CheckBox::changeEvent(QEvent* e) {
  Control::changeEvent(e);
  // Fitting sets the font of the inner box, not of this control, so it does not bring this event
  // back.
  if (e->type() == QEvent::FontChange) FitButtonCaption(box_, caption_, *this, false);
}
int CheckBox::Value() const { return box_->isChecked() ? 1 : 0; }
// Any value but 0 checks the box, and Value() then gives 1: a 2 does not come back as 2.
void CheckBox::SetValue(int value) { box_->setChecked(value != 0); }

// ---------------------------------------------------------------------------------------------
// OptionButton: the option buttons of one container exclude each other.

OptionButton::OptionButton(QWidget* parent) : Control(parent), button_(new QRadioButton(this)) {
  clickOnRelease_ = false;
  // Qt's own exclusion works among radio buttons with the same parent, but each one here is made
  // inside its own OptionButton. The handler below does it instead, among the direct children of
  // the container.
  button_->setAutoExclusive(false);
  SetInner(button_);
  connect(button_, &QRadioButton::toggled, this, [this](bool on) {
    // Being switched off ends here, so the siblings cleared below neither run their Click nor
    // start a round of their own. They are cleared before Click runs, so its handler finds this
    // option alone chosen.
    if (!on) return;
    for (QObject* sibling : parentWidget() ? parentWidget()->children() : QObjectList()) {
      auto* other = qobject_cast<OptionButton*>(sibling);
      if (other && other != this) other->SetValue(false);
    }
    if (Click) Click();
  });
  connect(button_, &QRadioButton::clicked, this, [this](bool checked) {
    // With Qt's exclusion off, a click on the chosen option first unchecks it: toggled(false) is
    // ignored above, then this puts the mark back with signals blocked. Such a click therefore
    // runs no Click.
    if (checked) return;
    const QSignalBlocker block(button_);  // a click on the chosen option keeps it chosen
    button_->setChecked(true);
  });
}

QString OptionButton::Caption() const { return caption_; }
void OptionButton::SetCaption(const QString& text) {
  caption_ = text;
  FitButtonCaption(button_, caption_, *this, true);
}

void OptionButton::resizeEvent(QResizeEvent* e) {
  Control::resizeEvent(e);
  FitButtonCaption(button_, caption_, *this, true);
}

void OptionButton::changeEvent(QEvent* e) {
  Control::changeEvent(e);
  if (e->type() == QEvent::FontChange) FitButtonCaption(button_, caption_, *this, true);
}
bool OptionButton::Value() const { return button_->isChecked(); }
// Passing false just clears this option, so a container may have none chosen.
void OptionButton::SetValue(bool on) { button_->setChecked(on); }

// ---------------------------------------------------------------------------------------------
// ComboBox

ComboBox::ComboBox(QWidget* parent) : Control(parent), combo_(new QComboBox(this)) {
  clickOnRelease_ = false;
  combo_->setEditable(false);
  SetInner(combo_);
  // Runs for a choice made by code through SetListIndex as well as by the user, but not when the
  // index stays the same.
  connect(combo_, &QComboBox::currentIndexChanged, this, [this] {
    if (Click) Click();
  });
}

void ComboBox::AddItem(const QString& text) {
  // Qt makes the first item of an empty list current by itself. The block hides that passing
  // choice and its undoing from Click; later items leave the current choice alone.
  const QSignalBlocker block(combo_);
  const bool wasEmpty = combo_->count() == 0;
  combo_->addItem(text);
  if (wasEmpty) combo_->setCurrentIndex(-1);  // adding items chooses none
}

void ComboBox::Clear() {
  const QSignalBlocker block(combo_);
  combo_->clear();
}

int ComboBox::ListCount() const { return combo_->count(); }
int ComboBox::ListIndex() const { return combo_->currentIndex(); }
void ComboBox::SetListIndex(int index) {
  // An index outside the list chooses none instead of being ignored: with 3 items, 3 gives -1.
  combo_->setCurrentIndex(index >= 0 && index < combo_->count() ? index : -1);
}
QString ComboBox::Text() const { return combo_->currentIndex() < 0 ? QString() : combo_->currentText(); }

// ---------------------------------------------------------------------------------------------
// ListBox

ListBox::ListBox(QWidget* parent) : Control(parent), list_(new QListWidget(this)) {
  clickOnRelease_ = false;
  list_->setSelectionMode(QAbstractItemView::SingleSelection);
  SetInner(list_);
  // Follows the current row, whoever moves it: the mouse, the keys or SetListIndex. Choosing the
  // row that is already current runs nothing.
  connect(list_, &QListWidget::currentRowChanged, this, [this] {
    if (Click) Click();
  });
}

void ListBox::AddItem(const QString& text) {
  const QSignalBlocker block(list_);
  list_->addItem(text);
}

void ListBox::Clear() {
  // Emptying the list takes the current row away, which would otherwise run Click.
  const QSignalBlocker block(list_);
  list_->clear();
}

int ListBox::ListCount() const { return list_->count(); }
int ListBox::ListIndex() const { return list_->currentRow(); }
void ListBox::SetListIndex(int index) {
  list_->setCurrentRow(index >= 0 && index < list_->count() ? index : -1);
}
QString ListBox::Text() const { return List(ListIndex()); }
QString ListBox::List(int index) const {
  // There is no item for -1 or an index past the end, so Text() is empty while no row is chosen.
  const QListWidgetItem* item = list_->item(index);
  return item ? item->text() : QString();
}

// ---------------------------------------------------------------------------------------------
// HScrollBar: Scroll while the thumb is dragged, Change once the value is set.

HScrollBar::HScrollBar(QWidget* parent) : Control(parent), bar_(new QScrollBar(Qt::Horizontal, this)) {
  clickOnRelease_ = false;
  // Without tracking the value would stay put until the thumb is let go, and Scroll would not run
  // during the drag.
  bar_->setTracking(true);
  SetInner(bar_);
  connect(bar_, &QScrollBar::valueChanged, this, [this] {
    // Arrows, clicks beside the thumb and SetValue change the value with the thumb up, and so run
    // Change at once.
    if (bar_->isSliderDown()) {
      if (Scroll) Scroll();
    } else if (Change) {
      Change();
    }
  });
  connect(bar_, &QScrollBar::sliderPressed, this, [this] { valueAtPress_ = bar_->value(); });
  connect(bar_, &QScrollBar::sliderReleased, this, [this] {
    // A drag from 10 to 25 ran Scroll on the way and runs Change once here. Dragged back to 10
    // before the release, it runs no Change.
    if (bar_->value() != valueAtPress_ && Change) Change();
  });
}

int HScrollBar::Min() const { return bar_->minimum(); }
int HScrollBar::Max() const { return bar_->maximum(); }
int HScrollBar::Value() const { return bar_->value(); }
// Qt keeps the value inside the range: narrowing 0..100 to 0..50 moves a value of 80 to 50, which
// runs Change.
void HScrollBar::SetRange(int min, int max) { bar_->setRange(min, max); }
void HScrollBar::SetValue(int value) { bar_->setValue(value); }
void HScrollBar::SetSteps(int small, int large) {
  bar_->setSingleStep(small);
  bar_->setPageStep(large);
}

// ---------------------------------------------------------------------------------------------
// MenuBar

MenuBar::MenuBar(QWidget* parent) : Control(parent), bar_(new QMenuBar(this)) {
  clickOnRelease_ = false;
  SetInner(bar_);
  // The size hint is in pixels while height_ is in the control's units. Reposition() follows each
  // change of height_.
  height_ = float(bar_->sizeHint().height()) * UnitsPerPixelY();
  Reposition();
}

// The bar is as tall as its entries need: an empty bar may ask for less.
QMenu* MenuBar::AddMenu(const QString& title) {
  QMenu* menu = bar_->addMenu(title);
  // The height only grows, so a smaller hint does not shrink the bar.
  height_ = std::max(height_, float(bar_->sizeHint().height()) * UnitsPerPixelY());
  Reposition();
  // The menu belongs to the bar; the caller fills it but must not delete it.
  return menu;
}

// ---------------------------------------------------------------------------------------------
// Button

Button::Button(QWidget* parent) : Control(parent), button_(new QPushButton(this)) {
  clickOnRelease_ = false;
  SetInner(button_);
  // clicked comes from the mouse or the keyboard, and setting the caption does not raise it.
  connect(button_, &QPushButton::clicked, this, [this] {
    if (Click) Click();
  });
}

// The caption is not fitted here, so the widget's own text is what was set.
QString Button::Caption() const { return button_->text(); }
void Button::SetCaption(const QString& text) { button_->setText(text); }

}  // namespace ui
