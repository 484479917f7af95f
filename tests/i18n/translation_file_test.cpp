// translations/orbelle_en.ts against the sources, as lupdate reads them: every source text has a
// finished English translation, and the file holds no text that the code no longer has.
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <gtest/gtest.h>

#include "tests/i18n/ts_file.h"
#include "tests/i18n/i18n_text.h"

namespace {

using i18n_test::Message;
using i18n_test::ReadMessages;


std::string Describe(const Message& m) {
  return (m.context + QStringLiteral(": ") + m.source.left(60)).toStdString();
}

class TranslationFile : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    checked = dir.filePath(QStringLiteral("orbelle_en.ts"));
    QProcess update;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LUPDATE"), QStringLiteral(ORBELLE_LUPDATE));
    update.setProcessEnvironment(env);
    update.start(QStringLiteral("bash"),
                 {QStringLiteral(ORBELLE_SOURCE_DIR "/tools/scripts/update-translations.sh"),
                  QStringLiteral("--check"), checked});
    ASSERT_TRUE(update.waitForFinished(120000));
    ASSERT_EQ(update.exitCode(), 0) << update.readAllStandardError().toStdString();
    messages = ReadMessages(checked);
  }
  QTemporaryDir dir;
  QString checked;
  std::vector<Message> messages;
};

TEST_F(TranslationFile, EverySourceTextHasAFinishedEnglishTranslation) {
  ASSERT_FALSE(messages.empty());
  for (const Message& m : messages) {
    if (m.type == QLatin1String("vanished") || m.type == QLatin1String("obsolete")) continue;
    EXPECT_NE(m.type, QStringLiteral("unfinished")) << Describe(m);
    EXPECT_FALSE(m.translation.trimmed().isEmpty()) << Describe(m);
  }
}

TEST_F(TranslationFile, HoldsNoTextThatTheCodeNoLongerHas) {
  for (const Message& m : messages) {
    EXPECT_NE(m.type, QStringLiteral("vanished")) << Describe(m);
    EXPECT_NE(m.type, QStringLiteral("obsolete")) << Describe(m);
  }
}

TEST_F(TranslationFile, EnglishTextsHoldNoJapanese) {
  for (const Message& m : messages)
    EXPECT_FALSE(i18n_test::HasJapanese(m.translation)) << Describe(m) << " -> "
                                                         << m.translation.toStdString();
}

// A source that breaks its lines with carriage returns (the help window's texts) keeps them in
// English, so that the box shows the same kind of lines.
TEST_F(TranslationFile, LineBreaksFollowTheSource) {
  for (const Message& m : messages) {
    if (m.type == QLatin1String("unfinished")) continue;
    EXPECT_EQ(m.source.contains(u'\r'), m.translation.contains(u'\r')) << Describe(m);
  }
}

// "%1" and the like are filled in by the code: the English holds the same ones.
TEST_F(TranslationFile, PlaceholdersMatchTheSource) {
  const QRegularExpression placeholder(QStringLiteral("%[1-9]"));
  auto placeholders = [&](const QString& text) {
    QStringList found;
    for (auto it = placeholder.globalMatch(text); it.hasNext();) found << it.next().captured();
    found.sort();
    return found;
  };
  for (const Message& m : messages) {
    if (m.type == QLatin1String("unfinished")) continue;
    EXPECT_EQ(placeholders(m.source), placeholders(m.translation)) << Describe(m);
  }
}

}  // namespace
