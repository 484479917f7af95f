// The settings window: the store read into its controls and written back, the enabling rules,
// the page slide and its keys, and bad stored values. With ORBELLE_SCREENSHOT_DIR set on a real
// display, every page is saved there as setting-N.png.
#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QCheckBox>
#include <QDir>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>
#include <QTimer>

#include "sidewindows/form_setting.h"
#include "sidewindows/settings_keys.h"
#include "sidewindows/sidewindows.h"
#include "tests/startup/startup_fixture.h"

namespace orb {
namespace {

class Settings : public testing::StartupFixture {
 protected:
  ~Settings() override {
    if (!p.run.Ended) QuitAll(p);
  }
  FormSetting& Open() {
    StartUp(p, {});
    ShowSettingWindow(p);
    EXPECT_NE(p.win.formSetting, nullptr);
    return *p.win.formSetting;
  }
  // The pages whose top is the place on view.
  int PagesOnView(FormSetting& f) {
    int n = 0;
    for (ui::Frame* page : f.Pages()) n += int(page->Top()) == 840 ? 1 : 0;
    return n;
  }
};

TEST_F(Settings, AnEmptyStoreShowsTheDefaultsAndClosingWritesThem) {
  FormSetting& f = Open();
  EXPECT_EQ(p.st.SettingOpen, 1);
  EXPECT_EQ(f.ChkFilePlay.Value(), 1);
  EXPECT_TRUE(f.Option4[4]->Value());
  EXPECT_EQ(f.ChkFile0.Value(), 0);
  EXPECT_EQ(f.Combo2.ListIndex(), 0);
  EXPECT_EQ(f.TxtMainX.Text(), QStringLiteral("0"));
  EXPECT_FALSE(f.TxtMainX.isEnabled());  // entry 0 uses no distances
  EXPECT_EQ(int(f.FraFile.Top()), 840);
  EXPECT_EQ(PagesOnView(f), 1);
  UnloadSettingWindow(p);
  EXPECT_EQ(p.st.SettingOpen, 0);
  for (const StoredKey& k : kStoredKeys) {
    const char* expected = QLatin1String(k.key) == QLatin1String("ChkFilePlay") ? "1"
                           : QLatin1String(k.key) == QLatin1String("Option4")   ? "4"
                                                                                 : "0";
    EXPECT_EQ(config.Stored(k.key), QLatin1String(expected)) << k.key;
  }
}

TEST_F(Settings, StoredValuesComeBackUnchangedWhenNothingIsTouched) {
  const std::pair<const char*, const char*> stored[] = {
      {"ChkFile0", "1"}, {"ChkFilePlay", "0"}, {"ChkFileRevers", "1"}, {"ChkFileRepeat", "1"},
      {"ChkFullScreen", "1"}, {"Option4", "9"}, {"ChkMain0", "1"}, {"Combo1", "3"}, {"Combo2", "4"},
      {"TxtMainX", "120"}, {"TxtMainY", "-35.5"}, {"ChkCont0", "1"}, {"ChkCont1", "1"},
      {"ChkSoftpeg", "1"}, {"ChkHardpeg", "1"}, {"CboCont0", "5"}, {"TxtContX", "300"},
      {"TxtContY", "450"}, {"ChkPict0", "1"}, {"ChkPict1", "1"}, {"CboPict0", "2"},
      {"TxtPictX", "15"}, {"TxtPictY", "30"}};
  for (const auto& [key, value] : stored) config.Store(key, value);
  FormSetting& f = Open();
  EXPECT_FALSE(f.ChkFileRevers.isEnabled());  // no backward play without play at start
  EXPECT_FALSE(f.Frame2.isEnabled());         // a remembered place needs no anchor
  UnloadSettingWindow(p);
  for (const auto& [key, value] : stored) EXPECT_EQ(config.Stored(key), QLatin1String(value)) << key;
}

TEST_F(Settings, BadStoredValuesNeverBreakTheStore) {
  for (const StoredKey& k : kStoredKeys) config.Store(k.key, "x7");
  config.Store("Combo1", "99");
  config.Store("Option4", "0");
  config.Store("ChkFile0", "2");
  Open();
  UnloadSettingWindow(p);
  for (const StoredKey& k : kStoredKeys) {
    double value = 0;
    EXPECT_TRUE(ReadNumberText(config.Stored(k.key), value)) << k.key;
  }
  EXPECT_EQ(config.Stored("Option4"), QStringLiteral("5"));  // the design's choice
  EXPECT_EQ(config.Stored("Combo1"), QStringLiteral("0"));
  EXPECT_EQ(config.Stored("ChkFile0"), QStringLiteral("0"));
  EXPECT_EQ(config.Stored("TxtMainX"), QStringLiteral("0"));
}

TEST_F(Settings, APageButtonDuringASlideEndsWithOnePageOnView) {
  FormSetting& f = Open();
  int inner = 0;
  ui::Frame& main = f.FraMain;
  // While the first change slides, the control panel's button is pressed, once.
  QTimer poke;
  QObject::connect(&poke, &QTimer::timeout, [&] {
    if (inner == 0 && main.Top() > 840 && main.Top() < 2840) {
      ++inner;
      f.CmdSelect[2]->Click();
    }
  });
  poke.start(0);
  f.CmdSelect[1]->Click();
  EXPECT_EQ(PagesOnView(f), 1);
  for (ui::Frame* page : f.Pages()) EXPECT_TRUE(int(page->Top()) == 840 || int(page->Top()) == 2840);
  f.CmdSelect[4]->Click();  // the disabled key page slides in
  EXPECT_EQ(int(f.FraKeys.Top()), 840);
  EXPECT_FALSE(f.FraKeys.isEnabled());
  EXPECT_EQ(PagesOnView(f), 1);
}

TEST_F(Settings, QDuringASlideClosesTheWindowAndStoresTheSettings) {
  FormSetting& f = Open();
  f.ChkFile0.SetValue(1);
  QTimer::singleShot(0, [&] {
    QKeyEvent up(QEvent::KeyRelease, Qt::Key_Q, Qt::NoModifier, QStringLiteral("q"));
    if (p.win.formSetting) QCoreApplication::sendEvent(p.win.formSetting, &up);
  });
  f.CmdSelect[3]->Click();
  EXPECT_EQ(p.win.formSetting, nullptr);
  EXPECT_EQ(p.st.SettingOpen, 0);
  EXPECT_EQ(config.Stored("ChkFile0"), QStringLiteral("1"));
}

// Every caption of a check box is drawn whole inside its control (broken into lines where the box
// is tall enough), at the screen's own twips per pixel.
TEST_F(Settings, EveryCheckBoxCaptionFitsItsControl) {
  ui::OverrideTwipsPerPixel(0, 0);
  FormSetting& f = Open();
  f.show();
  int boxes = 0;
  for (ui::CheckBox* box : f.findChildren<ui::CheckBox*>()) {
    auto* inner = box->findChild<QCheckBox*>();
    ASSERT_NE(inner, nullptr);
    ++boxes;
    QStyleOptionButton option;
    option.initFrom(inner);
    option.text = inner->text();
    const QRect room = inner->style()->subElementRect(QStyle::SE_CheckBoxContents, &option, inner);
    const QFontMetrics metrics(inner->font());
    const QStringList lines = inner->text().split('\n');
    for (const QString& line : lines)
      EXPECT_LE(metrics.horizontalAdvance(line), room.width()) << line.toStdString();
    EXPECT_LE(metrics.height() * int(lines.size()), box->height()) << box->Caption().toStdString();
  }
  EXPECT_EQ(boxes, 12);
  EXPECT_EQ(f.ChkFile0.Caption(), QStringLiteral("再生終了と同時にORBLを閉じる "));
}

TEST_F(Settings, EveryPageOnTheScreen) {
  if (QGuiApplication::platformName() != QLatin1String("xcb")) GTEST_SKIP() << "needs an X display";
  ui::OverrideTwipsPerPixel(0, 0);
  FormSetting& f = Open();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
  const QString dir = qEnvironmentVariable("ORBELLE_SCREENSHOT_DIR");
  for (int page = 0; page < 6; ++page) {
    f.CmdSelect[size_t(page)]->Click();
    QTest::qWait(200);
    if (dir.isEmpty()) continue;
    QDir().mkpath(dir);
    const QRect r = f.frameGeometry().adjusted(-8, -8, 8, 8);
    QGuiApplication::primaryScreen()->grabWindow(0, r.x(), r.y(), r.width(), r.height()).toImage().save(
        dir + QStringLiteral("/setting-%1.png").arg(page));
  }
}

}  // namespace
}  // namespace orb
