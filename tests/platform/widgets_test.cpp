// The value controls: when their Click and Change handlers run.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextDocument>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTest>
#include <QTimer>

#include "platform/controls.h"
#include "platform/fonts.h"
#include "tests/platform/ui_fixture.h"

namespace {

TEST(TextBox, ChangeRunsWhenTheTextChanges) {
  ui::Window window(ui::Scale::Twips);
  ui::TextBox box(&window);
  int changes = 0;
  box.Change = [&changes] { ++changes; };
  box.SetText("1000");
  box.SetText("1000");
  EXPECT_EQ(changes, 1);
  ui_test::SendKey(box.findChild<QLineEdit*>(), QEvent::KeyPress, Qt::Key_5, "5");
  EXPECT_EQ(box.Text(), "10005");
  EXPECT_EQ(changes, 2);
}

TEST(TextBox, MultiLineKeepsLinesAndChangeRules) {
  ui::Window window(ui::Scale::Twips);
  ui::TextBox box(&window);
  box.Move(0, 0, 3000, 1500);
  box.SetText("kept");
  box.SetReadOnly(true);
  int changes = 0;
  box.Change = [&changes] { ++changes; };
  box.SetMultiLine(true);
  EXPECT_TRUE(box.MultiLine());
  EXPECT_EQ(box.Text(), "kept");
  auto* area = box.findChild<QPlainTextEdit*>();
  ASSERT_NE(area, nullptr);
  EXPECT_TRUE(area->isReadOnly());
  EXPECT_EQ(area->geometry(), QRect(0, 0, box.width(), box.height()));
  box.SetText("一行目\r\n二行目");
  box.SetText("一行目\n二行目");  // the same text
  EXPECT_EQ(box.Text(), "一行目\n二行目");
  EXPECT_EQ(area->document()->blockCount(), 2);
  EXPECT_EQ(changes, 1);
  box.SetMultiLine(false);
  EXPECT_FALSE(box.MultiLine());
  EXPECT_EQ(changes, 1);
  EXPECT_TRUE(box.findChild<QLineEdit*>()->isVisibleTo(&box));
}

TEST(TextBox, OwnCursorImageReplacesTheIBeam) {
  ui::Window window(ui::Scale::Pixels);
  ui::TextBox box(&window);
  QImage arrow(16, 16, QImage::Format_ARGB32);
  arrow.fill(Qt::black);
  box.SetCursorImage(arrow, 3, 4);
  const QCursor cursor = box.findChild<QLineEdit*>()->cursor();
  EXPECT_EQ(cursor.shape(), Qt::BitmapCursor);
  EXPECT_EQ(cursor.hotSpot(), QPoint(3, 4));
}

TEST(CheckBox, ClickRunsWhenTheValueChanges) {
  ui::Window window(ui::Scale::Twips);
  ui::CheckBox box(&window);
  box.Move(0, 0, 1500, 300);
  std::vector<int> seen;
  box.Click = [&] { seen.push_back(box.Value()); };
  box.SetValue(1);
  box.SetValue(1);
  box.SetValue(0);
  box.findChild<QCheckBox*>()->click();  // the user's click
  EXPECT_EQ(seen, (std::vector<int>{1, 0, 1}));
}

TEST(OptionButton, OptionsOfOneContainerExcludeEachOther) {
  ui::Window window(ui::Scale::Twips);
  ui::Frame frame(&window);
  ui::OptionButton a(&frame), b(&frame);
  ui::OptionButton elsewhere(&window);
  std::vector<std::string> clicks;
  a.Click = [&] { clicks.push_back("a"); };
  b.Click = [&] { clicks.push_back("b"); };
  elsewhere.SetValue(true);
  a.SetValue(true);
  b.SetValue(true);
  EXPECT_FALSE(a.Value());
  EXPECT_TRUE(b.Value());
  EXPECT_TRUE(elsewhere.Value());
  b.findChild<QRadioButton*>()->click();  // clicking the chosen option keeps it chosen
  EXPECT_TRUE(b.Value());
  b.SetValue(false);  // every option can be unchosen by code
  EXPECT_FALSE(b.Value());
  EXPECT_EQ(clicks, (std::vector<std::string>{"a", "b"}));
}

// A caption too wide for the room beside the indicator is narrowed (not below 75 %), one that fits
// keeps its width, and the box follows a change of its size.
TEST(CheckBox, CaptionTooWideIsNarrowedNotCut) {
  ui::Window window(ui::Scale::Pixels);
  window.SetFontSpec(ui::kDefaultFontName, 9, false);
  ui::CheckBox check(&window);
  ui::OptionButton option(&window);
  check.Move(0, 0, 300, 25);
  option.Move(0, 30, 300, 25);
  window.show();  // a hidden control gets its resize events only when shown
  for (ui::Control* c : {static_cast<ui::Control*>(&check), static_cast<ui::Control*>(&option)}) {
    QAbstractButton* inner = c->findChild<QAbstractButton*>();
    check.SetCaption(QStringLiteral("MPEG2 , DVD-Video"));
    option.SetCaption(QStringLiteral("MPEG2 , DVD-Video"));
    EXPECT_EQ(inner->font().stretch() == 0 ? 100 : inner->font().stretch(), 100);
    const int full = QFontMetrics(inner->font()).horizontalAdvance(inner->text());
    c->SetWidth(float(full) * 0.9f + 20);
    const int narrowed = inner->font().stretch();
    EXPECT_GE(narrowed, 75);
    EXPECT_LT(narrowed, 100);
    EXPECT_LT(QFontMetrics(inner->font()).horizontalAdvance(inner->text()), full * 0.95);
    c->SetWidth(300);
    EXPECT_EQ(inner->font().stretch() == 0 ? 100 : inner->font().stretch(), 100);
  }
}

// A box tall enough for two lines breaks a caption that is too wide into lines that fit: Japanese
// text between characters, a Latin word whole; Caption() stays the text as set. A box of one line
// keeps one (narrowed) line.
TEST(CheckBox, CaptionTooWideBreaksIntoTheLinesTheBoxHolds) {
  ui::Window window(ui::Scale::Pixels);
  window.SetFontSpec(ui::kDefaultFontName, 9, true);
  ui::CheckBox check(&window);
  window.show();
  QAbstractButton* inner = check.findChild<QAbstractButton*>();
  const QString caption = QStringLiteral("再生終了と同時にORBLを閉じる ");
  const int line = QFontMetrics(inner->font()).lineSpacing();
  struct Case { int height; int lines; };
  for (const Case c : {Case{line * 2 + 8, 2}, Case{line + 4, 1}}) {
    check.Move(0, 0, 116, float(c.height));
    check.SetCaption(caption);
    EXPECT_EQ(check.Caption(), caption);
    const QStringList lines = inner->text().split('\n');
    EXPECT_EQ(lines.size(), c.lines) << inner->text().toStdString();
    EXPECT_EQ(lines.join(QString()).remove(' '), QString(caption).remove(' '));
    EXPECT_TRUE(inner->text().contains(QStringLiteral("ORBL")));  // the word stays whole
    if (c.lines == 1) continue;  // too long for one line: narrowed as far as it goes
    const QFontMetrics metrics(inner->font());
    for (const QString& l : lines) EXPECT_LE(metrics.horizontalAdvance(l), check.width() - 15) << l.toStdString();
  }
}

TEST(ComboBox, ListIndexStartsUnchosenAndClickFollowsIt) {
  ui::Window window(ui::Scale::Twips);
  ui::ComboBox combo(&window);
  int clicks = 0;
  combo.Click = [&clicks] { ++clicks; };
  for (const char* item : {"左上", "右上", "左下"}) combo.AddItem(QString::fromUtf8(item));
  EXPECT_EQ(combo.ListCount(), 3);
  EXPECT_EQ(combo.ListIndex(), -1);
  EXPECT_EQ(combo.Text(), "");
  combo.SetListIndex(1);
  combo.SetListIndex(1);
  EXPECT_EQ(combo.Text(), QString::fromUtf8("右上"));
  EXPECT_EQ(clicks, 1);
  combo.Clear();
  EXPECT_EQ(combo.ListIndex(), -1);
  EXPECT_EQ(combo.ListCount(), 0);
  EXPECT_EQ(clicks, 1);
}

TEST(ListBox, ListIndexStartsUnchosenAndClickFollowsIt) {
  ui::Window window(ui::Scale::Twips);
  ui::ListBox list(&window);
  int clicks = 0;
  list.Click = [&clicks] { ++clicks; };
  list.AddItem("F1");
  list.AddItem("F2");
  EXPECT_EQ(list.ListIndex(), -1);
  EXPECT_EQ(list.Text(), "");
  list.SetListIndex(1);
  list.SetListIndex(1);
  EXPECT_EQ(list.Text(), "F2");
  EXPECT_EQ(list.List(0), "F1");
  EXPECT_EQ(clicks, 1);
  list.Clear();
  EXPECT_EQ(list.ListCount(), 0);
  EXPECT_EQ(list.ListIndex(), -1);
  EXPECT_EQ(clicks, 1);
}

TEST(Frame, ADisabledFrameDisablesWhatItHolds) {
  ui::Window window(ui::Scale::Twips);
  ui::Frame frame(&window);
  ui::TextBox inside(&frame);
  frame.SetEnabled(false);
  EXPECT_FALSE(inside.isEnabled());
  EXPECT_TRUE(inside.Enabled());  // its own setting stays
}

TEST(Controls, ColoursReachTheInnerWidgetButNotWhatAFrameHolds) {
  ui::Window window(ui::Scale::Pixels);
  ui::TextBox display(&window);
  display.SetBackColor(0x00004000);
  display.SetForeColor(0x0000FF00);
  display.SetMultiLine(true);  // the new editor takes the colours too
  const QPalette p = display.findChild<QPlainTextEdit*>()->palette();
  EXPECT_EQ(p.color(QPalette::Base), QColor(0, 0x40, 0));
  EXPECT_EQ(p.color(QPalette::Text), QColor(0, 0xFF, 0));
  ui::Frame frame(&window);
  frame.SetForeColor(0x0000FFFF);
  ui::CheckBox inside(&frame);
  EXPECT_EQ(inside.findChild<QCheckBox*>()->palette().color(QPalette::WindowText),
            window.palette().color(QPalette::WindowText));
}

TEST(HScrollBar, ChangeRunsWhenTheValueChanges) {
  ui::Window window(ui::Scale::Twips);
  ui::HScrollBar bar(&window);
  bar.SetRange(1, 100);
  bar.SetSteps(1, 10);
  int changes = 0, scrolls = 0;
  bar.Change = [&changes] { ++changes; };
  bar.Scroll = [&scrolls] { ++scrolls; };
  bar.SetValue(50);
  bar.SetValue(50);
  bar.SetValue(500);  // clamped to the maximum
  EXPECT_EQ(bar.Value(), 100);
  EXPECT_EQ(changes, 2);
  EXPECT_EQ(scrolls, 0);

  // Dragging the thumb: Scroll on each move, one Change when it is let go.
  auto* qbar = bar.findChild<QScrollBar*>();
  qbar->setSliderDown(true);
  qbar->setSliderPosition(40);
  qbar->setSliderPosition(30);
  qbar->setSliderDown(false);
  EXPECT_EQ(bar.Value(), 30);
  EXPECT_EQ(scrolls, 2);
  EXPECT_EQ(changes, 3);

  bar.SetRange(1, 20);  // a value above the new maximum drops to it, with its Change
  EXPECT_EQ(bar.Value(), 20);
  EXPECT_EQ(changes, 4);
}

TEST(Button, ClickRunsOnTheUsersClick) {
  ui::Window window(ui::Scale::Twips);
  ui::Button button(&window);
  button.SetCaption("OK");
  int clicks = 0;
  button.Click = [&clicks] { ++clicks; };
  button.findChild<QPushButton*>()->click();
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(button.Caption(), "OK");
}

TEST(Timer, TicksOnlyWhileEnabledWithAnInterval) {
  QObject owner;
  ui::Timer timer(&owner);
  int ticks = 0;
  timer.Tick = [&ticks] { ++ticks; };
  timer.SetInterval(5);
  EXPECT_FALSE(timer.Enabled());
  QTest::qWait(30);
  EXPECT_EQ(ticks, 0);
  timer.SetEnabled(true);
  EXPECT_TRUE(QTest::qWaitFor([&ticks] { return ticks >= 3; }, 5000));
  timer.SetEnabled(false);
  const int stopped = ticks;
  QTest::qWait(30);
  EXPECT_EQ(ticks, stopped);
  timer.SetInterval(0);
  timer.SetEnabled(true);  // enabled without an interval stays quiet
  QTest::qWait(30);
  EXPECT_EQ(ticks, stopped);
}

TEST(Timer, TheSameIntervalKeepsTheCountANewOneStartsItAgain) {
  QObject owner;
  ui::Timer timer(&owner);
  timer.SetInterval(1000);
  timer.SetEnabled(true);
  QTimer* inner = timer.findChild<QTimer*>();
  ASSERT_NE(inner, nullptr);
  QTest::qWait(100);
  timer.SetInterval(1000);  // as the shuttle ring's frame mode does on every tick
  EXPECT_LE(inner->remainingTime(), 950);
  timer.SetInterval(2000);
  EXPECT_GT(inner->remainingTime(), 1900);
  EXPECT_EQ(timer.Interval(), 2000);
}

TEST(Controls, VisibleAndEnabledReadBackAsSet) {
  ui::Window window(ui::Scale::Pixels);
  ui::Image holder(&window);
  holder.SetVisible(false);
  holder.SetEnabled(false);
  EXPECT_FALSE(holder.Visible());
  EXPECT_FALSE(holder.Enabled());
  ui::Label label(&window);
  EXPECT_TRUE(label.Visible());  // shown with its window
  window.show();
  EXPECT_TRUE(label.isVisible());
  EXPECT_FALSE(holder.isVisible());
  ui::Label late(&window);  // made after the window was shown
  EXPECT_TRUE(late.isVisible());
}

TEST(Controls, WithoutOwnFontTheWindowsFontShows) {
  ui::Window window(ui::Scale::Twips);
  ui::Label early(&window);
  window.SetFontSpec(ui::kDefaultFontName, 12, true);
  ui::Label late(&window);
  ui::Label own(&window);
  own.SetFontSpec("Arial", 8.25f, false);
  window.SetFontSpec(ui::kDefaultFontName, 10.5f, true);
  EXPECT_DOUBLE_EQ(early.font().pointSizeF(), 10.5);
  EXPECT_TRUE(early.font().bold());
  EXPECT_FLOAT_EQ(late.FontSize(), 12);  // the window's font when the control was made
  EXPECT_TRUE(late.FontBold());
  EXPECT_DOUBLE_EQ(own.font().pointSizeF(), 8.25);
  EXPECT_FALSE(own.font().bold());
}

TEST(Label, PaintsItsCaptionInItsColoursOrLetsTheWindowShowThrough) {
  ui::Window window(ui::Scale::Pixels);
  window.resize(60, 30);
  window.SetBackColor(0x00E0E0E0);
  ui::Label label(&window);
  label.Move(0, 0, 60, 30);
  label.SetCaption("██");
  label.SetForeColor(0x0000FFFF);  // yellow
  label.SetBackColor(0x00004040);
  auto count = [&](QRgb colour) {
    const QImage shot = window.grab().toImage();
    int n = 0;
    for (int y = 0; y < shot.height(); ++y)
      for (int x = 0; x < shot.width(); ++x) n += (shot.pixel(x, y) | 0xFF000000u) == colour;
    return n;
  };
  EXPECT_GT(count(qRgb(255, 255, 0)), 20);
  EXPECT_GT(count(qRgb(0x40, 0x40, 0)), 600);
  label.SetTransparent(true);
  EXPECT_EQ(count(qRgb(0x40, 0x40, 0)), 0);
  EXPECT_GT(count(qRgb(0xE0, 0xE0, 0xE0)), 600);
  EXPECT_GT(count(qRgb(255, 255, 0)), 20);
}

// Whether a column holds a dark pixel (black text on white).
bool Inked(const QImage& shot, int x) {
  for (int y = 0; y < shot.height(); ++y)
    if (qGray(shot.pixel(x, y)) < 128) return true;
  return false;
}

// The rightmost inked column, and where the first glyph's ink ends.
int RightmostInk(const QImage& shot) {
  for (int x = shot.width() - 1; x >= 0; --x)
    if (Inked(shot, x)) return x;
  return -1;
}
int FirstGlyphEnd(const QImage& shot) {
  int x = 0;
  while (x < shot.width() && !Inked(shot, x)) ++x;
  while (x < shot.width() && Inked(shot, x)) ++x;
  return x;
}

// A one-line caption a little too wide for its label is narrowed to fit, not cut off: its
// glyphs get narrower (large type, so that the difference stands out from rounding).
TEST(Label, NarrowsACaptionThatWouldNotFit) {
  ui::Window window(ui::Scale::Pixels);
  window.resize(1000, 80);
  ui::Label label(&window);
  label.SetFontSpec("DejaVu Sans", 36, false);
  label.SetCaption("MOVIEFILE01.AVI");
  label.SetForeColor(0x00000000);
  label.SetBackColor(0x00FFFFFF);
  label.Move(0, 0, 1000, 80);
  const QImage wide = label.grab().toImage();
  const int full = RightmostInk(wide) + 1;
  ASSERT_GT(full, 200);
  label.Move(0, 0, float(full * 9 / 10), 80);
  const QImage narrow = label.grab().toImage();
  EXPECT_LE(FirstGlyphEnd(narrow), FirstGlyphEnd(wide) - 3);
  EXPECT_GT(RightmostInk(narrow) + 1, full * 3 / 4);
}

TEST(DoEvents, RunsPendingEvents) {
  bool ran = false;
  QTimer::singleShot(0, [&ran] { ran = true; });
  ui::DoEvents();
  EXPECT_TRUE(ran);
}

TEST(Controls, FontsAndColours) {
  ui::Window window(ui::Scale::Pixels);
  ui::Label label(&window);
  label.SetFontSpec("Impact", 11.25f, false);
  EXPECT_EQ(label.FontName(), "Impact");
  EXPECT_FLOAT_EQ(label.FontSize(), 11.25f);
  EXPECT_DOUBLE_EQ(label.font().pointSizeF(), 11.25);
  label.SetFontSize(9.75f);
  EXPECT_DOUBLE_EQ(label.font().pointSizeF(), 9.75);
  label.SetForeColor(0x0000FF00);
  label.SetBackColor(0x00FF0000);
  EXPECT_EQ(label.ForeColor(), 0x0000FF00u);
  EXPECT_EQ(label.BackColor(), 0x00FF0000u);
}

}  // namespace
