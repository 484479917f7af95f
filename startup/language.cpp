/*
 * Picks Japanese or English from the desktop's ordered language list and, for English, gives the
 * application a translator loaded from the embedded file.
 */
#include "startup/language.h"

#include <QCoreApplication>
#include <QLocale>
#include <QTranslator>

namespace orb {
namespace {

// The English translation as CMake embeds it (qt_add_translations, prefix /i18n).
constexpr const char* kEnglishTranslation = ":/i18n/orbelle_en.qm";

}  // namespace

// The first recognised entry wins and others are skipped: "fr-FR", "ja-JP", "en-US" gives
// Japanese, while "fr-FR" alone or an empty list gives English.
Language LanguageOf(const QStringList& uiLanguages) {
  for (const QString& name : uiLanguages) {
    const QString lower = name.trimmed().toLower();
    // The separator belongs to the prefix, so a longer code such as "jam" does not match.
    if (lower == QLatin1String("ja") || lower.startsWith(QLatin1String("ja-")) ||
        lower.startsWith(QLatin1String("ja_")))
      return Language::Japanese;
    if (lower == QLatin1String("en") || lower.startsWith(QLatin1String("en-")) ||
        lower.startsWith(QLatin1String("en_")))
      return Language::English;
  }
  return Language::English;
}

Language DesktopLanguage() { return LanguageOf(QLocale::system().uiLanguages()); }

// Null means either Japanese, which needs no translator, or a failed load.
std::unique_ptr<QTranslator> TranslatorFor(Language language) {
  if (language == Language::Japanese) return nullptr;
  auto translator = std::make_unique<QTranslator>();
  if (!translator->load(QString::fromLatin1(kEnglishTranslation))) return nullptr;
  return translator;
}

// Needs the application object to exist, as it becomes the translator's owner. English is returned
// even when loading failed.
Language InstallDesktopTranslator() {
  const Language language = DesktopLanguage();
  if (auto translator = TranslatorFor(language)) {
    QTranslator* kept = translator.release();
    kept->setParent(QCoreApplication::instance());  // deleted with the application
    QCoreApplication::installTranslator(kept);
  }
  return language;
}

QString TranslatedText(const QTranslator* translator, const char* context, const char* source) {
  if (translator) {
    const QString text = translator->translate(context, source);
    // An empty result means no translation was found, so the source text is used.
    if (!text.isEmpty()) return text;
  }
  return QString::fromUtf8(source);
}

}  // namespace orb
