// What the settings window stores takes effect at the next start: the places of the video window,
// the main window, the control panel and the capture window come out as the stored keys say, and
// the file-play boxes reach the start-up switches. Each case sets the window as a user does,
// closes it (the store written), and runs the start-up sequence again over that store.
#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QTest>
#include <functional>

#include "sidewindows/form_control.h"
#include "sidewindows/form_setting.h"
#include "sidewindows/settings_keys.h"
#include "sidewindows/sidewindows.h"
#include "tests/startup/startup_fixture.h"
#include "video/form_picture.h"

namespace orb {
namespace {

class NextStart : public testing::StartupFixture {
 protected:
  ~NextStart() override {
    if (!p.run.Ended) QuitAll(p);
  }
  // The settings window opened over the store, `set` done on it as a user does, then closed.
  void Settle(const std::function<void(FormSetting&)>& set) {
    ShowSettingWindow(p);
    ASSERT_NE(p.win.formSetting, nullptr);
    set(*p.win.formSetting);
    p.win.formSetting->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_EQ(p.win.formSetting, nullptr);
  }
  void ResetStore() {
    for (const StoredKey& k : kStoredKeys) WriteStored(QLatin1String(k.key), QLatin1String(k.defaultValue));
  }
};

// The next run over the same store: new windows, a new player, the same command backend.
struct NextRun {
  explicit NextRun(const QStringList& args) {
    p.win.form1 = new Form1();
    p.win.form2 = new Form2();
    WireWindows(p);
    p.win.form1->Timer1.SetEnabled(false);
    StartUp(p, args);
  }
  ~NextRun() {
    if (!p.run.Ended) QuitAll(p);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  Player p;
};

void Tick(ui::CheckBox& box, bool on) {
  if ((box.Value() == 1) == on) return;
  QWidget* w = box.findChild<QWidget*>();
  QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, w->rect().center());
}

void Choose(ui::ComboBox& list, int index) { list.findChild<QComboBox*>()->setCurrentIndex(index); }

void Type(ui::TextBox& box, const QString& text) {
  auto* edit = box.findChild<QLineEdit*>();
  edit->setFocus();
  edit->selectAll();
  QTest::keyClicks(edit, text);
}

// The place command of PlaceVideoWindow: each number with its sign place (a blank or "-").
QString PutCommand(int x, int y, int w, int h) {
  QString out = QStringLiteral("put MovieFile window at ");
  QStringList numbers;
  for (int n : {x, y, w, h}) numbers << (n < 0 ? QStringLiteral("-") : QStringLiteral(" ")) + QString::number(std::abs(n));
  return out + numbers.join(' ') + QStringLiteral(" wait ");
}

int Half(int v) { return int(std::nearbyint(v / 2.0)); }  // an exact half goes to the even number

// Each of the nine video-place buttons: the next start puts the movie's window at that place of
// the screen, after the open's own centring.
TEST_F(NextStart, TheVideoPlaceButtonsPlaceTheVideoWindow) {
  const int fx = ui::ScreenWidthPixels() - 320, fy = ui::ScreenHeightPixels() - 240;
  struct Case { int digit; int x, y; };
  const Case cases[] = {
      {7, 0, 0},        {8, Half(fx), 0},        {9, fx, 0},
      {4, 0, Half(fy)}, {5, Half(fx), Half(fy)}, {6, fx, Half(fy)},
      {1, 0, fy},       {2, Half(fx), fy},       {3, fx, fy},
  };
  StartUp(p, {});
  for (const Case& c : cases) {
    Settle([&](FormSetting& f) {
      QWidget* w = f.Option4[size_t(c.digit)]->findChild<QWidget*>();
      QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, w->rect().center());
    });
    ASSERT_EQ(config.Stored("Option4"), QString::number(c.digit));
    rec.Clear();
    NextRun next({QStringLiteral("a.avi"), QStringLiteral("/STOP")});
    const QStringList puts = SentStarting(QStringLiteral("put MovieFile window at "));
    ASSERT_EQ(puts.size(), 2) << c.digit << ": " << puts.join(" | ").toStdString();
    EXPECT_EQ(puts[0], PutCommand(Half(fx), Half(fy), 320, 240)) << c.digit;  // the open centres it
    EXPECT_EQ(puts[1], PutCommand(c.x, c.y, 320, 240)) << c.digit;
  }
}

// The main window's place: from an anchor with distances in pixels, or where it was closed.
TEST_F(NextStart, TheMainWindowOpensWhereItsKeysSay) {
  const int tx = ui::TwipsPerPixelX(), ty = ui::TwipsPerPixelY();
  const int sw = ui::ScreenWidthPixels(), sh = ui::ScreenHeightPixels();
  StartUp(p, {});
  int defaultLeft = 0, defaultTop = 0;
  {
    NextRun next({});
    defaultLeft = next.p.win.form1->LeftTwips();
    defaultTop = next.p.win.form1->TopTwips();
  }
  struct Case { int anchor; int left, top; };  // pixels on the screen
  const Case cases[] = {
      {1, 120, 45}, {2, 120, sh - 45}, {3, sw - 120, 45}, {4, sw - 120, sh - 45},
  };
  for (const Case& c : cases) {
    ResetStore();
    Settle([&](FormSetting& f) {
      f.CmdSelect[1]->Click();
      Choose(f.Combo2, c.anchor);
      Type(f.TxtMainX, QStringLiteral("120"));
      Type(f.TxtMainY, QStringLiteral("45"));
    });
    NextRun next({});
    EXPECT_EQ(next.p.win.form1->LeftTwips(), ui::ScreenLeftTwips() + c.left * tx) << c.anchor;
    EXPECT_EQ(next.p.win.form1->TopTwips(), ui::ScreenTopTwips() + c.top * ty) << c.anchor;
  }
  // "標準": the distances are not used.
  ResetStore();
  Settle([](FormSetting& f) {
    Choose(f.Combo2, 1);
    Type(f.TxtMainX, QStringLiteral("120"));
    Choose(f.Combo2, 0);
  });
  {
    NextRun next({});
    EXPECT_EQ(next.p.win.form1->LeftTwips(), defaultLeft);
    EXPECT_EQ(next.p.win.form1->TopTwips(), defaultTop);
  }
  // A remembered place: the twips typed (or stored at the last close) win over the anchor.
  ResetStore();
  Settle([](FormSetting& f) {
    Choose(f.Combo2, 4);
    Type(f.TxtMainX, QStringLiteral("1500"));
    Type(f.TxtMainY, QStringLiteral("3000"));
    Tick(f.ChkMain0, true);
  });
  NextRun next({});
  EXPECT_EQ(next.p.win.form1->LeftTwips(), ui::ScreenLeftTwips() + 1500);
  EXPECT_EQ(next.p.win.form1->TopTwips(), ui::ScreenTopTwips() + 3000);
}

// The control panel and the capture window, shown at start by their boxes: each of the anchors
// with its distances in twips, and the remembered place.
TEST_F(NextStart, TheSideWindowsOpenWhereTheirKeysSay) {
  const int sw = ui::ScreenWidthTwips(), sh = ui::ScreenHeightTwips();
  const int sl = ui::ScreenLeftTwips(), st = ui::ScreenTopTwips();
  struct Side {
    const char* name;
    int page;
    ui::CheckBox FormSetting::*remember;
    ui::CheckBox FormSetting::*atStart;
    ui::ComboBox FormSetting::*anchor;
    ui::TextBox FormSetting::*x;
    ui::TextBox FormSetting::*y;
    std::function<ui::Window*(Player&)> window;
  };
  const Side sides[] = {
      {"control panel", 2, &FormSetting::ChkCont0, &FormSetting::ChkCont1, &FormSetting::CboCont0,
       &FormSetting::TxtContX, &FormSetting::TxtContY, [](Player& q) -> ui::Window* { return q.win.formControl; }},
      {"capture window", 3, &FormSetting::ChkPict0, &FormSetting::ChkPict1, &FormSetting::CboPict0,
       &FormSetting::TxtPictX, &FormSetting::TxtPictY, [](Player& q) -> ui::Window* { return q.win.formPicture; }},
  };
  StartUp(p, {});
  for (const Side& side : sides) {
    // Where the window opens by itself ("自律的判断"), with the main window where it starts, and
    // its size.
    int ownLeft = 0, ownTop = 0, width = 0, height = 0;
    ResetStore();
    Settle([&](FormSetting& f) { Tick(f.*side.atStart, true); });
    {
      NextRun next({});
      ui::Window* w = side.window(next.p);
      ASSERT_NE(w, nullptr) << side.name;
      EXPECT_TRUE(w->isVisible()) << side.name;
      ownLeft = w->LeftTwips();
      ownTop = w->TopTwips();
      width = w->WidthTwips();
      height = w->HeightTwips();
    }
    // Distances that keep the window whole on the screen from every corner.
    const int x = width + 300, y = height + 450;
    struct Case { int anchor; bool remember; int left, top; };  // -1: its own place; -2: from the main window
    const Case cases[] = {
        {0, false, -1, -1},
        {1, false, -2, -2},
        {2, false, sl + x, st + y},
        {3, false, sl + x, st + sh - y},
        {4, false, sl + sw - x, st + y},
        {5, false, sl + sw - x, st + sh - y},
        {5, true, sl + x, st + y},  // the remembered place: the distances are its left and top
    };
    for (const Case& c : cases) {
      ResetStore();
      Settle([&](FormSetting& f) {
        f.CmdSelect[size_t(side.page)]->Click();
        Tick(f.*side.atStart, true);
        Choose(f.*side.anchor, c.anchor == 0 ? 1 : c.anchor);  // distances can be typed only then
        Type(f.*side.x, QString::number(c.anchor == 1 ? 300 : x));
        Type(f.*side.y, QString::number(c.anchor == 1 ? 450 : y));
        Choose(f.*side.anchor, c.anchor);
        Tick(f.*side.remember, c.remember);
        if (c.anchor == 1) Choose(f.Combo2, 1);  // the main window at the screen's top left: room beside it
      });
      NextRun next({});
      ui::Window* w = side.window(next.p);
      ASSERT_NE(w, nullptr) << side.name << " " << c.anchor;
      int left = c.left, top = c.top;
      if (c.left == -1) left = ownLeft, top = ownTop;
      if (c.left == -2) {  // 300 and 450 from the main window's corner
        EXPECT_EQ(next.p.win.form1->LeftTwips(), sl);
        left = next.p.win.form1->LeftTwips() + 300;
        top = next.p.win.form1->TopTwips() + 450;
      }
      EXPECT_EQ(w->LeftTwips(), left) << side.name << " anchor " << c.anchor << (c.remember ? " remembered" : "");
      EXPECT_EQ(w->TopTwips(), top) << side.name << " anchor " << c.anchor << (c.remember ? " remembered" : "");
    }
  }
}

// The file-play boxes and their neighbours reach the start-up switches, and through them the next
// run: quit at the end, no play at start, backward play, repeat, full screen.
TEST_F(NextStart, TheFilePlayBoxesReachTheStartUpSwitches) {
  struct Case {
    const char* what;
    std::function<void(FormSetting&)> set;
    QString switches;
    std::function<void(NextRun&, const QStringList& plays)> check;
  };
  const Case cases[] = {
      {"nothing changed", [](FormSetting&) {}, QStringLiteral("/VIDEOPOSITION 4/MODE 0"),
       [](NextRun& n, const QStringList& plays) {
         EXPECT_EQ(plays, QStringList{QStringLiteral("play MovieFile ")});
         EXPECT_EQ(n.p.st.Reverse, 0);
       }},
      {"quit at the end", [](FormSetting& f) { Tick(f.ChkFile0, true); },
       QStringLiteral("/CLOSE/VIDEOPOSITION 4/MODE 0"),
       [](NextRun& n, const QStringList&) { EXPECT_EQ(n.p.st.CloseAtEnd, 1); }},
      {"no play at start", [](FormSetting& f) { Tick(f.ChkFilePlay, false); },
       QStringLiteral("/STOP/VIDEOPOSITION 4/MODE 0"),
       [](NextRun&, const QStringList& plays) { EXPECT_TRUE(plays.isEmpty()); }},
      {"backward play at start", [](FormSetting& f) { Tick(f.ChkFileRevers, true); },
       QStringLiteral("/Reverse/VIDEOPOSITION 4/MODE 0"),
       [](NextRun& n, const QStringList& plays) {
         EXPECT_EQ(n.p.st.Reverse, 1);
         EXPECT_EQ(plays, QStringList{QStringLiteral("play MovieFile  reverse ")});
       }},
      {"backward play ticked, then play at start unticked",
       [](FormSetting& f) {
         Tick(f.ChkFileRevers, true);
         Tick(f.ChkFilePlay, false);
       },
       QStringLiteral("/STOP/Reverse/VIDEOPOSITION 4/MODE 0"),
       [](NextRun&, const QStringList& plays) { EXPECT_TRUE(plays.isEmpty()); }},
      {"repeat", [](FormSetting& f) { Tick(f.ChkFileRepeat, true); },
       QStringLiteral("/REPEAT/VIDEOPOSITION 4/MODE 0"),
       [](NextRun& n, const QStringList&) { EXPECT_EQ(n.p.st.RepeatOn, 1); }},
      {"full screen", [](FormSetting& f) { Tick(f.ChkFullScreen, true); },
       QStringLiteral("/FULLSCREEN/VIDEOPOSITION 4/MODE 0"),
       [](NextRun& n, const QStringList&) { EXPECT_EQ(n.p.st.FullScreen, 1); }},
  };
  StartUp(p, {});
  for (const Case& c : cases) {
    ResetStore();
    Settle(c.set);
    EXPECT_EQ(SettingsToSwitches(), c.switches) << c.what;
    rec.Clear();
    NextRun next({QStringLiteral("a.avi")});
    c.check(next, SentStarting(QStringLiteral("play MovieFile")));
  }
}

}  // namespace
}  // namespace orb
