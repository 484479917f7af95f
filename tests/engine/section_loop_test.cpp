// A device that goes round an A-B section itself is told the section before every play; the poll
// leaves such a play alone at the marks while it plays and restarts it as before once it stopped.
#include "tests/engine/engine_fixture.h"

namespace orb {
namespace {

class SectionLoop : public testing::PlayerFixture {
 protected:
  SectionLoop() {
    p.study.DeviceLoops = true;
    p.st.MarkA = 100;
    p.st.MarkB = 200;
  }
  void At(int32_t pos) { rec.Answer(QStringLiteral("status MovieFile position"), QString::number(pos)); }
  void Mode(const char* mode) { rec.Answer(QStringLiteral("status MovieFile mode"), QString::fromUtf8(mode)); }
};

// Every form of the play command stays as it is; the section goes first, and once it is gone the
// next play tells the device so, once.
TEST_F(SectionLoop, EveryPlayFormFollowsTheSectionItIsToldOf) {
  const struct Case {
    int16_t section, fullScreen, reverse;
    const char* position;
    const char* play;
  } cases[] = {
      {0, 0, 0, nullptr, "play MovieFile "},
      {0, 0, 1, nullptr, "play MovieFile  reverse "},
      {0, 1, 0, nullptr, "play MovieFile fullscreen "},
      {0, 1, 1, nullptr, "play MovieFile  reverse fullscreen "},
      {1, 0, 0, "150", "play MovieFile to 200"},
      {1, 0, 0, "250", "play MovieFile from 100 to 200"},
      {1, 0, 1, "150", "play MovieFile reverse to 100"},
      {1, 0, 1, "50", "play MovieFile reverse from 200 to 100"},
      {1, 1, 0, "101", "play MovieFile fullscreen to 200"},
      {1, 1, 0, "100", "play MovieFile fullscreen from 100 to 200"},
      {1, 1, 1, "199", "play MovieFile reverse fullscreen to 100"},
      {1, 1, 1, "200", "play MovieFile reverse fullscreen from 200 to 100"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.play);
    rec.Reset();
    p.st.SectionRepeat = c.section;
    p.st.FullScreen = c.fullScreen;
    p.st.Reverse = c.reverse;
    QStringList expected;
    if (c.section) expected << QStringLiteral("set MovieFile loop from 100 to 200");
    if (c.position) {
      At(QString::fromUtf8(c.position).toInt());
      expected << QStringLiteral("status MovieFile position");
    }
    expected << QString::fromUtf8(c.play);
    PlayMovie(p);
    EXPECT_EQ(rec.Sent(), expected);
    EXPECT_EQ(p.st.Stopped, 0);
  }
  p.st.SectionRepeat = 1;
  p.st.FullScreen = 0;
  p.st.Reverse = 0;
  PlayMovie(p);
  p.st.SectionRepeat = 0;
  rec.Reset();
  PlayMovie(p);
  PlayMovie(p);
  EXPECT_EQ(rec.Sent(), (QStringList{"set MovieFile loop off", "play MovieFile ", "play MovieFile "}));
}

// A device that does not know the command keeps quiet about it: the section's play goes on, the
// poll keeps it inside, and no error box stops the user.
TEST_F(SectionLoop, ADeviceWithoutItShowsNoBox) {
  p.st.SectionRepeat = 1;
  rec.Fail(QStringLiteral("set MovieFile loop from 100 to 200"), 274);
  At(250);
  PlayMovie(p);
  EXPECT_EQ(rec.Sent().last(), QStringLiteral("play MovieFile from 100 to 200"));
  EXPECT_TRUE(dialogs.shown.empty());
}

// While it plays on at a mark the device is going round; stopped there, the poll restarts it.
TEST_F(SectionLoop, ThePollRestartsOnlyAPlayThatHasStoppedAtAMark) {
  const struct Case {
    int16_t reverse;
    int32_t pos;
    const char* mode;
    const char* restart;  // nullptr: left alone
  } cases[] = {
      {0, 200, "playing", nullptr},
      {0, 100, "playing", nullptr},
      {1, 100, "playing", nullptr},
      {1, 200, "playing", nullptr},
      {0, 200, "stopped", "play MovieFile from 100 to 200"},
      {1, 100, "stopped", "play MovieFile reverse from 200 to 100"},
      {0, 205, "playing", "play MovieFile from 100 to 200"},
      {1, 95, "playing", "play MovieFile reverse from 200 to 100"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.pos << " " << c.mode << (c.reverse ? " reverse" : ""));
    rec.Reset();
    Opened(1000);
    p.st.Stopped = 0;
    p.st.SectionRepeat = 1;
    p.st.Reverse = c.reverse;
    At(c.pos);
    Mode(c.mode);
    PollTick(p);
    if (c.restart) {
      EXPECT_GE(rec.Count(QString::fromUtf8(c.restart)), 1);
    } else {
      for (const QString& sent : rec.Sent())
        EXPECT_FALSE(sent.startsWith(QStringLiteral("play "))) << sent.toStdString();
    }
  }
}

// Inside the section the poll asks nothing more than before.
TEST_F(SectionLoop, InsideTheSectionThePollOnlyReadsThePosition) {
  Opened(1000);
  p.st.Stopped = 0;
  p.st.SectionRepeat = 1;
  At(150);
  PollTick(p);
  EXPECT_EQ(rec.Sent(), (QStringList{"status MovieFile position"}));
}

}  // namespace
}  // namespace orb
