// The kinds of movie the player offers itself for: the open dialog's first filter and the desktop
// entry's MIME types come from one table, and the names match in any case.
#include <gtest/gtest.h>
#include <QMimeDatabase>
#include <QRegularExpression>

#include "desktop/movie_types.h"
#include "platform/dialogs.h"
#include "startup/startup.h"

namespace {

// The first filter's patterns as the real dialog uses them.
QStringList FirstFilterPatterns(const QString& filter) {
  const QString first = ui::CaseFreeFilters(filter).value(0);
  const qsizetype open = first.lastIndexOf(u'(');
  return first.mid(open + 1, first.size() - open - 2).split(u' ');
}

bool Matches(const QStringList& patterns, const QString& name) {
  for (const QString& p : patterns) {
    if (QRegularExpression(QRegularExpression::wildcardToRegularExpression(p)).match(name).hasMatch()) return true;
  }
  return false;
}

TEST(MovieTypes, FirstFilterKeepsItsOwnKindsAndAddsEveryOtherInAnyCase) {
  const QString beyond = desk::ExtensionPatternsBeyond({"avi", "MPG"});
  EXPECT_FALSE(beyond.contains(QStringLiteral("*.avi;")));
  EXPECT_FALSE(beyond.contains(QStringLiteral("*.mpg;")));
  const QString filter = QStringLiteral("ORBLFiles(Avi,Mpeg)|*.avi;*.mpg;") + beyond + QStringLiteral("|その他|*.*");
  const QStringList patterns = FirstFilterPatterns(filter);
  for (const char* name : {"a.avi", "B.MPG", "c.mp4", "D.MKV", "e.Mov", "f.webm", "g.WMV", "h.ts", "i.m2ts",
                           "VIDEO_TS.VOB", "j.3gp", "k.m4v", "l.ogv", "m.flv", "n.mts",
                           // and the sound files the device plays
                           "voice.wav", "TAKE.WAV", "song.flac", "o.mp3", "p.ogg", "q.m4a", "r.opus"}) {
    EXPECT_TRUE(Matches(patterns, QString::fromLatin1(name))) << name;
  }
  for (const char* name : {"notes.txt", "archive.tsx", "movie.avi.part", "wave.wavx"}) {
    EXPECT_FALSE(Matches(patterns, QString::fromLatin1(name))) << name;
  }
}

// Every MIME type offered belongs, for the system's MIME database, to a file kind of the table.
TEST(MovieTypes, EveryMimeTypeHasAnExtensionOfTheTable) {
  const QStringList extensions = desk::MovieExtensions();
  QMimeDatabase db;
  for (const QString& mime : desk::MovieMimeTypes()) {
    const QMimeType type = db.mimeTypeForName(mime);
    ASSERT_TRUE(type.isValid()) << mime.toStdString();
    bool found = false;
    for (const QString& suffix : type.suffixes()) found = found || extensions.contains(suffix.toLower());
    EXPECT_TRUE(found) << mime.toStdString() << " has none of " << type.suffixes().join(' ').toStdString();
  }
  QStringList once = extensions;
  EXPECT_EQ(once.removeDuplicates(), 0);
}

// Positions travel to the desktop in microseconds and come back to the same frame.
TEST(MovieTypes, FramesSurviveTheTripThroughMicroseconds) {
  for (double fps : {25.0, 29.97, 23.976, 30.0, 59.94, 60.0, 1000.0, 0.5}) {
    for (int32_t frame : {0, 1, 2, 999, 1000, 12345, 107892, 2000000}) {
      const int64_t us = orb::FrameToMicroseconds(frame, fps);
      EXPECT_EQ(orb::MicrosecondsToFrame(us, fps), frame) << fps << " " << frame;
      // Anywhere within the frame's first half reads as that frame.
      EXPECT_EQ(orb::MicrosecondsToFrame(us + int64_t(0.4e6 / fps), fps), frame) << fps << " " << frame;
    }
  }
  EXPECT_EQ(orb::FrameToMicroseconds(25, 25.0), 1000000);
  EXPECT_EQ(orb::MicrosecondsToFrame(-5000000, 25.0), -125);  // SeekTo clamps it to the start
  EXPECT_EQ(orb::FrameToMicroseconds(10, 0), 0);
  EXPECT_EQ(orb::MicrosecondsToFrame(INT64_MAX, 30.0), INT32_MAX);
}

}  // namespace
