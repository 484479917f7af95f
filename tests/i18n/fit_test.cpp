// Every control's text against its control's size, measured with the metrics of the font the
// control draws with, in English and in Japanese, at scale 1 and at QT_SCALE_FACTOR=2. The scale
// is read when the application starts, so each case runs the windows in a program of its own
// (this one again, with the scale and language in its environment).
#include <QAbstractButton>
#include <QComboBox>
#include <QFontMetrics>
#include <QProcess>
#include <QAbstractItemView>
#include <QPushButton>
#include <QRegularExpression>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <gtest/gtest.h>

#include "engine/engine.h"
#include "platform/controls.h"
#include "shell/form3.h"
#include "shell/form4.h"
#include "shell/shell.h"
#include "sidewindows/form_control.h"
#include "sidewindows/form_setting.h"
#include "sidewindows/sidewindows.h"
#include "tests/i18n/i18n_language.h"
#include "tests/startup/startup_fixture.h"
#include "video/form_picture.h"
#include "video/video.h"

namespace orb {
namespace {

constexpr const char* kChildLanguage = "ORBELLE_FIT_LANGUAGE";  // "en" or "ja" in the child

Language ChildLanguage() {
  return qgetenv(kChildLanguage) == "en" ? Language::English : Language::Japanese;
}

// One control whose text does not fit, for the report.
struct Misfit {
  QString window, text;
  QString why;
};

std::string Describe(const Misfit& m) {
  return (m.window + QStringLiteral(": \"") + m.text + QStringLiteral("\" ") + m.why).toStdString();
}

QString Size(int need, int room) { return QStringLiteral("needs %1 px, has %2").arg(need).arg(room); }

// A check box or option button: each line of the caption as the control shows it, at the font it
// shows it with, beside the indicator; the lines within the control's height.
void CheckButton(const QString& window, const ui::Control& control, const QString& caption,
                 bool exclusive, std::vector<Misfit>& out) {
  const auto* button = control.findChild<const QAbstractButton*>();
  if (!button || caption.trimmed().isEmpty()) return;
  const QStyle* style = button->style();
  const int indicator =
      exclusive ? style->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth, nullptr, button) +
                      style->pixelMetric(QStyle::PM_RadioButtonLabelSpacing, nullptr, button)
                : style->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, button) +
                      style->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, nullptr, button);
  const int room = control.width() - indicator - 2;
  const QFontMetrics metrics(button->font());
  const QStringList lines = button->text().split(u'\n');
  for (const QString& line : lines)
    if (metrics.horizontalAdvance(line) > room)
      out.push_back({window, caption, Size(metrics.horizontalAdvance(line), room)});
  if (lines.size() > 1 && lines.size() * metrics.lineSpacing() > control.height())
    out.push_back({window, caption, QStringLiteral("%1 lines are taller than the box").arg(lines.size())});
}

// A label: a one-line caption that is too wide is drawn narrowed, to 75 % at most, and wraps at
// word breaks beyond that; the lines it then takes stay within the label's height, and no word is
// wider than the label.
void CheckLabel(const QString& window, const ui::Label& label, std::vector<Misfit>& out) {
  const QString caption = label.Caption();
  if (caption.trimmed().isEmpty() || label.width() <= 0) return;
  const QFontMetrics metrics(label.font());
  qreal factor = 1;
  if (!caption.contains(u'\n')) {
    const int advance = metrics.horizontalAdvance(caption);
    if (advance > label.width()) factor = std::max(0.75, qreal(label.width()) / advance);
  }
  const int width = int(label.width() / factor);
  for (const QString& word : caption.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts))
    if (metrics.horizontalAdvance(word) > width)
      out.push_back({window, caption, Size(int(metrics.horizontalAdvance(word) * factor), label.width())});
  const QRect need = metrics.boundingRect(QRect(0, 0, width, 100000), Qt::TextWordWrap, caption);
  if (need.height() > std::max(label.height(), metrics.height()))
    out.push_back({window, caption, QStringLiteral("is %1 px tall in a %2 px label (wrapped)")
                                        .arg(need.height()).arg(label.height())});
}

void CheckPushButton(const QString& window, const ui::Button& control, std::vector<Misfit>& out) {
  const auto* button = control.findChild<const QPushButton*>();
  if (!button || button->text().trimmed().isEmpty()) return;
  const QFontMetrics metrics(button->font());
  const int margin = button->style()->pixelMetric(QStyle::PM_ButtonMargin, nullptr, button);
  const int need = metrics.horizontalAdvance(button->text()) + margin;
  if (need > button->width()) out.push_back({window, button->text(), Size(need, button->width())});
}

void CheckFrame(const QString& window, const ui::Frame& frame, std::vector<Misfit>& out) {
  if (frame.Caption().trimmed().isEmpty()) return;
  const int need = QFontMetrics(frame.font()).horizontalAdvance(frame.Caption());
  if (need > frame.width()) out.push_back({window, frame.Caption(), Size(need, frame.width())});
}

// A list's entries fit its open list; in English they fit the closed box too (the Japanese layout's
// boxes are narrower than their Japanese entries, as designed, and show them cut when closed).
void CheckCombo(const QString& window, QComboBox& combo, bool english, std::vector<Misfit>& out) {
  QStyleOptionComboBox option;
  option.initFrom(&combo);
  option.editable = combo.isEditable();
  const QRect field = combo.style()->subControlRect(QStyle::CC_ComboBox, &option,
                                                   QStyle::SC_ComboBoxEditField, &combo);
  combo.showPopup();
  const QAbstractItemView* list = combo.view();
  const int open = list->viewport()->width();
  combo.hidePopup();
  const QFontMetrics metrics(combo.font());
  for (int i = 0; i < combo.count(); ++i) {
    const int need = metrics.horizontalAdvance(combo.itemText(i));
    if (need > open) out.push_back({window, combo.itemText(i), Size(need, open) + QStringLiteral(" (open)")});
    if (english && need > field.width())
      out.push_back({window, combo.itemText(i), Size(need, field.width()) + QStringLiteral(" (closed)")});
  }
}

void CheckWindow(const QString& name, const QWidget* window, bool english, std::vector<Misfit>& out) {
  ASSERT_NE(window, nullptr) << name.toStdString();
  for (const QObject* o : window->findChildren<QObject*>()) {
    if (auto* l = qobject_cast<const ui::Label*>(o)) CheckLabel(name, *l, out);
    else if (auto* c = qobject_cast<const ui::CheckBox*>(o)) CheckButton(name, *c, c->Caption(), false, out);
    else if (auto* b = qobject_cast<const ui::OptionButton*>(o)) CheckButton(name, *b, b->Caption(), true, out);
    else if (auto* u = qobject_cast<const ui::Button*>(o)) CheckPushButton(name, *u, out);
    else if (auto* f = qobject_cast<const ui::Frame*>(o)) CheckFrame(name, *f, out);
    else if (auto* combo = qobject_cast<QComboBox*>(const_cast<QObject*>(o))) CheckCombo(name, *combo, english, out);
  }
}

class FitInChild : public InstalledLanguage, public testing::StartupFixture {
 protected:
  FitInChild() : InstalledLanguage(ChildLanguage()) {}
  ~FitInChild() override {
    if (!p.run.Ended) QuitAll(p);
  }
};

// Run only as the child of a case below.
TEST_F(FitInChild, EveryControlsTextFitsItsControl) {
  if (qEnvironmentVariableIsEmpty(kChildLanguage)) GTEST_SKIP() << "run by the cases below";
  ASSERT_EQ(English(), ChildLanguage() == Language::English);
  StartUp(p, {});
  ShowControlPanel(p);
  ShowCaptureWindow(p);
  ShowSettingWindow(p);
  ShowHelpWindow(p);
  Form4 version(p.win.form1);
  version.show();
  std::vector<Misfit> misfits;
  CheckWindow(QStringLiteral("main window"), p.win.form1, English(), misfits);
  CheckWindow(QStringLiteral("control panel"), p.win.formControl, English(), misfits);
  CheckWindow(QStringLiteral("capture window"), p.win.formPicture, English(), misfits);
  CheckWindow(QStringLiteral("settings window"), p.win.formSetting, English(), misfits);
  CheckWindow(QStringLiteral("help window"), p.win.form3, English(), misfits);
  CheckWindow(QStringLiteral("version dialog"), &version, English(), misfits);
  for (const Misfit& m : misfits) ADD_FAILURE() << Describe(m);
}

struct FitCase {
  const char* language;
  const char* scale;
};

class Fit : public ::testing::TestWithParam<FitCase> {};

TEST_P(Fit, EveryControlsTextFitsItsControl) {
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QLatin1String(kChildLanguage), QLatin1String(GetParam().language));
  env.insert(QStringLiteral("QT_SCALE_FACTOR"), QLatin1String(GetParam().scale));
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  QProcess child;
  child.setProcessEnvironment(env);
  child.setProcessChannelMode(QProcess::MergedChannels);
  child.start(QCoreApplication::applicationFilePath(),
              {QStringLiteral("--gtest_filter=FitInChild.EveryControlsTextFitsItsControl")});
  ASSERT_TRUE(child.waitForFinished(120000));
  const QString output = QString::fromUtf8(child.readAll());
  EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
  EXPECT_TRUE(output.contains(QLatin1String("[  PASSED  ] 1 test"))) << output.toStdString();
}

INSTANTIATE_TEST_SUITE_P(LanguagesAndScales, Fit,
                         ::testing::Values(FitCase{"en", "1"}, FitCase{"en", "2"}, FitCase{"ja", "1"},
                                           FitCase{"ja", "2"}),
                         [](const auto& info) {
                           return std::string(info.param.language) + "_scale" + info.param.scale;
                         });

}  // namespace
}  // namespace orb
