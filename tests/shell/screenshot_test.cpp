// The main window on a real display, over a desktop: in every mode its cut corners show the
// desktop and its face shows the panel. With ORBELLE_SCREENSHOT_DIR set, each mode is saved there
// as modeN.png (the window with a margin of desktop around it).
#include <cstdlib>

#include <QDir>
#include <QGuiApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QScreen>
#include <QTest>

#include "panel/panel.h"
#include "tests/shell/shell_fixture.h"
#include "tests/shell/x11_desktop.h"
#include "skin/skin.h"

namespace orb::test {
namespace {

constexpr int kMargin = 12;  // desktop shown around the window, pixels

class ScreenshotTest : public ShellFixture {
 protected:
  void SetUp() override {
    ShellFixture::SetUp();
    if (QGuiApplication::platformName() == QLatin1String("offscreen"))
      GTEST_SKIP() << "needs a real display";
    ui::OverrideTwipsPerPixel(0, 0);
    desktop_.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&desktop_));
  }

  QImage Grab(QRect r) {
    return QGuiApplication::primaryScreen()->grabWindow(0, r.x(), r.y(), r.width(), r.height()).toImage();
  }

  // A movie's worth of display, so that the picture shows the panel in use.
  void ShowSampleMovie() {
    F().Label4.SetCaption(QStringLiteral("holiday.avi"));
    F().Label3.SetCaption(QStringLiteral("holiday.avi"));
    F().Text1.SetText(QStringLiteral("1234"));
    F().Text2.SetText(QStringLiteral("5000"));
    F().Image7.SetPicture(F().ImgAllOn.Picture());
    F().ImageCapture.SetPicture(F().ImgCaptureOn.Picture());
    F().Picture2.SetScaleWidth(5000);
    F().Picture2.FillBox(0, 0, 1234, 10, 0x0000FF00);
    F().arrow[5]->SetPicture(F().arrow[15]->Picture());
    F().Image4.SetPicture(F().ImgStopOff.Picture());
  }

  Desktop desktop_;
};

// The panel's grey, allowing for a display of fewer colours.
bool NearPanelGrey(QRgb c) {
  const QRgb g = skin::kPanelGrey;
  return std::abs(qRed(c) - qRed(g)) <= 4 && std::abs(qGreen(c) - qGreen(g)) <= 4 &&
         std::abs(qBlue(c) - qBlue(g)) <= 4;
}

struct ShotCase {
  int mode;
  std::vector<QPoint> cut;   // window pixels the outline leaves out: the desktop shows
  std::vector<QPoint> face;  // window pixels of bare panel
};

TEST_F(ScreenshotTest, EveryModeShowsItsPanelWithTheDesktopInItsCutCorners) {
  const ShotCase cases[] = {
      {0, {{99, 0}, {0, 249}, {99, 249}, {2, 246}}, {{5, 60}, {92, 200}, {92, 15}}},
      {1, {{99, 0}, {98, 1}}, {{5, 60}, {5, 190}}},
      {2, {{99, 0}}, {{5, 60}, {50, 96}}},
      {3, {{99, 0}}, {{5, 60}, {92, 96}}},
      {4, {{0, 0}, {0, 29}, {99, 15}, {50, 29}, {98, 0}}, {{92, 15}}},
      {5, {{274, 0}, {0, 99}, {274, 50}, {150, 99}}, {{172, 40}, {5, 60}}},
  };
  InitialLayout(p_);
  const int tx = ui::TwipsPerPixelX(), ty = ui::TwipsPerPixelY();
  F().SetLeftTwips(100 * tx);
  F().SetTopTwips(80 * ty);
  ShowSampleMovie();
  F().show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&F()));
  const QString dir = qEnvironmentVariable("ORBELLE_SCREENSHOT_DIR");
  for (const ShotCase& c : cases) {
    SCOPED_TRACE(c.mode);
    F().hide();
    QTest::qWait(50);
    const QSize size = skin::ModeBackgroundSize(c.mode);
    const QRect area(100 - kMargin, 80 - kMargin, size.width() + 2 * kMargin, size.height() + 2 * kMargin);
    const QImage bare = Grab(area);
    ApplyStyleMode(p_, int16_t(c.mode));
    if (c.mode == 0) DrawVolume(p_, 2, 700);
    F().show();
    F().raise();
    QTest::qWait(250);
    const QImage shot = Grab(area);
    if (!dir.isEmpty()) {
      QDir().mkpath(dir);
      shot.save(dir + QStringLiteral("/mode%1.png").arg(c.mode));
    }
    const QPoint origin(kMargin, kMargin);
    for (QPoint pt : c.cut)
      EXPECT_EQ(shot.pixel(origin + pt), bare.pixel(origin + pt)) << pt.x() << "," << pt.y();
    for (QPoint pt : c.face)
      EXPECT_TRUE(NearPanelGrey(shot.pixel(origin + pt))) << pt.x() << "," << pt.y();
    EXPECT_EQ(shot.pixel(kMargin / 2, kMargin / 2), bare.pixel(kMargin / 2, kMargin / 2));
  }
}

}  // namespace
}  // namespace orb::test
