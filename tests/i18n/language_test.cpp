// The interface's language: the desktop's UI languages choose it, and the program's texts follow.
#include <QCoreApplication>
#include <QProcess>
#include <QTranslator>
#include <gtest/gtest.h>

#include "startup/language.h"
#include "tests/i18n/i18n_text.h"

namespace {

using orb::Language;

// One row of the choice test: the desktop's UI languages in order of preference, and the language
// LanguageOf must pick from them.
struct LanguageCase {
  QStringList uiLanguages;
  Language expected;
};

// A language the program lacks is passed over rather than ending the search: de-DE, ja-JP gives
// Japanese, while de-DE alone or an empty list falls back to English.
TEST(DesktopLanguage, TheFirstLanguageThePlayerHasChooses) {
  const LanguageCase cases[] = {
      {{"ja"}, Language::Japanese},
      {{"ja-JP"}, Language::Japanese},
      {{"ja_JP"}, Language::Japanese},
      {{"en"}, Language::English},
      {{"en-US"}, Language::English},
      {{"en-GB", "ja"}, Language::English},
      {{"ja-JP", "en-US"}, Language::Japanese},
      {{"de-DE", "ja-JP"}, Language::Japanese},  // German is not there: Japanese is next
      {{"de-DE", "en-US", "ja"}, Language::English},
      {{"de-DE"}, Language::English},
      {{"C"}, Language::English},
      {{"POSIX"}, Language::English},
      {{}, Language::English},
      {{"jav"}, Language::English},  // Javanese is not Japanese
  };
  for (const LanguageCase& c : cases)
    EXPECT_EQ(orb::LanguageOf(c.uiLanguages), c.expected) << c.uiLanguages.join(',').toStdString();
}

// The source texts are Japanese themselves, so that language needs no translator and a null one
// means the text goes out as written.
TEST(DesktopLanguage, EnglishHasTheEmbeddedTranslationAndJapaneseNone) {
  EXPECT_EQ(orb::TranslatorFor(Language::Japanese), nullptr);
  const auto english = orb::TranslatorFor(Language::English);
  ASSERT_NE(english, nullptr);
  // Context and source together are the lookup key, so the run of spaces must match the source
  // exactly; a key that is not found gives an empty string.
  const QString quit = english->translate("orb::Form2", "終了                 Quit");
  EXPECT_FALSE(quit.isEmpty());
  EXPECT_FALSE(i18n_test::HasJapanese(quit)) << quit.toStdString();
  // The source text comes back both without a translator and when the translator lacks the
  // context.
  EXPECT_EQ(orb::TranslatedText(nullptr, "Usage", "使い方"), QStringLiteral("使い方"));
  EXPECT_EQ(orb::TranslatedText(english.get(), "NoSuchContext", "使い方"), QStringLiteral("使い方"));
}

// The program's --help, as the desktop's languages choose it.
struct HelpCase {
  std::vector<std::pair<const char*, const char*>> env;  // set; an empty value removes it
  Language expected;
};

// Runs the player as a process of its own, so that each case's variables are there from its start,
// and returns what it prints.
QString Help(const HelpCase& c) {
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  // The tester's own locale must not decide a case; the row with no variables depends on this.
  for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) env.remove(QLatin1String(name));
  for (const auto& [name, value] : c.env) env.insert(QLatin1String(name), QLatin1String(value));
  // Lets the player run without a display; set last, it holds whatever the case sets.
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  QProcess process;
  process.setProcessEnvironment(env);
  process.start(QStringLiteral(ORBELLE_PLAYER), {QStringLiteral("--help")});
  EXPECT_TRUE(process.waitForFinished(30000));
  EXPECT_EQ(process.exitCode(), 0);
  return QString::fromUtf8(process.readAllStandardOutput());
}

// LANGUAGE outranks LANG: en with ja_JP.UTF-8 gives English. LC_ALL and LC_MESSAGES outrank LANG
// too.
TEST(DesktopLanguage, HelpFollowsTheDesktop) {
  const HelpCase cases[] = {
      {{{"LANGUAGE", "ja"}}, Language::Japanese},
      {{{"LANGUAGE", "en"}}, Language::English},
      {{{"LANGUAGE", "en"}, {"LANG", "ja_JP.UTF-8"}}, Language::English},
      {{{"LANGUAGE", "ja"}, {"LANG", "C.UTF-8"}}, Language::Japanese},
      {{{"LANG", "ja_JP.UTF-8"}}, Language::Japanese},
      {{{"LC_ALL", "ja_JP.UTF-8"}, {"LANG", "en_US.UTF-8"}}, Language::Japanese},
      {{{"LC_MESSAGES", "ja_JP.UTF-8"}, {"LANG", "en_US.UTF-8"}}, Language::Japanese},
      {{{"LANG", "en_US.UTF-8"}}, Language::English},
      {{{"LANG", "C"}}, Language::English},
      {{{"LC_ALL", "POSIX"}}, Language::English},
      {{}, Language::English},
  };
  for (const HelpCase& c : cases) {
    QString label;
    for (const auto& [name, value] : c.env) label += QStringLiteral("%1=%2 ").arg(name, value);
    const QString help = Help(c);
    // This option is named in both languages, so its absence means the help itself is missing, not
    // its translation.
    EXPECT_TRUE(help.contains(QLatin1String("/VIDEOPOSITION"))) << label.toStdString();
    if (c.expected == Language::Japanese) {
      EXPECT_TRUE(help.startsWith(QStringLiteral("使い方: orbelle"))) << label.toStdString();
    } else {
      EXPECT_TRUE(help.startsWith(QStringLiteral("Usage: orbelle"))) << label.toStdString();
      // The first line alone could be English while a later one is still untranslated, so the
      // whole output is searched.
      EXPECT_FALSE(i18n_test::HasJapanese(help)) << label.toStdString() << help.toStdString();
    }
  }
}

}  // namespace
