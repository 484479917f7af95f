// The capture window on a real window manager (openbox): opened by a capture, from S, keypad *
// or the capture button, it stands with its frame just below the main window and 800 twips to
// the left of it, its outer size the picture's plus the window's own margins, and covers none of
// the panel.
#include <cmath>
#include <functional>
#include <QGuiApplication>
#include <QTest>

#include "panel/panel.h"
#include "shell/shell.h"
#include "startup/startup.h"
#include "tests/shell/x11_desktop.h"
#include "tests/video/capture_fixture.h"

namespace orb {
namespace {

[[maybe_unused]] const auto& kWindowManager = test::WindowManager::Shared();

class CapturePlace : public testing::CaptureFixture {
 protected:
  void SetUp() override {
    if (QGuiApplication::platformName() != QLatin1String("xcb")) GTEST_SKIP() << "needs an X display";
    if (!test::WindowManager::Shared().Ready()) GTEST_SKIP() << "no window manager";
    CaptureFixture::SetUp();
    WireWindows(p);
    f.Timer1.SetEnabled(false);
    f.Unload = nullptr;
    f.Deactivate = nullptr;
    f.EnsureLoaded();
    InitialLayout(p);
    f.show();
    f.SetLeftTwips(kMain.x() * 15);
    f.SetTopTwips(kMain.y() * 15);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
    ASSERT_TRUE(QTest::qWaitFor([&] { return f.frameGeometry().topLeft() == kMain; }, 10000));
  }
  static constexpr QPoint kMain{400, 120};
};

TEST_F(CapturePlace, ACaptureOpensTheWindowJustBelowTheMainWindowWithItsFrame) {
  const struct {
    const char* by;
    std::function<void(Player&)> capture;
  } ways[] = {
      {"S", [](Player& p) { int code = 'S'; MainKeyDown(p, code, 0); }},
      {"keypad *", [](Player& p) { int code = 106; MainKeyDown(p, code, 0); }},
      {"the capture button", [](Player& p) { p.win.form1->ImageCapture.Click(); }},
  };
  Open();
  for (const auto& way : ways) {
    SCOPED_TRACE(way.by);
    ASSERT_EQ(p.win.formPicture, nullptr);
    way.capture(p);
    ASSERT_NE(p.win.formPicture, nullptr) << "no capture window";
    FormPicture& w = *p.win.formPicture;
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    // Framed by the window manager: a title bar above the client area.
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.frameGeometry().top() < w.geometry().top(); }, 10000));
    QTest::qWait(300);  // any late move of the window settles
    const QRect main = f.frameGeometry();
    const QRect frame = w.frameGeometry();
    const int belowTwips = f.TopTwips() + f.HeightTwips() + 50;
    EXPECT_EQ(frame.top(), int(std::lround(belowTwips / 15.0))) << "main window " << main.top() << ".." << main.bottom();
    EXPECT_GT(frame.top(), main.bottom()) << "the capture window covers the panel";
    EXPECT_EQ(frame.left(), int(std::lround((f.LeftTwips() - 800) / 15.0)));
    // Outer size: the picture and the window's margins around it.
    EXPECT_EQ(frame.size(), PictureSize() + QSize(12, 66));
    EXPECT_EQ(w.PictureCapture.Snapshot().size(), PictureSize());
    UnloadCaptureWindow(p);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

}  // namespace
}  // namespace orb
