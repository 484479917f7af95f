// The settings window: the store read into its controls and written back, the enabling rules,
// the page slide and its keys, and bad stored values. With ORBELLE_SCREENSHOT_DIR set on a real
// display, every page is saved there as setting-N.png.
#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPointer>
#include <functional>
#include <string>
#include <vector>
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

// ---- A user's changes, each reaching its own key ----------------------------------------------

QWidget* Inner(ui::Control& c) { return c.findChild<QWidget*>(); }

void ClickOn(ui::Control& c) {
  QWidget* w = Inner(c);
  QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, w->rect().center());
}

void Choose(ui::ComboBox& list, int index) { list.findChild<QComboBox*>()->setCurrentIndex(index); }

// Types into a distance box as a user does: the box's text selected, then the keys.
void Type(ui::TextBox& box, const char* keys) {
  auto* edit = box.findChild<QLineEdit*>();
  edit->setFocus();
  edit->selectAll();
  QTest::keyClicks(edit, QLatin1String(keys));
}

struct ControlChange {
  std::string what;
  int page;  // the page the change is made on
  std::function<void(FormSetting&)> act;
  std::vector<std::pair<const char*, const char*>> stored;  // the keys that change, and to what
};

std::vector<ControlChange> ControlChanges() {
  std::vector<ControlChange> cases = {
      {"tick quit at the end", 0, [](FormSetting& f) { ClickOn(f.ChkFile0); }, {{"ChkFile0", "1"}}},
      {"untick play at start", 0, [](FormSetting& f) { ClickOn(f.ChkFilePlay); }, {{"ChkFilePlay", "0"}}},
      {"tick backward play", 0, [](FormSetting& f) { ClickOn(f.ChkFileRevers); }, {{"ChkFileRevers", "1"}}},
      {"untick play at start, then tick backward play (disabled)", 0,
       [](FormSetting& f) {
         ClickOn(f.ChkFilePlay);
         ClickOn(f.ChkFileRevers);
       },
       {{"ChkFilePlay", "0"}}},
      {"tick repeat", 0, [](FormSetting& f) { ClickOn(f.ChkFileRepeat); }, {{"ChkFileRepeat", "1"}}},
      {"tick full screen", 0, [](FormSetting& f) { ClickOn(f.ChkFullScreen); }, {{"ChkFullScreen", "1"}}},
      {"tick remember the main window", 1, [](FormSetting& f) { ClickOn(f.ChkMain0); }, {{"ChkMain0", "1"}}},
      {"mode 3 at start", 1, [](FormSetting& f) { Choose(f.Combo1, 3); }, {{"Combo1", "3"}}},
      {"main window from the bottom right", 1, [](FormSetting& f) { Choose(f.Combo2, 4); }, {{"Combo2", "4"}}},
      {"main window distances", 1,
       [](FormSetting& f) {
         Choose(f.Combo2, 1);
         Type(f.TxtMainX, "120");
         Type(f.TxtMainY, "45");
       },
       {{"Combo2", "1"}, {"TxtMainX", "120"}, {"TxtMainY", "45"}}},
      {"a letter typed into a distance", 1,
       [](FormSetting& f) {
         Choose(f.Combo2, 2);
         Type(f.TxtMainX, "12a");
       },
       {{"Combo2", "2"}}},
      {"tick remember the control panel", 2, [](FormSetting& f) { ClickOn(f.ChkCont0); }, {{"ChkCont0", "1"}}},
      {"tick the control panel at start", 2, [](FormSetting& f) { ClickOn(f.ChkCont1); }, {{"ChkCont1", "1"}}},
      {"tick SoftMpeg", 2, [](FormSetting& f) { ClickOn(f.ChkSoftpeg); }, {{"ChkSoftpeg", "1"}}},
      {"tick HardwareMpeg", 2, [](FormSetting& f) { ClickOn(f.ChkHardpeg); }, {{"ChkHardpeg", "1"}}},
      {"control panel from the main window, with distances", 2,
       [](FormSetting& f) {
         Choose(f.CboCont0, 1);
         Type(f.TxtContX, "300");
         Type(f.TxtContY, "450");
       },
       {{"CboCont0", "1"}, {"TxtContX", "300"}, {"TxtContY", "450"}}},
      {"control panel from the bottom right", 2, [](FormSetting& f) { Choose(f.CboCont0, 5); }, {{"CboCont0", "5"}}},
      {"tick remember the capture window", 3, [](FormSetting& f) { ClickOn(f.ChkPict0); }, {{"ChkPict0", "1"}}},
      {"tick the capture window at start", 3, [](FormSetting& f) { ClickOn(f.ChkPict1); }, {{"ChkPict1", "1"}}},
      {"capture window from the top left, with distances", 3,
       [](FormSetting& f) {
         Choose(f.CboPict0, 2);
         Type(f.TxtPictX, "15");
         Type(f.TxtPictY, "30");
       },
       {{"CboPict0", "2"}, {"TxtPictX", "15"}, {"TxtPictY", "30"}}},
  };
  static const char* const kDigits[] = {"1", "2", "3", "4", "5", "6", "7", "8", "9"};
  for (int digit = 1; digit <= 9; ++digit) {
    cases.push_back({"video window at keypad place " + std::to_string(digit), 0,
                     [digit](FormSetting& f) { ClickOn(*f.Option4[size_t(digit)]); },
                     {{"Option4", kDigits[digit - 1]}}});
  }
  return cases;
}

// Each change a user makes on the window reaches its own key when the window closes (by its close
// box), and every other key keeps what the empty store gave.
TEST_F(Settings, EachControlsChangeReachesItsKey) {
  StartUp(p, {});
  for (const ControlChange& c : ControlChanges()) {
    ShowSettingWindow(p);
    ASSERT_NE(p.win.formSetting, nullptr);
    FormSetting& f = *p.win.formSetting;
    f.CmdSelect[size_t(c.page)]->Click();
    c.act(f);
    f.close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_EQ(p.win.formSetting, nullptr);
    for (const StoredKey& k : kStoredKeys) {
      QString expected = QLatin1String(k.defaultValue);
      for (const auto& [key, value] : c.stored)
        if (QLatin1String(key) == QLatin1String(k.key)) expected = QLatin1String(value);
      EXPECT_EQ(config.Stored(k.key), expected) << c.what << ": " << k.key;
      WriteStored(QLatin1String(k.key), QLatin1String(k.defaultValue));  // the next case starts afresh
    }
  }
}

// ---- Stores that the program never writes --------------------------------------------------

// Every key holding one bad text: the window shows something sane for each, and writes back only
// texts the program itself writes: 0 or 1, a keypad digit, a list entry, a number.
TEST_F(Settings, BadStoredTextsOfEveryKindAreWrittenBackSane) {
  const char* const bad[] = {"",      " ",   "1e5",  "1e400", "nan", "inf",  "-1",       "0x1",
                             "1.5",   "２",  "1,5",  "+",     "-",   ".",    "2147483648", "-99999999999999999999",
                             "1 2",   "a\nb", "=",   "[Setting]", "\"\"", "9"};
  StartUp(p, {});
  for (const char* text : bad) {
    for (const StoredKey& k : kStoredKeys) config.Store(k.key, text);
    for (int round = 0; round < 2; ++round) {  // what it wrote reads back as it was written
      ShowSettingWindow(p);
      ASSERT_NE(p.win.formSetting, nullptr);
      UnloadSettingWindow(p);
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
      for (const StoredKey& k : kStoredKeys) {
        const QString key = QLatin1String(k.key);
        const QString stored = config.Stored(k.key);
        double value = 0;
        ASSERT_TRUE(ReadNumberText(stored, value)) << "\"" << text << "\" " << k.key << " = " << stored.toStdString();
        if (key.startsWith(QLatin1String("Chk"))) {
          EXPECT_TRUE(stored == QLatin1String("0") || stored == QLatin1String("1")) << text << " " << k.key;
        } else if (key == QLatin1String("Option4")) {
          EXPECT_TRUE(value >= 1 && value <= 9 && stored.size() == 1) << text << " " << stored.toStdString();
        } else if (key.startsWith(QLatin1String("Cbo")) || key.startsWith(QLatin1String("Combo"))) {
          const int entries = key == QLatin1String("Combo2") ? 5 : 6;
          EXPECT_TRUE(value >= 0 && value < entries && stored.size() == 1) << text << " " << k.key;
        }
      }
    }
  }
  // A number stored where a list's entries end, or a whole check value in another form.
  config.Store("Combo2", "4");
  config.Store("CboCont0", "6");
  config.Store("ChkFile0", "1.0");
  config.Store("ChkMain0", "+1");
  config.Store("Option4", "9.0");
  ShowSettingWindow(p);
  UnloadSettingWindow(p);
  EXPECT_EQ(config.Stored("Combo2"), QStringLiteral("4"));
  EXPECT_EQ(config.Stored("CboCont0"), QStringLiteral("0"));
  EXPECT_EQ(config.Stored("ChkFile0"), QStringLiteral("1"));
  EXPECT_EQ(config.Stored("ChkMain0"), QStringLiteral("1"));
  EXPECT_EQ(config.Stored("Option4"), QStringLiteral("9"));
}

// ---- Keys during a slide ---------------------------------------------------------------------

// A key's down and up, as the window's key handlers get them.
void SendCode(ui::Window* w, int code) {
  int key = code;
  if (w->KeyDown) w->KeyDown(key, 0);
  key = code;
  if (w->KeyUp) w->KeyUp(key, 0);
}

// Every key code, pressed and released while a page slides, whether it goes to the settings window
// or to the main window: the slide ends with one page on view, or the window is gone when the key
// closed it (Q), and the program goes on.
TEST_F(Settings, EveryKeyPressedDuringASlide) {
  rec.AnswerPrefix(QStringLiteral("where MovieFile"), QStringLiteral("0 0 320 240"));
  StartUp(p, {QStringLiteral("a.avi"), QStringLiteral("/STOP")});
  ASSERT_EQ(p.st.FileOpen, 1);
  // A pop-up menu (M) or a dialog that a key opens is closed again at once.
  QTimer closer;
  QObject::connect(&closer, &QTimer::timeout, [] {
    if (QWidget* popup = QApplication::activePopupWidget()) popup->close();
  });
  closer.start(0);
  for (const bool toMain : {false, true}) {
    for (int code = 8; code <= 255; ++code) {
      if (toMain && code == 'Q') continue;  // quitting comes last
      ShowSettingWindow(p);
      FormSetting* f = p.win.formSetting;
      ASSERT_NE(f, nullptr);
      QPointer<FormSetting> alive(f);
      const int page = code % 6;
      ui::Frame* wanted = f->Pages()[size_t(page)];
      bool sent = false;
      QTimer poke;
      QObject::connect(&poke, &QTimer::timeout, [&] {
        if (sent || !alive) return;
        bool moving = false;
        for (ui::Frame* frame : alive->Pages()) moving |= frame->Top() > 840 && frame->Top() < 2840;
        if (!moving) return;
        sent = true;
        SendCode(toMain ? static_cast<ui::Window*>(p.win.form1) : alive.data(), code);
      });
      poke.start(0);
      f->CmdSelect[size_t(page)]->Click();
      poke.stop();
      EXPECT_TRUE(sent) << code;
      if (alive && p.win.formSetting == alive.data()) {
        EXPECT_EQ(PagesOnView(*alive), 1) << code << (toMain ? " (main window)" : "");
        for (ui::Frame* frame : alive->Pages())
          EXPECT_TRUE(int(frame->Top()) == 840 || int(frame->Top()) == 2840) << code;
        EXPECT_EQ(int(wanted->Top()), 840) << code;
        EXPECT_EQ(p.st.SettingOpen, 1);
      } else {
        EXPECT_EQ(code, int('Q')) << "the window went on key " << code;
        EXPECT_EQ(p.st.SettingOpen, 0);
      }
      ASSERT_FALSE(p.run.Ended) << code;
    }
  }
  // Q in the main window during a slide quits everything; the slide stops where it was.
  ShowSettingWindow(p);
  QTimer::singleShot(0, [&] { SendCode(p.win.form1, 'Q'); });
  p.win.formSetting->CmdSelect[3]->Click();
  EXPECT_TRUE(p.run.Ended);
  EXPECT_EQ(p.win.formSetting, nullptr);
  EXPECT_EQ(p.st.SettingOpen, 0);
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
