#pragma once
// The interface's language: the Japanese texts are the source texts of every tr(); an English
// translation, embedded in the program, stands beside them. The desktop's languages choose.
#include <memory>
#include <QStringList>
#include <QTranslator>

namespace orb {

enum class Language { Japanese, English };

// The first of the desktop's UI languages (as Qt reads LANGUAGE, LC_ALL, LC_MESSAGES, LANG) that
// the player has: Japanese for "ja..." , English for "en..."; English when neither is listed (a C
// or POSIX locale included).
Language LanguageOf(const QStringList& uiLanguages);
Language DesktopLanguage();

// The translator of `language`: the embedded English one, or none for Japanese (the source texts
// are Japanese).
std::unique_ptr<QTranslator> TranslatorFor(Language language);

// Installs the desktop language's translator into the running application, which keeps it until
// it ends. Returns the language chosen.
Language InstallDesktopTranslator();

// `source` of `context` in `translator`'s language, the source itself without a translator or a
// translation (for texts shown before the application exists, such as --help).
QString TranslatedText(const QTranslator* translator, const char* context, const char* source);

}  // namespace orb
