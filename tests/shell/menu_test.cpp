// The pop-up menu as built, each item's command, the help window (texts, place, life), the
// version dialog, the title's press and colours, and the hover explanations.
#include <gtest/gtest.h>
#include <QApplication>
#include <QCursor>
#include <QMouseEvent>
#include <QTest>
#include <QTimer>

#include "engine/engine.h"
#include "shell/form3.h"
#include "shell/form4.h"
#include "shell/shell.h"
#include "skin/skin.h"
#include "tests/startup/startup_fixture.h"

namespace orb {
namespace {

using testing::StartupFixture;

class Menu : public StartupFixture {
 protected:
  ~Menu() override {
    if (!p.run.Ended) QuitAll(p);
  }
  void OpenAMovie() {
    StartUp(p, {QStringLiteral("a.avi"), QStringLiteral("/STOP")});
    ASSERT_EQ(p.st.FileOpen, 1);
    rec.Clear();
  }
  // Top-level windows that are shown.
  static int ShownWindows() {
    int n = 0;
    for (QWidget* w : QApplication::topLevelWidgets())
      if (w->isVisible() && !qobject_cast<QMenu*>(w)) ++n;
    return n;
  }
  // Runs `body` once the event loop turns (inside a modal wait, say).
  static void Soon(std::function<void()> body) { QTimer::singleShot(0, std::move(body)); }
  // A real mouse move over a control, at a point in its pixels.
  static void MoveOver(QWidget& w, QPoint at = QPoint(2, 2)) {
    QMouseEvent move(QEvent::MouseMove, QPointF(at), w.mapToGlobal(QPointF(at)), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&w, &move);
  }
  static void Press(QWidget& w, Qt::MouseButton button) {
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(3, 3), w.mapToGlobal(QPointF(3, 3)), button,
                      button, Qt::NoModifier);
    QCoreApplication::sendEvent(&w, &press);
  }
  static void Release(QWidget& w, Qt::MouseButton button) {
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(3, 3), w.mapToGlobal(QPointF(3, 3)), button,
                        Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&w, &release);
  }
  QString HelpText() const { return p.win.form3 ? p.win.form3->Text1.Text() : QStringLiteral("<none>"); }
};

// The menu as a list of lines: submenus indented below their caption, separators as "-".
void ListMenu(const QMenu& menu, const QString& indent, QStringList& out) {
  for (QAction* a : menu.actions()) {
    if (a->isSeparator()) {
      out << indent + QStringLiteral("-");
    } else {
      out << indent + a->text();
      if (a->menu()) ListMenu(*a->menu(), indent + QStringLiteral("  "), out);
    }
  }
}

TEST_F(Menu, ItemsCaptionsAndOrderAsBuilt) {
  QStringList built;
  ListMenu(form2->Menu, QString(), built);
  const QStringList expected = {
      QStringLiteral("ファイルを開く     Open"),
      QStringLiteral("-"),
      QStringLiteral("Ⅰ  補助機能"),
      QStringLiteral("  Ⅰ  制御パネル           J"),
      QStringLiteral("  Ⅱ  ｷｬﾌﾟﾁｬ ｳｨﾝﾄﾞｳ      P"),
      QStringLiteral("  区間の書き出し          W"),
      QStringLiteral("  -"),
      QStringLiteral("  Ⅲ  各種設定              L"),
      QStringLiteral("Ⅱ  情報表示"),
      QStringLiteral("  ﾋﾞﾃﾞｵのﾌﾟﾛﾊﾟﾃｨｰ"),
      QStringLiteral("  -"),
      QStringLiteral("  操作方法"),
      QStringLiteral("  バージョン情報"),
      QStringLiteral("Ⅲ  スタイル変更"),
      QStringLiteral("  mode 0"),
      QStringLiteral("  mode 1"),
      QStringLiteral("  mode 2"),
      QStringLiteral("  mode 3"),
      QStringLiteral("  mode 4"),
      QStringLiteral("  mode 5"),
      QStringLiteral("-"),
      QStringLiteral("最小化              Iconize"),
      QStringLiteral("終了                 Quit"),
  };
  EXPECT_EQ(built, expected);
  EXPECT_EQ(form2->Menu.title(), QStringLiteral("メニュー"));
  EXPECT_FALSE(form2->isVisible());
}

TEST_F(Menu, VideoPropertiesIsGreyedUntilAMovieOpens) {
  StartUp(p, {});
  EXPECT_FALSE(form2->MnuProperty->isEnabled());
  form2->MnuProperty->trigger();
  EXPECT_EQ(rec.Count(QStringLiteral("configure MovieFile")), 0);
  OpenAMovie();
  EXPECT_TRUE(form2->MnuProperty->isEnabled());
  form2->MnuProperty->trigger();
  EXPECT_EQ(rec.Count(QStringLiteral("configure MovieFile")), 1);
  CloseMovie(p);
  EXPECT_FALSE(form2->MnuProperty->isEnabled());
}

TEST_F(Menu, ModeItemsApplyTheirStyleMode) {
  StartUp(p, {});
  const int tx = ui::TwipsPerPixelX();
  for (int mode : {5, 1, 2, 3, 4, 0}) {
    SCOPED_TRACE(mode);
    form2->MnuMode[size_t(mode)]->trigger();
    const QSize size = skin::ModeBackgroundSize(mode);
    EXPECT_EQ(form1->WidthTwips(), size.width() * tx);
    EXPECT_EQ(form1->HeightTwips(), size.height() * tx);
    EXPECT_EQ(form1->Background().size(), size);
  }
  // "mode 4" then "mode 0" gives the full panel back: the ring, the dial and the buttons in place.
  form2->MnuMode[4]->trigger();
  form2->MnuMode[0]->trigger();
  EXPECT_EQ(form1->Background().size(), QSize(100, 250));
  EXPECT_FLOAT_EQ(form1->Image2.Top(), 163.3333f);
  EXPECT_FLOAT_EQ(form1->Image5.Left(), 9);
  EXPECT_FLOAT_EQ(form1->Image5.Top(), 142);
  EXPECT_FLOAT_EQ(form1->Label2.Left(), 6.667f);
  EXPECT_FLOAT_EQ(form1->Label2.Top(), 6);
}

TEST_F(Menu, EveryItemWithoutAMovieLeavesNoWindowBehind) {
  StartUp(p, {});
  const int before = ShownWindows();
  for (QAction* item : {form2->MnuProperty, form2->MnuIcon}) item->trigger();
  EXPECT_EQ(ShownWindows(), before);
  EXPECT_TRUE(rec.Sent().filter(QStringLiteral("MovieFile")).isEmpty());
  EXPECT_TRUE(form1->isMinimized());
  form2->MnuControl->trigger();  // the control panel and the capture window open without a movie
  form2->MnuCapture->trigger();
  form2->MnuSetting->trigger();
  EXPECT_EQ(p.st.ControlOpen, 1);
  EXPECT_EQ(p.st.CaptureOpen, 1);
  EXPECT_EQ(p.st.SettingOpen, 1);
  EXPECT_EQ(ShownWindows(), before + 3);
  form2->MnuEnd->trigger();
  EXPECT_TRUE(p.run.Ended);
  EXPECT_EQ(p.st.ControlOpen, 0);
  EXPECT_EQ(p.st.CaptureOpen, 0);
  EXPECT_EQ(p.st.SettingOpen, 0);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(ShownWindows(), 0);
}

// ---- The help window -------------------------------------------------------------------------

// Lines of the explanations as the boxes hold them (the Part's table, line by line).
struct HelpCase {
  int box;
  std::vector<const char*> lines;
};

const HelpCase kHelpTexts[] = {
    {2, {"右クリック       ：  メニュー", "ダブルクリック  ：  終了", "ドラッグ          ：  移動", "",
         "ｼｮｰﾄｶｯﾄｷｰ", "            メニュー ：   M", "            終了      ：   Q"}},
    {3, {"ダブルクリック  ：  開く", "", "ｼｮｰﾄｶｯﾄｷｰ     ：  O"}},
    {4, {"現在のフレーム又は時間", "", "移動先の入力  ：  Y"}},
    {5, {"開いたファイルのトータル", "フレーム数。又はトータル", "時間。"}},
    {6, {"   「区間繰り返し再生」の", "「始点」の設定、解除  を", "します。", "  設定したいフレームでこ",
         "こをクリックします。", "", "  設定されると点灯します。", "", "   「始点」「終点」の両方が",
         "設定されると、", "「区間繰り返し再生」が始ま", "ります。", "", "ｼｮｰﾄｶｯﾄｷｰ     ：  A"}},
    {7, {"   「区間繰り返し再生」の", "「終点」の設定、解除  を", "します。", "  設定したいフレームでこ",
         "こをクリックします。", "", "", "  設定されると点灯します。", "", "   「始点」「終点」の両方が",
         "設定されると、", "「区間繰り返し再生」が始ま", "ります。", "ｼｮｰﾄｶｯﾄｷｰ     ：  B"}},
    {8, {"   「区間繰り返し再生」の", "「始点」、「終点」の設定を", "解除します。",
         "   「区間繰り返し再生」中に", "点灯します。", "ｼｮｰﾄｶｯﾄｷｰ     ：  E", "区間の書き出し：  W"}},
    {9, {"リピートの on,off を設定し", "ます。", "ｼｮｰﾄｶｯﾄｷｰ     ：  R"}},
    {10, {"クリック", "    ：７倍速巻戻し", "ダブルクリック", "    ：最初のフレームに戻す", "",
          "ｼｮｰﾄｶｯﾄｷｰ     ：  Z , <"}},
    {11, {"クリック", "     ：７倍速早送り", "ダブルクリック", "    ：最後のフレームに送る", "",
          "ｼｮｰﾄｶｯﾄｷｰ     ：  V, >"}},
    {12, {"再生・停止", "", "ｼｮｰﾄｶｯﾄｷｰ     ：  C"}},
    {13, {"右へのドラッグ", "  ：ドラッグした距離に応じ", "   ての速度で早送り。", "左へのドラッグ",
          "  ：ドラッグした距離に応じ", "   ての速度で巻戻し。", "なおマウスの右ボタンで",
          "ドラッグをするか左ボタンで", "ドラッグをするかで効果が", "変わります。",
          "  SHIFTキーを押しながらマ", "ウスボタンを放すと、リング", "が固定されます。",
          "ｼｮｰﾄｶｯﾄｷｰ     ：", "    SPACE + ← →↑↓", "    F1～F12"}},
    {14, {"  黒丸をドラッグしながら回", "すことにより、より細かなコ", "マ送りができます。", "",
          "360度回転で16コマです。", "", "ｼｮｰﾄｶｯﾄｷｰ ： ← →↑↓"}},
    {15, {" NowFlameのTotalFlameに", "対する相対的な位置を示し", "ます。", "", "クリック",
          "    ：クリックした場所に応じ", "   た位置へフレーム移動。", "ドラッグ", "    ：フレーム移動"}},
    {16, {"ボリューム設定", "", "", "左右別々に設定できる。", "", "", "真ん中あたりをクリックすれ",
          "ばL/R両方同時に変更され", "ます。", "", "", "ｼｮｰﾄｶｯﾄｷｰ ：", "   Insert Home PageUp",
          "   Delete End PageDown", ""}},
    {17, {"左から", "", "キャプチャ", "", "ビデオウィンドウを元の大き", "さに戻す", "",
          "ビデオウィンドウを小さく", "", "ビデオウィンドウを大きく", "", "フルスクリーン", "",
          "ｼｮｰﾄｶｯﾄｷｰ：S D F G H", "ﾃﾝｷｰ        ：* 0 - +  .", "", "ビデオウィンドウの中で",
          "フレームの情報：U", "拡大・縮小    ：] [", "全体を表示    ：\\"}},
    {18, {"表示方法を切り替える", "", "Now : 現在位置", "Remain : 残量", "", "ｼｮｰﾄｶｯﾄｷｰ     ：  N"}},
    {19, {"表示単位を切り替える", "", "Frame : フレーム単位", "Time   : 時間単位（秒）", "",
          " ｼｮｰﾄｶｯﾄｷｰ     ：  T", "", ""}},
    {20, {"逆転再生", "", " ｼｮｰﾄｶｯﾄｷｰ     ：  X", ""}},
};

// Every line ends in a line break, the last included: the box's text is the lines so joined.
QString Joined(const std::vector<const char*>& lines) {
  QString text;
  for (const char* line : lines) text += QString::fromUtf8(line) + QLatin1Char('\n');
  return text;
}

TEST_F(Menu, HelpWindowHoldsTheTextsOfTheTable) {
  StartUp(p, {});
  form2->MnuHowto->trigger();
  ASSERT_NE(p.win.form3, nullptr);
  Form3& help = *p.win.form3;
  EXPECT_EQ(help.Caption(), QStringLiteral("解説"));
  EXPECT_EQ(help.Text1.Text(), QStringLiteral("   各オブジェクトの上にマ\nウスカーソルを移動してく\n"
                                              "ださい。\n   説明が表示されます。\n"));
  EXPECT_TRUE(help.Text1.Visible());
  EXPECT_EQ(help.windowType(), Qt::Tool);
  EXPECT_EQ(help.size(), QSize(2175 / 15, 2895 / 15));  // the box fills the window's inside
  EXPECT_EQ(help.minimumSize(), help.maximumSize());    // fixed
  for (const HelpCase& c : kHelpTexts) {
    SCOPED_TRACE(c.box);
    EXPECT_EQ(help.Text(c.box).Text(), Joined(c.lines));
    EXPECT_FALSE(help.Text(c.box).Visible());
    EXPECT_FALSE(help.Text(c.box).Enabled());
    EXPECT_TRUE(Form3::Explanation(c.box).endsWith(QStringLiteral("\r\n")));
  }
}

TEST_F(Menu, HelpWindowOpensBelowTheMainWindowOrAtTheTop) {
  StartUp(p, {});
  const int screen = ui::ScreenHeightTwips();
  const int height = form1->HeightTwips();
  struct PlaceCase {
    int mainTop;
    int helpTop;
  };
  const PlaceCase cases[] = {
      {500, 500 + height + 50},                            // room below
      {screen - height - 2001, screen - height - 2001 + height + 50},  // just enough room
      {screen - height - 2000, 50},                        // 2000 twips below it: not enough
      {screen - height, 50},                               // at the bottom edge
  };
  for (const PlaceCase& c : cases) {
    SCOPED_TRACE(c.mainTop);
    form1->SetLeftTwips(3000);
    form1->SetTopTwips(c.mainTop);
    ShowHelpWindow(p);
    ASSERT_NE(p.win.form3, nullptr);
    EXPECT_EQ(p.win.form3->LeftTwips(), 3000);
    EXPECT_EQ(p.win.form3->TopTwips(), c.helpTop);
    UnloadHelpWindow(p);
  }
}

TEST_F(Menu, HelpOpenFromLoadToUnloadAndASecondHowtoLeavesItWhereItIs) {
  StartUp(p, {});
  EXPECT_EQ(p.st.HelpOpen, 0);
  form2->MnuHowto->trigger();
  EXPECT_EQ(p.st.HelpOpen, 1);
  QPointer<Form3> help = p.win.form3;
  const int left = help->LeftTwips(), top = help->TopTwips();
  form1->SetLeftTwips(left + 1500);  // the main window moves: the help window stays
  help->Text1.SetText(QStringLiteral("x"));
  form2->MnuHowto->trigger();
  EXPECT_EQ(p.win.form3, help.data());
  EXPECT_EQ(help->LeftTwips(), left);
  EXPECT_EQ(help->TopTwips(), top);
  EXPECT_EQ(help->Text1.Text(), QStringLiteral("x"));  // not loaded again
  help->close();  // the close box
  EXPECT_EQ(p.st.HelpOpen, 0);
  EXPECT_EQ(p.win.form3, nullptr);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(help.isNull());
  form2->MnuHowto->trigger();  // again after it was closed: a new window with the opening text
  ASSERT_NE(p.win.form3, nullptr);
  EXPECT_EQ(p.win.form3->Text1.Text().left(3), QStringLiteral("   "));
  EXPECT_EQ(p.st.HelpOpen, 1);
}

// ---- Hover explanations ------------------------------------------------------------------------

TEST_F(Menu, EveryControlWritesItsExplanationAndTheBareWindowEmptiesIt) {
  StartUp(p, {});
  ShowHelpWindow(p);
  for (const HoverControl& row : kHoverControls) {
    ui::Control& c = row.control(*form1);
    SCOPED_TRACE(c.objectName().toStdString() + " box " + std::to_string(row.box));
    MoveOver(*form1, QPoint(1, 1));  // the bare window
    EXPECT_EQ(HelpText(), QString());
    MoveOver(c);
    EXPECT_EQ(HelpText(), p.win.form3->Text(row.box).Text());
    EXPECT_FALSE(HelpText().isEmpty());
  }
  // The capture button and the size bar explain themselves alike.
  MoveOver(form1->ImageCapture);
  const QString capture = HelpText();
  MoveOver(*form1, QPoint(1, 1));
  MoveOver(form1->Image7);
  EXPECT_EQ(HelpText(), capture);
  // Controls without a move handler leave the text as it is.
  for (QWidget* w : {static_cast<QWidget*>(&form1->Label1), static_cast<QWidget*>(&form1->Label3),
                     static_cast<QWidget*>(&form1->LblVolLeft), static_cast<QWidget*>(&form1->LblVolRight),
                     static_cast<QWidget*>(form1->arrow[0])}) {
    MoveOver(*w);
    EXPECT_EQ(HelpText(), capture);
  }
}

TEST_F(Menu, HoverDoesNothingWhileTheHelpWindowIsClosedAndChangesNoPicture) {
  StartUp(p, {});
  std::vector<QImage> pictures;
  auto images = [&] {
    return std::vector<const ui::Image*>{&form1->Image2, &form1->Image4, &form1->Image5, &form1->Image6,
                                         &form1->Image7, &form1->ImageCapture, &form1->ImgRplayButton};
  };
  for (const ui::Image* i : images()) pictures.push_back(i->Picture());
  for (const HoverControl& row : kHoverControls) MoveOver(row.control(*form1));
  MoveOver(*form1, QPoint(1, 1));
  EXPECT_EQ(p.win.form3, nullptr);  // never loaded by a hover
  EXPECT_EQ(p.st.HelpOpen, 0);
  ShowHelpWindow(p);
  const QString opening = HelpText();
  UnloadHelpWindow(p);
  ShowHelpWindow(p);
  UnloadHelpWindow(p);  // closing stops the feedback at once
  for (const HoverControl& row : kHoverControls) MoveOver(row.control(*form1));
  EXPECT_EQ(p.win.form3, nullptr);
  ShowHelpWindow(p);
  for (const HoverControl& row : kHoverControls) MoveOver(row.control(*form1));
  for (size_t i = 0; i < pictures.size(); ++i) EXPECT_EQ(images()[i]->Picture(), pictures[i]) << i;
  EXPECT_NE(HelpText(), opening);
}

// ---- The title --------------------------------------------------------------------------------

TEST_F(Menu, TitleColoursFollowTheActivation) {
  StartUp(p, {});
  form1->Deactivate();
  EXPECT_EQ(form1->Label2.ForeColor(), 0x00808080u);
  EXPECT_EQ(form1->Label1.ForeColor(), 0x00000000u);
  form1->Activate();
  EXPECT_EQ(form1->Label2.ForeColor(), 0x00000000u);
  EXPECT_EQ(form1->Label1.ForeColor(), 0x00FFFFFFu);
}

// A real move with the left button held, in a control's pixels.
void DragOver(QWidget& w, QPoint at) {
  QMouseEvent move(QEvent::MouseMove, QPointF(at), w.mapToGlobal(QPointF(at)), Qt::NoButton,
                   Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(&w, &move);
}

TEST_F(Menu, TheLeftPressAndAMoveOnTheTitleMoveTheWindow) {
  StartUp(p, {});
  form1->SetLeftTwips(300 * 15);
  form1->SetTopTwips(200 * 15);
  Press(form1->Label2, Qt::RightButton);  // the right button never moves it
  DragOver(form1->Label2, QPoint(20, 20));
  EXPECT_FALSE(form1->Moving());
  EXPECT_FALSE(form1->titleShowsMoveCursor);
  QTimer::singleShot(0, [&] { form2->Menu.close(); });
  Release(form1->Label2, Qt::RightButton);  // the menu opens (and is closed)
  Press(form1->Label2, Qt::LeftButton);  // at (3, 3): the move pointer, no move yet
  EXPECT_TRUE(form1->titleShowsMoveCursor);
  EXPECT_EQ(form1->Label2.cursor().shape(), Qt::SizeAllCursor);
  EXPECT_FALSE(form1->Moving());
  Release(form1->Label2, Qt::LeftButton);  // a click alone leaves the window where it is
  DragOver(form1->Label2, QPoint(13, 9));
  EXPECT_FALSE(form1->Moving());
  EXPECT_EQ(form1->frameGeometry().topLeft(), QPoint(300, 200));
  Press(form1->Label2, Qt::LeftButton);
  DragOver(form1->Label2, QPoint(13, 9));  // offscreen there is no window system move: it follows
  EXPECT_TRUE(form1->Moving());
  const QPoint start = form1->frameGeometry().topLeft();
  EXPECT_EQ(start, QPoint(300, 200));
  QMouseEvent along(QEvent::MouseMove, QPointF(0, 0), QCursor::pos() + QPoint(25, 12), Qt::NoButton,
                    Qt::LeftButton, Qt::NoModifier);
  QCursor::setPos(QCursor::pos() + QPoint(25, 12));
  QCoreApplication::sendEvent(&form1->Label2, &along);
  EXPECT_EQ(form1->frameGeometry().topLeft(), start + QPoint(25, 12));  // it follows the pointer
  Release(form1->Label2, Qt::LeftButton);
  EXPECT_FALSE(form1->Moving());
  MoveOver(form1->Label2);  // the title's own pointer again
  EXPECT_FALSE(form1->titleShowsMoveCursor);
  EXPECT_EQ(form1->Label2.cursor().shape(), Qt::BitmapCursor);
}

TEST_F(Menu, AModeItemDuringADragFinishesBoth) {
  StartUp(p, {});
  Press(form1->Label2, Qt::LeftButton);
  DragOver(form1->Label2, QPoint(8, 8));
  ASSERT_TRUE(form1->Moving());
  form2->MnuMode[5]->trigger();
  EXPECT_EQ(form1->Background().size(), QSize(275, 100));
  Release(form1->Label2, Qt::LeftButton);
  EXPECT_FALSE(form1->Moving());
  form2->MnuMode[0]->trigger();
  EXPECT_EQ(form1->Background().size(), QSize(100, 250));
}

// ---- The version dialog -----------------------------------------------------------------------

TEST_F(Menu, VersionDialogIsModalUntilOk) {
  StartUp(p, {});
  bool seen = false;
  form2->MnuVer->trigger();  // opens once the menu is gone: from the event loop
  EXPECT_EQ(p.win.form4, nullptr);
  Soon([&] {
    ASSERT_NE(p.win.form4, nullptr);
    Form4& d = *p.win.form4;
    seen = d.isVisible() && d.isModal();
    EXPECT_EQ(d.Caption(), QStringLiteral("バージョン情報"));
    EXPECT_EQ(d.Label1.Caption(), QStringLiteral("Orbelle"));
    EXPECT_EQ(d.Label1.FontSize(), 14.25f);
    EXPECT_TRUE(d.Label1.FontBold());
    EXPECT_EQ(d.Label3.Caption(), QStringLiteral("Ver 2.30"));
    EXPECT_EQ(d.Command1.Caption(), QStringLiteral("OK"));
    EXPECT_EQ(d.Image1.Picture().size(), QSize(32, 32));
    EXPECT_EQ(d.Image1.Picture(), skin::ProgramIcon(32));
    EXPECT_EQ(d.size(), QSize(3495 / 15, 2250 / 15));
    EXPECT_EQ(d.minimumSize(), d.maximumSize());
    d.Command1.Click();  // "OK"
  });
  EXPECT_TRUE(QTest::qWaitFor([&] { return seen && !p.win.form4; }, 10000));
  EXPECT_EQ(p.win.form4, nullptr);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(ShownWindows(), 1);  // the main window alone
}

// Quitting while the version dialog and the help window are open unloads the dialog, then the
// help window, then the main window; nothing is left and the modal wait returns.
TEST_F(Menu, QuittingWithTheDialogAndTheHelpWindowOpenUnloadsThemInOrder) {
  StartUp(p, {});
  ShowHelpWindow(p);
  QStringList order;
  auto logUnload = [&order](ui::Window& w, const QString& name) {
    w.Unload = [&order, name, own = w.Unload](int& cancel) {
      order << name;
      if (own) own(cancel);
    };
  };
  logUnload(*p.win.form3, QStringLiteral("Form3"));
  logUnload(*form1, QStringLiteral("Form1"));
  Soon([&] {
    ASSERT_NE(p.win.form4, nullptr);
    logUnload(*p.win.form4, QStringLiteral("Form4"));
    QuitAll(p);  // as a signal or the end of play under /CLOSE would, while the dialog is modal
  });
  ShowVersionDialog(p);
  EXPECT_TRUE(p.run.Ended);
  EXPECT_EQ(order, (QStringList{QStringLiteral("Form4"), QStringLiteral("Form3"), QStringLiteral("Form1")}));
  EXPECT_EQ(p.st.HelpOpen, 0);
  EXPECT_EQ(p.win.form3, nullptr);
  EXPECT_EQ(p.win.form4, nullptr);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(ShownWindows(), 0);
}

// The menu's Quit chosen while the menu is open (its command runs inside the menu's own wait):
// the menu form goes once the menu has closed.
TEST_F(Menu, QuitFromTheOpenMenuEndsTheRun) {
  StartUp(p, {});
  ShowHelpWindow(p);
  QPointer<Form2> menuForm = form2.data();
  Soon([&] {
    EXPECT_TRUE(menuForm->Menu.isVisible());
    menuForm->MnuEnd->trigger();
    EXPECT_FALSE(menuForm.isNull());  // still running its menu
  });
  ShowTitleMenu(p, 15, 15);
  EXPECT_TRUE(p.run.Ended);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(menuForm.isNull());
  EXPECT_EQ(ShownWindows(), 0);
}

TEST_F(Menu, TheIconDrawsAtAnySize) {
  for (int size : {16, 32, 48, 256}) {
    SCOPED_TRACE(size);
    const QImage icon = skin::ProgramIcon(size);
    ASSERT_EQ(icon.size(), QSize(size, size));
    EXPECT_EQ(qAlpha(icon.pixel(0, 0)), 0);                       // rounded corner
    EXPECT_EQ(qAlpha(icon.pixel(size / 2, size / 2)), 255);       // solid face
    const QRgb play = icon.pixel(size / 2, size * 52 / 100);      // the yellow triangle
    EXPECT_GT(qRed(play), 200);
    EXPECT_GT(qGreen(play), 140);
    EXPECT_LT(qBlue(play), 110);
  }
}

}  // namespace
}  // namespace orb
