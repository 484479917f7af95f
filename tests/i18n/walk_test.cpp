// Every window, menu, submenu, settings page and message box of the player, walked widget by
// widget in either language: in English no text holds a kana or kanji, every English text of the
// translation file is on view and no Japanese source shows through; in Japanese the texts are the
// source texts exactly, and no English translation shows instead.
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QComboBox>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>
#include <QTranslator>
#include <QXmlStreamReader>
#include <gtest/gtest.h>

#include "engine/engine.h"
#include "device/movie_device.h"
#include "mci/errors.h"
#include "mci/interpreter.h"
#include "mci/mci.h"
#include "panel/goto_entry.h"
#include "platform/controls.h"
#include "shell/form3.h"
#include "shell/form4.h"
#include "shell/shell.h"
#include "sidewindows/form_control.h"
#include "sidewindows/form_setting.h"
#include "sidewindows/sidewindows.h"
#include "startup/language.h"
#include "tests/i18n/i18n_language.h"
#include "tests/i18n/i18n_text.h"
#include "tests/i18n/ts_file.h"
#include "tests/startup/startup_fixture.h"
#include "tools/moviegen/moviegen.h"
#include "video/form_picture.h"
#include "video/video.h"

namespace orb {
namespace {

struct Entry {
  QString context, source, english;
};

// The source texts and their English, as the translation file holds them (--help, the
// program's output, is checked on its own).
std::vector<Entry> TranslationEntries() {
  std::vector<Entry> out;
  for (const i18n_test::Message& m : i18n_test::ReadMessages(QStringLiteral(ORBELLE_SOURCE_DIR "/translations/orbelle_en.ts")))
    if (m.context != QLatin1String("Usage")) out.push_back(Entry{m.context, m.source, m.translation});
  return out;
}

void AddMenu(const QMenu* menu, const QString& where, std::vector<std::pair<QString, QString>>& out) {
  out.push_back({where + QStringLiteral(" menu title"), menu->title()});
  for (const QAction* action : menu->actions()) {
    if (action->isSeparator()) continue;
    out.push_back({where + QStringLiteral(" menu item"), action->text()});
    if (action->menu()) AddMenu(action->menu(), where + QStringLiteral(" > ") + action->text(), out);
  }
}

// Every text a window shows: its title, the captions of its controls, the entries of its lists,
// the multi-line boxes (the help window's explanations, hidden ones too), its menus.
void AddWindow(const QWidget* window, const QString& name,
               std::vector<std::pair<QString, QString>>& out) {
  out.push_back({name + QStringLiteral(" title"), window->windowTitle()});
  for (const QObject* o : window->findChildren<QObject*>()) {
    if (auto* l = qobject_cast<const ui::Label*>(o)) out.push_back({name + " label", l->Caption()});
    else if (auto* c = qobject_cast<const ui::CheckBox*>(o)) out.push_back({name + " check box", c->Caption()});
    else if (auto* b = qobject_cast<const ui::OptionButton*>(o)) out.push_back({name + " option", b->Caption()});
    else if (auto* u = qobject_cast<const ui::Button*>(o)) out.push_back({name + " button", u->Caption()});
    else if (auto* f = qobject_cast<const ui::Frame*>(o)) out.push_back({name + " frame", f->Caption()});
    else if (auto* t = qobject_cast<const ui::TextBox*>(o); t && t->MultiLine())
      out.push_back({name + " text", t->Text()});
    else if (auto* combo = qobject_cast<const QComboBox*>(o)) {
      for (int i = 0; i < combo->count(); ++i) out.push_back({name + " list", combo->itemText(i)});
    } else if (auto* bar = qobject_cast<const QMenuBar*>(o)) {
      for (const QAction* a : bar->actions())
        if (a->menu()) AddMenu(a->menu(), name, out);
    } else if (auto* menu = qobject_cast<const QMenu*>(o); menu && menu->parent() == window) {
      AddMenu(menu, name, out);
    }
  }
}

// Every error code of the channel that a device reports.
constexpr uint32_t kDeviceErrors[] = {
    mci::kUnknownCommand, mci::kMissingParameter, mci::kBadParameter, mci::kBadInteger,
    mci::kDeviceNotOpen,  mci::kAliasInUse,       mci::kNoDeviceName, mci::kFileNotFound,
    mci::kCannotReadFile, mci::kUnsupportedFormat, mci::kOutOfRange,  mci::kUnsupportedFunction,
    mci::kNoWindow,       mci::kBadTimeFormat,    mci::kCannotWriteFile, mci::kNoSurface,
    mci::kDeviceFailed,   mci::kTimedOut,         mci::kNoBackend};

// The movie device's properties dialog ("configure") through the real device, on a small movie
// with sound and on a sound file (whose video lines say "none"): its labels and values.
void AddPropertiesDialog(const moviegen::Spec& spec, std::vector<std::pair<QString, QString>>& out) {
  ASSERT_TRUE(moviegen::MakeMovie(spec));
  mci::Interpreter interpreter;
  dev::RegisterMovieDevice(interpreter);
  mci::ScopedBackend use{&interpreter};
  QString answer;
  ASSERT_EQ(mci::mciSendStringA(QStringLiteral("open \"%1\" alias Walk").arg(spec.path), answer), 0u);
  ASSERT_EQ(mci::mciSendStringA(QStringLiteral("configure Walk"), answer), 0u);
  QWidget* dialog = nullptr;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->objectName() == QLatin1String("MoviePropertiesDialog") && w->isVisible()) dialog = w;
  EXPECT_NE(dialog, nullptr);
  if (dialog)
    for (const QLabel* label : dialog->findChildren<QLabel*>())
      out.push_back({QStringLiteral("properties dialog"), label->text()});
  mci::mciSendStringA(QStringLiteral("close Walk"), answer);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void AddPropertiesDialogs(std::vector<std::pair<QString, QString>>& out) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  moviegen::Spec movie;
  movie.path = dir.filePath(QStringLiteral("walk.avi"));
  movie.frames = 10;
  movie.audio = true;
  AddPropertiesDialog(movie, out);
  moviegen::Spec sound;
  sound.path = dir.filePath(QStringLiteral("walk.wav"));
  sound.container = QStringLiteral("wav");
  sound.video = false;
  sound.audio = true;
  sound.audioSeconds = 0.5;
  AddPropertiesDialog(sound, out);
}

class Walk : public InstalledLanguage, public testing::StartupFixture {
 protected:
  explicit Walk(Language language) : InstalledLanguage(language) {}
  ~Walk() override {
    if (!p.run.Ended) QuitAll(p);
  }

  // Opens everything and gathers (where, text) of all of it.
  std::vector<std::pair<QString, QString>> OpenEverything() {
    StartUp(p, {});
    ShowControlPanel(p);
    ShowCaptureWindow(p);
    ShowSettingWindow(p);
    ShowHelpWindow(p);
    Form4 version(p.win.form1);  // the version dialog, made as the menu makes it but not modal
    std::vector<std::pair<QString, QString>> texts;
    AddWindow(p.win.form1, QStringLiteral("main window"), texts);
    AddMenu(&p.win.form2->Menu, QStringLiteral("pop-up"), texts);
    AddWindow(p.win.formControl, QStringLiteral("control panel"), texts);
    AddWindow(p.win.formPicture, QStringLiteral("capture window"), texts);
    AddWindow(p.win.formSetting, QStringLiteral("settings window"), texts);
    AddWindow(p.win.form3, QStringLiteral("help window"), texts);
    AddWindow(&version, QStringLiteral("version dialog"), texts);
    // The study view's texts: the display's timecode form (Frame, Time, TC) and the go-to
    // entry's hint, which opens over an open movie's position.
    p.study.DeviceTimecode = true;
    ClickFrameTime(p);
    ClickFrameTime(p);
    texts.push_back({QStringLiteral("main window label, timecode form"), p.win.form1->Label6.Caption()});
    p.st.FileOpen = 1;
    OpenGoToEntry(p);
    if (QLineEdit* entry = GoToEntry(p)) texts.push_back({QStringLiteral("go-to entry hint"), entry->toolTip()});
    EXPECT_NE(GoToEntry(p), nullptr);
    p.st.FileOpen = 0;
    // The message boxes: a movie that does not open, a link dropped, a capture that cannot be
    // written; and the dialogs' titles and filters.
    ReportUnopenable(p, QStringLiteral("reason"));
    PlayDroppedFiles(p, {}, {QStringLiteral("https://example.org/movie.avi")});
    dialogs.QueueAnswer(QStringLiteral("/no-such-folder/capture.bmp"));
    SaveCapture(p);
    dialogs.QueueAnswer(QString());  // the open dialog, cancelled
    OpenFromDialog(p);
    // The device's error boxes: every code's text as the player shows it.
    for (const uint32_t code : kDeviceErrors) {
      const QString command = QStringLiteral("status MovieFile failing %1").arg(code);
      rec.Fail(command, code);
      mci::mciExecute(command);
    }
    texts.push_back({QStringLiteral("device text of no failure"), mci::ErrorText(mci::kOk)});
    AddPropertiesDialogs(texts);
    for (const auto& shown : dialogs.shown) {
      texts.push_back({QStringLiteral("message box"), shown.text});
      texts.push_back({QStringLiteral("message box title"), shown.title});
    }
    for (const auto& asked : dialogs.asked) {
      texts.push_back({QStringLiteral("dialog title"), asked.title});
      const QStringList parts = asked.filter.split(u'|');
      for (int i = 0; i < parts.size(); i += 2) {
        texts.push_back({QStringLiteral("dialog filter"), parts[i]});
        if (i + 1 < parts.size()) texts.push_back({QStringLiteral("dialog filter and its pattern"), parts[i] + u'|' + parts[i + 1]});
      }
      texts.push_back({QStringLiteral("dialog filters"), asked.filter});
    }
    EXPECT_GE(dialogs.asked.size(), 2u);
    return texts;
  }
  // True when `text` is on view somewhere, whole or as a line of a message; "%1" and the like in
  // `text` stand for anything.
  static bool OnView(const std::vector<std::pair<QString, QString>>& texts, const QString& text) {
    QStringList pieces = text.split(QRegularExpression(QStringLiteral("%[1-9]")));
    for (QString& piece : pieces) piece = QRegularExpression::escape(piece);
    const QString pattern = pieces.join(QStringLiteral(".*"));
    const QRegularExpression whole(QStringLiteral("\\A(?:") + pattern + QStringLiteral(")\\z"),
                                   QRegularExpression::DotMatchesEverythingOption);
    for (const auto& [where, shown] : texts) {
      if (shown == text || whole.match(shown).hasMatch()) return true;
      if (shown.split(u'\n').contains(text)) return true;  // a line of a longer message
      if (QString(shown).replace(QStringLiteral("\r\n"), QStringLiteral("\n")) ==
          QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")))
        return true;
    }
    return false;
  }
  static QString PlainOf(const QString& s) { return QString(s).replace(QStringLiteral("\r\n"), QStringLiteral("\n")); }
};

// Texts the walk cannot bring on view, each held elsewhere: the section export's progress window
// and its reasons of failure (tests/export drives the export and each failure), and the sound
// format of a movie of one channel (the movies the walk makes are stereo). The translation test
// still checks that each has a finished English text without kana or kanji.
bool ShownOnlyElsewhere(const Entry& e) {
  if (e.context == QLatin1String("SectionExport") || e.context == QLatin1String("ExportWindow")) return true;
  return e.context == QLatin1String("MovieProperties") &&
         (e.source.contains(QStringLiteral("1 チャンネル")) || e.source.count(u'%') == 3);
}

class EnglishWalk : public Walk {
 protected:
  EnglishWalk() : Walk(Language::English) {}
};
class JapaneseWalk : public Walk {
 protected:
  JapaneseWalk() : Walk(Language::Japanese) {}
};

TEST_F(EnglishWalk, NoTextHoldsKanaOrKanjiAndEveryEnglishTextIsOnView) {
  ASSERT_TRUE(English());
  const auto texts = OpenEverything();
  for (const auto& [where, text] : texts)
    EXPECT_FALSE(i18n_test::HasJapanese(text)) << where.toStdString() << ": " << text.toStdString();
  for (const Entry& e : TranslationEntries()) {
    if (ShownOnlyElsewhere(e)) continue;
    EXPECT_TRUE(OnView(texts, e.english)) << e.context.toStdString() << ": " << e.english.toStdString();
  }
}

TEST_F(JapaneseWalk, TheTextsAreTheSourceTextsExactly) {
  ASSERT_FALSE(English());
  const auto texts = OpenEverything();
  for (const Entry& e : TranslationEntries()) {
    if (ShownOnlyElsewhere(e)) continue;
    EXPECT_TRUE(OnView(texts, e.source)) << e.context.toStdString() << ": " << e.source.toStdString();
    if (PlainOf(e.english) != PlainOf(e.source)) {
      EXPECT_FALSE(OnView(texts, e.english)) << e.context.toStdString() << ": " << e.english.toStdString();
    }
  }
}

}  // namespace
}  // namespace orb
