// tools/scripts/update-translations.sh on a copy of the sources: the pending lines fill in their
// English (a context given by its class name alone, a help text written with \n for its CR LF
// breaks), a file whose lines all found their text is deleted, one with a line that found none is
// kept and the run says so, and a second run changes nothing.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

const QString kSource = QStringLiteral(ORBELLE_SOURCE_DIR);

QByteArray Read(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void Write(const QString& path, const QByteArray& bytes) {
  QDir().mkpath(QFileInfo(path).path());
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(bytes);
}

struct ScriptRun {
  int status = -1;
  QString err;
};

ScriptRun RunScript(const QString& root) {
  QProcess p;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("LUPDATE"), QStringLiteral(ORBELLE_LUPDATE));
  p.setProcessEnvironment(env);
  p.start(QStringLiteral("bash"), {root + QStringLiteral("/tools/scripts/update-translations.sh")});
  EXPECT_TRUE(p.waitForFinished(120000));
  return {p.exitCode(), QString::fromUtf8(p.readAllStandardError())};
}

// The translation of `source` in `context` as the file holds it, "" when unfinished or absent.
QString Translation(const QByteArray& ts, const QString& context, const QString& source) {
  const QString text = QString::fromUtf8(ts);
  const int at = text.indexOf(QStringLiteral("<name>") + context + QStringLiteral("</name>"));
  if (at < 0) return {};
  const int end = text.indexOf(QStringLiteral("</context>"), at);
  const int s = text.indexOf(QStringLiteral("<source>") + source + QStringLiteral("</source>"), at);
  if (s < 0 || s > end) return {};
  const int t = text.indexOf(QStringLiteral("<translation"), s);
  const int close = text.indexOf(u'>', t);
  if (text.mid(t, close - t).contains(QLatin1String("unfinished"))) return {};
  return text.mid(close + 1, text.indexOf(QStringLiteral("</translation>"), t) - close - 1);
}

TEST(UpdateTranslations, FillsPendingLinesDeletesUsedFilesAndIsIdempotent) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString root = dir.path();
  QProcess copy;
  QStringList args = {QStringLiteral("-r")};
  for (const char* folder : {"platform", "mci", "device", "desktop", "skin", "engine", "startup",
                             "panel", "shell", "video", "sidewindows", "tools", "translations"})
    args << kSource + QLatin1Char('/') + QLatin1String(folder);
  args << root;
  copy.start(QStringLiteral("cp"), args);
  ASSERT_TRUE(copy.waitForFinished(60000));
  ASSERT_EQ(copy.exitCode(), 0);
  const QString ts = root + QStringLiteral("/translations/orbelle_en.ts");
  // A text the code has and the file lacks: the English of the menu's Quit item is dropped.
  QByteArray text = Read(ts);
  const QByteArray quit = "<translation>" + Translation(text, "orb::Form2", "終了                 Quit").toUtf8() + "</translation>";
  ASSERT_TRUE(text.contains(quit));
  text.replace(quit, "<translation type=\"unfinished\"></translation>");
  Write(ts, text);
  QDir().rmdir(root + QStringLiteral("/translations/pending"));
  Write(root + QStringLiteral("/translations/pending/a.tsv"),
        "Form2\t終了                 Quit\tLeave\r\n"
        "Form3\t逆転再生\\n\\n ｼｮｰﾄｶｯﾄｷｰ     ：  X\\n\\n\tBackwards\\n\\n Key : X\\n\\n\n");
  Write(root + QStringLiteral("/translations/pending/b.tsv"),
        "orb::FormSetting\t起動時に表示\tShown at start\n"
        "orb::FormSetting\tこの文はコードにない\tNot in the code\n");

  const ScriptRun first = RunScript(root);
  EXPECT_EQ(first.status, 1);
  EXPECT_TRUE(first.err.contains(QLatin1String("b.tsv:2"))) << first.err.toStdString();
  EXPECT_FALSE(QFile::exists(root + QStringLiteral("/translations/pending/a.tsv")));
  EXPECT_TRUE(QFile::exists(root + QStringLiteral("/translations/pending/b.tsv")));
  const QByteArray after = Read(ts);
  EXPECT_EQ(Translation(after, "orb::Form2", "終了                 Quit"), QStringLiteral("Leave"));
  EXPECT_EQ(Translation(after, "Form3", "逆転再生<byte value=\"xd\"/>\n<byte value=\"xd\"/>\n ｼｮｰﾄｶｯﾄｷｰ     ：  X<byte value=\"xd\"/>\n<byte value=\"xd\"/>\n"),
            QStringLiteral("Backwards<byte value=\"xd\"/>\n<byte value=\"xd\"/>\n Key : X<byte value=\"xd\"/>\n<byte value=\"xd\"/>\n"));
  EXPECT_EQ(Translation(after, "orb::FormSetting", "起動時に表示"), QStringLiteral("Shown at start"));
  EXPECT_FALSE(after.contains("Not in the code"));

  // With the bad line gone, the kept file is used up; then nothing changes any more.
  Write(root + QStringLiteral("/translations/pending/b.tsv"), "orb::FormSetting\t起動時に表示\tShown at start\n");
  EXPECT_EQ(RunScript(root).status, 0);
  EXPECT_FALSE(QFile::exists(root + QStringLiteral("/translations/pending/b.tsv")));
  const QByteArray settled = Read(ts);
  EXPECT_EQ(RunScript(root).status, 0);
  EXPECT_EQ(Read(ts), settled);
}

}  // namespace
