// Events through the window system's own path (a shown window, the platform's input queue):
// the double click's order and the key preview as the focus widget receives real keys.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QTest>

#include "platform/controls.h"
#include "tests/platform/ui_fixture.h"

namespace {

using ui_test::Log;

// A shown pixel window of 200 x 100 with an image at (10, 10) and a text box below it.
class EventPathTest : public ::testing::Test {
 protected:
  void SetUp() override {
    image_.Move(10, 10, 20, 20);
    box_.Move(10, 50, 100, 24);
    window_.resize(200, 100);
    window_.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window_));
  }
  QPoint InWindow(const ui::Control& c, QPoint at) const { return c.mapTo(&window_, at); }
  ui::Window window_{ui::Scale::Pixels};
  ui::Image image_{&window_};
  ui::TextBox box_{&window_};
};

TEST_F(EventPathTest, DoubleClickOrderFromTheWindowSystem) {
  Log log;
  image_.MouseDown = [&log](int b, int, float, float) { log.push_back("down " + std::to_string(b)); };
  image_.MouseUp = [&log](int b, int, float, float) { log.push_back("up " + std::to_string(b)); };
  image_.Click = [&log] { log.push_back("click"); };
  image_.DblClick = [&log] { log.push_back("dblclick"); };
  QTest::mouseDClick(window_.windowHandle(), Qt::LeftButton, Qt::NoModifier, InWindow(image_, {5, 5}));
  EXPECT_EQ(log, (Log{"down 1", "up 1", "click", "dblclick", "up 1"}));
}

// Moves without a button down reach the controls and the bare window (hover help needs them).
TEST_F(EventPathTest, MovesWithoutAButtonArrive) {
  Log log;
  image_.MouseMove = [&log](int b, int, float x, float y) {
    log.push_back("image " + std::to_string(b) + " " + std::to_string(int(x)) + "," + std::to_string(int(y)));
  };
  box_.MouseMove = [&log](int b, int, float, float) { log.push_back("text " + std::to_string(b)); };
  window_.MouseMove = [&log](int b, int, float x, float y) {
    log.push_back("form " + std::to_string(b) + " " + std::to_string(int(x)) + "," + std::to_string(int(y)));
  };
  QTest::mouseMove(window_.windowHandle(), InWindow(image_, {2, 3}));
  QTest::mouseMove(window_.windowHandle(), InWindow(box_, {5, 5}));
  QTest::mouseMove(window_.windowHandle(), {150, 20});
  ui_test::ScopedTwips twips(15, 15);
  EXPECT_EQ(log, (Log{"image 0 30,45", "text 0", "form 0 150,20"}));
}

TEST_F(EventPathTest, FocusedTextBoxKeysPassThroughThePreview) {
  window_.activateWindow();
  box_.setFocus();
  if (!QTest::qWaitForWindowActive(&window_)) GTEST_SKIP() << "the platform gives no focus";
  EXPECT_TRUE(box_.HasFocus());
  EXPECT_FALSE(image_.HasFocus());
  Log log;
  window_.SetKeyPreview(true);
  window_.KeyDown = [&log](int& code, int) { log.push_back("form down " + std::to_string(code)); };
  window_.KeyUp = [&log](int& code, int) { log.push_back("form up " + std::to_string(code)); };
  box_.KeyDown = [&log](int& code, int) { log.push_back("text down " + std::to_string(code)); };
  box_.KeyUp = [&log](int& code, int) { log.push_back("text up " + std::to_string(code)); };
  QTest::keyClick(window_.windowHandle(), Qt::Key_K);
  QTest::keyClick(window_.windowHandle(), Qt::Key_Return);
  EXPECT_EQ(log, (Log{"form down 75", "text down 75", "form up 75", "text up 75", "form down 13",
                      "text down 13", "form up 13", "text up 13"}));
  EXPECT_EQ(box_.Text(), "k");
}

}  // namespace
