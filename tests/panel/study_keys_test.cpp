// The study view's keys on the main window: each sends its own command to the device.
#include "tests/engine/engine_fixture.h"

#include "panel/goto_entry.h"
#include "panel/panel.h"

namespace orb {
namespace {

class StudyKeys : public testing::PlayerFixture {
 protected:
  // Runs a full press and release and returns just the commands those two sent, since the recorder
  // is emptied first.
  QStringList Press(int code, int shift = 0) {
    rec.Clear();
    int key = code;
    MainKeyDown(p, key, shift);
    // Restores the code so that the release gets the same key even if the press handler changed
    // its argument.
    key = code;
    MainKeyUp(p, key, shift);
    return rec.Sent();
  }
};

TEST_F(StudyKeys, EachKeySendsItsCommand) {
  Opened();
  // The rows share one player, so their order matters: U sends "on" and then "off", but after
  // Shift+U has sent "everywhere" a plain U sends "on" again.
  const struct Case {
    int code, shift;
    const char* sent;
  } cases[] = {
      {221, 0, "window MovieFile zoom in"},      // ]
      {219, 0, "window MovieFile zoom out"},     // [
      {220, 0, "window MovieFile zoom whole"},   // backslash
      {'U', 0, "window MovieFile facts on"},
      {'U', 0, "window MovieFile facts off"},
      {'U', 1, "window MovieFile facts everywhere"},
      {'U', 1, "window MovieFile facts off"},
      {'U', 0, "window MovieFile facts on"},
      {'U', 1, "window MovieFile facts everywhere"},  // from the screen on to captures too
      {'U', 0, "window MovieFile facts on"},
  };
  for (const Case& c : cases) EXPECT_EQ(Press(c.code, c.shift), QStringList{QString::fromUtf8(c.sent)}) << c.sent;
  EXPECT_TRUE(Press('U', 2).isEmpty()) << "Ctrl+U is not the facts key";
  EXPECT_TRUE(dialogs.shown.empty());
}

TEST_F(StudyKeys, WithoutAMovieTheyDoNothing) {
  // Opened() is not called here, so the same codes that send commands above must send nothing.
  for (int code : {221, 219, 220, int('U'), int('Y')}) EXPECT_TRUE(Press(code).isEmpty()) << code;
  EXPECT_EQ(GoToEntry(p), nullptr);
}

}  // namespace
}  // namespace orb
