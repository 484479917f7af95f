// The help window's box scrolls when an explanation is longer than the box: its last line (where
// the keys are explained) can always be brought into view, in either language.
#include <QCoreApplication>
#include <QFontMetrics>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <gtest/gtest.h>

#include "platform/screen.h"
#include "shell/form3.h"
#include "tests/i18n/i18n_language.h"

namespace orb {
namespace {

// Shows explanation n in the visible box and tells whether its last line can be seen, after the
// box is scrolled to its end when it has a scroll bar.
struct Shown {
  bool scrollBar = false;  // the box shows a vertical scroll bar
  bool lastLineSeen = false;
};

Shown ShowExplanation(Form3& f, int n) {
  f.Text1.SetText(Form3::Explanation(n));
  auto* area = f.Text1.findChild<QPlainTextEdit*>();
  EXPECT_NE(area, nullptr);
  if (!area) return {};
  QCoreApplication::processEvents();
  QScrollBar* bar = area->verticalScrollBar();
  // A hidden bar still moves the text when set: only a bar on view is the user's to move.
  if (bar->isVisible()) bar->setValue(bar->maximum());
  QCoreApplication::processEvents();
  QTextCursor end(area->document());
  end.movePosition(QTextCursor::End);
  // The last line with text on it (the explanations end with a line break).
  while (end.block().text().trimmed().isEmpty() && end.block().previous().isValid())
    end.setPosition(end.block().previous().position());
  end.movePosition(QTextCursor::EndOfBlock);
  const QRect line = area->cursorRect(end);
  Shown shown;
  shown.scrollBar = bar->isVisible() && bar->maximum() > 0;
  shown.lastLineSeen = area->viewport()->rect().contains(line);
  return shown;
}

class HelpBox : public ::testing::TestWithParam<Language> {
 protected:
  void SetUp() override { ui::OverrideTwipsPerPixel(15, 15); }
  void TearDown() override { ui::OverrideTwipsPerPixel(0, 0); }
};

TEST_P(HelpBox, EveryExplanationsLastLineCanBeBroughtIntoView) {
  InstalledLanguage language(GetParam());
  Form3 f;
  f.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
  for (int n = Form3::kFirstBox; n <= Form3::kLastBox; ++n)
    EXPECT_TRUE(ShowExplanation(f, n).lastLineSeen) << "explanation " << n;
}

// The shuttle ring's explanation (box 13, its F1-F12 line last) and the capture button's (box 17,
// its keypad line last) are longer than the box: the box shows its scroll bar for them, and none
// for the short opening text.
TEST_P(HelpBox, TheLongExplanationsShowTheScrollBar) {
  InstalledLanguage language(GetParam());
  Form3 f;
  f.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
  if (GetParam() == Language::Japanese) {
    EXPECT_TRUE(ShowExplanation(f, 13).scrollBar);
    EXPECT_TRUE(ShowExplanation(f, 17).scrollBar);
  }
  EXPECT_TRUE(ShowExplanation(f, 13).lastLineSeen);
  EXPECT_TRUE(ShowExplanation(f, 17).lastLineSeen);
  f.Text1.SetText(Form3::OpeningText());
  QCoreApplication::processEvents();
  EXPECT_FALSE(f.Text1.findChild<QPlainTextEdit*>()->verticalScrollBar()->isVisible());
}

// The English explanations are worded in lines that the box holds whole beside its scroll bar, so
// that no line breaks in the middle (the Japanese lines are the source's own).
TEST(HelpBoxEnglish, EveryLineFitsTheBoxBesideTheScrollBar) {
  ui::OverrideTwipsPerPixel(15, 15);
  InstalledLanguage language(Language::English);
  Form3 f;
  f.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
  auto* area = f.Text1.findChild<QPlainTextEdit*>();
  ASSERT_NE(area, nullptr);
  const int room = area->viewport()->width() - area->verticalScrollBar()->sizeHint().width() -
                   2 * int(area->document()->documentMargin()) - 2;
  const QFontMetrics metrics(area->font());
  for (int n = Form3::kFirstBox - 1; n <= Form3::kLastBox; ++n) {
    const QString text = n < Form3::kFirstBox ? Form3::OpeningText() : Form3::Explanation(n);
    for (const QString& line : QString(text).remove(u'\r').split(u'\n'))
      EXPECT_LE(metrics.horizontalAdvance(line), room) << "explanation " << n << ": " << line.toStdString();
  }
  ui::OverrideTwipsPerPixel(0, 0);
}

INSTANTIATE_TEST_SUITE_P(BothLanguages, HelpBox,
                         ::testing::Values(Language::Japanese, Language::English),
                         [](const auto& info) {
                           return info.param == Language::Japanese ? "Japanese" : "English";
                         });

}  // namespace
}  // namespace orb
