// Mouse events of the controls: units, button and modifier codes, and the order of a double click.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPainter>

#include "platform/controls.h"
#include "tests/platform/ui_fixture.h"

namespace {

using ui_test::Log;
using ui_test::SendMouse;

// The casts to int cut off fractions, so a log entry shows whole units only: 150.9 would read as
// 150.
std::string Fmt(const char* what, int button, int shift, float x, float y) {
  return std::string(what) + " " + std::to_string(button) + " " + std::to_string(shift) + " " +
         std::to_string(int(x)) + "," + std::to_string(int(y));
}

// Wires every mouse handler of a control into a log.
void Record(ui::Control& c, Log& log) {
  // The handlers hold the log by reference, so it has to outlive the last mouse event sent to the
  // control.
  c.MouseDown = [&log](int b, int s, float x, float y) { log.push_back(Fmt("down", b, s, x, y)); };
  c.MouseMove = [&log](int b, int s, float x, float y) { log.push_back(Fmt("move", b, s, x, y)); };
  c.MouseUp = [&log](int b, int s, float x, float y) { log.push_back(Fmt("up", b, s, x, y)); };
  c.Click = [&log] { log.push_back("click"); };
  c.DblClick = [&log] { log.push_back("dblclick"); };
}

// One click under a given screen factor (twips per pixel, used for both axes) and window scale,
// with the complete log it must produce.
struct UnitCase {
  int tx;
  ui::Scale scale;
  Log expected;
};

// Labels and images report twips, whatever the window's own scale; tx is the screen's factor.
TEST(MouseUnits, LabelsAndImagesReportTwips) {
  const UnitCase cases[] = {
      {15, ui::Scale::Pixels, {"down 1 0 150,60", "up 1 0 150,60", "click"}},
      {12, ui::Scale::Pixels, {"down 1 0 120,48", "up 1 0 120,48", "click"}},
      {15, ui::Scale::Twips, {"down 1 0 150,60", "up 1 0 150,60", "click"}},
      {12, ui::Scale::Twips, {"down 1 0 120,48", "up 1 0 120,48", "click"}},
  };
  for (const UnitCase& c : cases) {
    // Declared before the window and controls, so it is destroyed after them and the factor holds
    // for their whole lives.
    ui_test::ScopedTwips twips(c.tx, c.tx);
    ui::Window window(c.scale);
    ui::Label label(&window);
    ui::Image image(&window);
    // Move takes the window's units. Multiplying by the factor in a twips window gives both
    // controls 40 x 20 pixels in all cases, so the point (10, 4) lies inside: at 12 twips per
    // pixel it reports 120,48.
    const float unit = c.scale == ui::Scale::Twips ? float(c.tx) : 1.0f;
    label.Move(0, 0, 40 * unit, 20 * unit);
    image.Move(0, 0, 40 * unit, 20 * unit);
    for (ui::Control* control : {static_cast<ui::Control*>(&label), static_cast<ui::Control*>(&image)}) {
      Log log;
      Record(*control, log);
      SendMouse(control, QEvent::MouseButtonPress, {10, 4});
      SendMouse(control, QEvent::MouseButtonRelease, {10, 4});
      EXPECT_EQ(log, c.expected) << "tx " << c.tx;
    }
  }
}

TEST(MouseUnits, TextBoxReportsTwipsThroughItsEditor) {
  ui_test::ScopedTwips twips(12, 12);
  ui::Window window(ui::Scale::Twips);
  ui::TextBox box(&window);
  box.Move(0, 0, 1200, 300);
  Log log;
  Record(box, log);
  // The mouse events go to the line edit inside the text box, while the handlers sit on the box
  // itself; the box has to pass them on.
  auto* edit = box.findChild<QLineEdit*>();
  ASSERT_NE(edit, nullptr);
  SendMouse(edit, QEvent::MouseButtonPress, {5, 2}, Qt::RightButton);
  SendMouse(edit, QEvent::MouseButtonRelease, {5, 2}, Qt::RightButton);
  // 5 and 2 pixels at 12 twips give 60,24. The right button has code 2 and raises no click.
  EXPECT_EQ(log, (Log{"down 2 0 60,24", "up 2 0 60,24"}));
}

TEST(MouseUnits, PictureBoxReportsItsUserScale) {
  ui::Window window(ui::Scale::Pixels);
  ui::PictureBox box(&window);
  box.Move(0, 0, 100, 50);
  // 1000 units over 100 pixels and 150 over 50 make 10 units per pixel across and 3 down, so the
  // press at (50, 25) reports 500,75. Shift and Ctrl add up to 1 + 2 = 3.
  box.SetScale(1000, 150);
  Log log;
  Record(box, log);
  SendMouse(&box, QEvent::MouseButtonPress, {50, 25}, Qt::LeftButton, Qt::ShiftModifier | Qt::ControlModifier);
  SendMouse(&box, QEvent::MouseMove, {20, 10}, Qt::LeftButton);
  SendMouse(&box, QEvent::MouseButtonRelease, {100, 50}, Qt::LeftButton, Qt::AltModifier);
  // The release at (100, 50) lies just outside the box: no click.
  EXPECT_EQ(log, (Log{"down 1 3 500,75", "move 1 0 200,30", "up 1 4 1000,150"}));
}

TEST(MouseEvents, DoubleClickArrivesAsPressReleaseClickDoubleClickRelease) {
  ui::Window window(ui::Scale::Pixels);
  ui::Image image(&window);
  image.Move(0, 0, 12, 23);
  Log log;
  Record(image, log);
  ui_test::SendDoubleClick(&image, {3, 3});
  // The second press shows up as "dblclick" instead of "down", and its release brings "up" without
  // a second "click". Each 45 is 3 pixels at 15 twips.
  EXPECT_EQ(log, (Log{"down 1 0 45,45", "up 1 0 45,45", "click", "dblclick", "up 1 0 45,45"}));

  log.clear();  // a quick second press of the right button is an ordinary press
  SendMouse(&image, QEvent::MouseButtonPress, {3, 3}, Qt::RightButton);
  SendMouse(&image, QEvent::MouseButtonRelease, {3, 3}, Qt::RightButton);
  // Qt sends this event in place of the second press. Only the left button turns it into a double
  // click; here it must be logged as "down", or the press would be lost.
  SendMouse(&image, QEvent::MouseButtonDblClick, {3, 3}, Qt::RightButton);
  SendMouse(&image, QEvent::MouseButtonRelease, {3, 3}, Qt::RightButton);
  EXPECT_EQ(log, (Log{"down 2 0 45,45", "up 2 0 45,45", "down 2 0 45,45", "up 2 0 45,45"}));

  // Nothing remembered from the earlier double click may swallow this click.
  log.clear();  // the next single click is an ordinary one again
  SendMouse(&image, QEvent::MouseButtonPress, {3, 3});
  SendMouse(&image, QEvent::MouseButtonRelease, {3, 3});
  EXPECT_EQ(log, (Log{"down 1 0 45,45", "up 1 0 45,45", "click"}));
}

TEST(MouseEvents, ClickNeedsLeftPressAndReleaseInside) {
  ui::Window window(ui::Scale::Pixels);
  ui::Label label(&window);
  label.Move(0, 0, 40, 20);
  int clicks = 0;
  label.Click = [&clicks] { ++clicks; };
  SendMouse(&label, QEvent::MouseButtonPress, {5, 5});
  SendMouse(&label, QEvent::MouseButtonRelease, {60, 5});  // released outside
  SendMouse(&label, QEvent::MouseButtonPress, {5, 5}, Qt::RightButton);
  SendMouse(&label, QEvent::MouseButtonRelease, {5, 5}, Qt::RightButton);
  SendMouse(&label, QEvent::MouseButtonRelease, {5, 5});  // release without a press
  EXPECT_EQ(clicks, 0);
  SendMouse(&label, QEvent::MouseButtonPress, {5, 5});
  // (39, 19) is the last pixel inside a 40 x 20 label. The release may be away from the press as
  // long as it is still inside.
  SendMouse(&label, QEvent::MouseButtonRelease, {39, 19});
  EXPECT_EQ(clicks, 1);
}

}  // namespace
