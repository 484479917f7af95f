#include <gtest/gtest.h>

#include <functional>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>

#include "platform/dialogs.h"
#include "platform/fonts.h"
#include "platform/scripted_dialogs.h"

namespace {

TEST(QtFilters, PatternsMatchEitherCase) {
  // The filter string alternates names and patterns. A pattern is followed by its lower and upper
  // case spellings where these differ from what is already there, so *.avi gains one, *.Bmp gains
  // two and *.* stays single.
  EXPECT_EQ(ui::QtFilters("Movie|*.avi;*.mpg|All|*.*"),
            (QStringList{"Movie (*.avi *.AVI *.mpg *.MPG)", "All (*.*)"}));
  EXPECT_EQ(ui::QtFilters("Bitmap (*.bmp)|*.Bmp"), (QStringList{"Bitmap (*.bmp) (*.Bmp *.bmp *.BMP)"}));
  EXPECT_EQ(ui::QtFilters(""), QStringList());
  // A name without a pattern gives no filter, and neither does the trailing "B|" below. Blanks
  // around patterns and empty entries between semicolons are dropped.
  EXPECT_EQ(ui::QtFilters("Name only"), QStringList());
  EXPECT_EQ(ui::QtFilters("A| *.a ; ;*.b |B|"), (QStringList{"A (*.a *.A *.b *.B)"}));
}

TEST(ScriptedDialogs, RecordsMessagesAndAnswersFromTheQueue) {
  ui::ScriptedDialogs scripted;
  {
    // Installed until the closing brace; the check after it shows that the scripted layer is no
    // longer current.
    ui::ScopedDialogs installed(scripted);
    EXPECT_EQ(&ui::CurrentDialogs(), &scripted);
    ui::CurrentDialogs().DeviceError("cannot open");
    ui::CurrentDialogs().Message("ファイルが開けません", ui::Icon::Exclamation, "Orbelle");
    scripted.QueueAnswer("/tmp/a.avi");
    ui::CommonDialog dialog{"old.avi", "/home/me", "Movie|*.avi", {}};
    EXPECT_TRUE(dialog.ShowOpen());
    EXPECT_EQ(dialog.FileName, "/tmp/a.avi");
    // The one queued answer is used up, and a cancelled dialog must leave FileName as it was.
    EXPECT_FALSE(dialog.ShowSave());  // empty queue: cancelled
    EXPECT_EQ(dialog.FileName, "/tmp/a.avi");
  }
  EXPECT_NE(&ui::CurrentDialogs(), &scripted);
  // Errors and messages share one list in the order they came; DeviceErrors and Messages pick out
  // their own kind.
  ASSERT_EQ(scripted.shown.size(), 2u);
  EXPECT_TRUE(scripted.shown[0].deviceError);
  EXPECT_EQ(scripted.shown[1].text, "ファイルが開けません");
  EXPECT_EQ(scripted.shown[1].icon, ui::Icon::Exclamation);
  EXPECT_EQ(scripted.shown[1].title, "Orbelle");
  EXPECT_EQ(scripted.DeviceErrors(), std::vector<QString>{"cannot open"});
  EXPECT_EQ(scripted.Messages(), std::vector<QString>{"ファイルが開けません"});
  // The cancelled save is recorded too, so there are two requests for one answer.
  ASSERT_EQ(scripted.asked.size(), 2u);
  EXPECT_FALSE(scripted.asked[0].save);
  EXPECT_EQ(scripted.asked[0].initialFolder, "/home/me");
  EXPECT_EQ(scripted.asked[0].fileName, "old.avi");
  EXPECT_EQ(scripted.asked[0].filter, "Movie|*.avi");
  EXPECT_TRUE(scripted.asked[1].save);
}

TEST(CaseFreeFilters, EveryLetterMatchesEitherCase) {
  // Here a letter becomes a bracket pair, so mixed spellings such as c.Avi match as well, which
  // the upper and lower case spellings of QtFilters would miss.
  EXPECT_EQ(ui::CaseFreeFilters("ORBLFiles(Avi,Mpeg)|*.avi;*.mpg|その他|*.*"),
            (QStringList{"ORBLFiles(Avi,Mpeg) (*.[aA][vV][iI] *.[mM][pP][gG])", "その他 (*.*)"}));
  // Takes the text after the first "(" and cuts off the closing ")", which leaves *.[aA][vV][iI]
  // to be turned into a regular expression.
  const QRegularExpression avi(
      QRegularExpression::wildcardToRegularExpression(ui::CaseFreeFilters("A|*.avi").first().section('(', 1).chopped(1)));
  for (const char* name : {"a.avi", "B.AVI", "c.Avi", "d.aVi"}) EXPECT_TRUE(avi.match(name).hasMatch()) << name;
  EXPECT_FALSE(avi.match("e.avx").hasMatch());
}

TEST(CommonDialog, TitledDialogsCarryTheirTitle) {
  ui::ScriptedDialogs scripted;
  ui::ScopedDialogs installed(scripted);
  scripted.QueueAnswer("/tmp/shot.bmp");
  ui::CommonDialog dialog;
  dialog.Filter = "24ﾋﾞｯﾄﾋﾞｯﾄﾏｯﾌﾟ|*.bmp";
  dialog.DialogTitle = "キャプチャーImageの保存";
  EXPECT_TRUE(dialog.ShowSave());
  ASSERT_EQ(scripted.asked.size(), 1u);
  EXPECT_TRUE(scripted.asked[0].save);
  EXPECT_EQ(scripted.asked[0].title, "キャプチャーImageの保存");
  EXPECT_EQ(dialog.FileName, "/tmp/shot.bmp");
}

// The first call returns nullptr only if no earlier test left a layer installed. The last call
// takes out b, so that no pointer to a local object stays behind.
TEST(ScriptedDialogs, SetDialogsReturnsThePreviousLayer) {
  ui::ScriptedDialogs a, b;
  EXPECT_EQ(ui::SetDialogs(&a), nullptr);
  EXPECT_EQ(ui::SetDialogs(&b), &a);
  EXPECT_EQ(ui::SetDialogs(nullptr), &b);
}

TEST(Fonts, FamiliesWithStandIns) {
  const QFont gothic = ui::MakeFont(ui::kDefaultFontName, 9, false);
  // The requested family comes first and the substitutes follow it, so an installed original wins.
  EXPECT_EQ(gothic.families().mid(0, 1), QStringList{"MS PGothic"});
  EXPECT_TRUE(gothic.families().contains("IPAPGothic"));
  EXPECT_TRUE(gothic.families().contains("Noto Sans CJK JP"));
  EXPECT_DOUBLE_EQ(gothic.pointSizeF(), 9);
  const QFont impact = ui::MakeFont("Impact", 11.25f, false);
  EXPECT_EQ(impact.families().first(), "Impact");
  EXPECT_TRUE(impact.families().contains("DejaVu Sans Condensed"));
  // Fractional sizes are kept; 11.25 is exact in a float, so the comparison holds.
  EXPECT_DOUBLE_EQ(impact.pointSizeF(), 11.25);
  // A font without substitutes lists just itself.
  EXPECT_EQ(ui::MakeFont("Arial", 10, true).families(), QStringList{"Arial"});
  EXPECT_TRUE(ui::MakeFont("Arial", 10, true).bold());
}

}  // namespace

namespace {

// The real open dialog, answered by a timer: it starts in the folder, shows the filter names and
// lists a file whose extension is in capitals.
TEST(SystemDialogs, OpenDialogStartsInTheFolderAndMatchesAnyCase) {
  QTemporaryDir dir;
  // The file has to exist on disk for the dialog to list it, and its capital extension is what the
  // lower case filter must match.
  QFile movie(dir.filePath("MOVIE.AVI"));
  ASSERT_TRUE(movie.open(QIODevice::WriteOnly));
  movie.close();
  // Switches to the system's dialogs; the previous layer is put back once the dialog has closed.
  ui::Dialogs* previous = ui::SetDialogs(nullptr);
  QStringList seenFilters;
  QString seenFolder, seenTitle;
  // Must be queued before the dialog opens: the call below blocks, and the timer fires in the
  // dialog's own event loop.
  QTimer::singleShot(0, [&] {
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    seenFilters = dialog->nameFilters();
    seenFolder = dialog->directory().absolutePath();
    seenTitle = dialog->windowTitle();
    dialog->selectFile("MOVIE.AVI");
    // QFileDialog makes accept protected, while QDialog has it public; through the base pointer
    // the virtual call still runs the file dialog's version.
    static_cast<QDialog*>(dialog)->accept();  // as the dialog's Open button does
  });
  const QString chosen =
      ui::CurrentDialogs().OpenFileNameTitled("開く", "Movie|*.avi|その他|*.*", dir.path(), QString());
  ui::SetDialogs(previous);
  EXPECT_EQ(chosen, dir.filePath("MOVIE.AVI"));
  EXPECT_EQ(seenFolder, QDir(dir.path()).absolutePath());
  EXPECT_EQ(seenTitle, "開く");
  // The system dialog gets the bracket patterns of CaseFreeFilters, not the doubled spellings of
  // QtFilters.
  EXPECT_EQ(seenFilters, (QStringList{"Movie (*.[aA][vV][iI])", "その他 (*.*)"}));
}

TEST(SystemDialogs, MessageBoxShowsTextIconAndTitle) {
  ui::Dialogs* previous = ui::SetDialogs(nullptr);
  QString text, title;
  // Starts at a value the test does not expect, so a timer that never reached the box cannot pass.
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  QTimer::singleShot(0, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    ASSERT_NE(box, nullptr);
    text = box->text();
    title = box->windowTitle();
    icon = box->icon();
    box->accept();
  });
  ui::CurrentDialogs().Message("ファイルが開けません", ui::Icon::Exclamation, "Orbelle");
  ui::SetDialogs(previous);
  EXPECT_EQ(text, "ファイルが開けません");
  EXPECT_EQ(title, "Orbelle");
  // Qt has no exclamation icon of its own; Warning is its counterpart.
  EXPECT_EQ(icon, QMessageBox::Warning);
}

// Texts in the real boxes carry file names: markup in them is shown as the characters it is
// (the label the box shows is plain text), both in a message box and in the device's error box.
TEST(SystemDialogs, BoxesShowMarkupInANameAsPlainText) {
  // A heading, an image and a link, which Qt's automatic text format could take for rich text.
  const QString name = "<h1>big</h1><img src=x.png><a href=https://example.invalid/>link</a>.avi";
  // Pairs a trace name with the call that opens the box, so both kinds go through the same checks.
  const struct {
    const char* what;
    std::function<void()> show;
  } boxes[] = {
      {"message", [&] { ui::CurrentDialogs().Message(name + "\nファイルが開けません", ui::Icon::Exclamation, "Orbelle"); }},
      {"device error", [&] { ui::CurrentDialogs().DeviceError("The file does not exist: " + name); }},
  };
  ui::Dialogs* previous = ui::SetDialogs(nullptr);
  for (const auto& b : boxes) {
    SCOPED_TRACE(b.what);
    // Starts as RichText so that the check for PlainText passes only if the box was really read.
    Qt::TextFormat format = Qt::RichText;
    QString shown;
    bool labelPlain = false;
    QTimer::singleShot(0, [&] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      ASSERT_NE(box, nullptr);
      format = box->textFormat();
      // The label that draws the message is found by its text, since the format must also hold
      // where the text is shown and not just as a setting of the box.
      for (QLabel* label : box->findChildren<QLabel*>())
        if (label->text() == box->text()) labelPlain = label->textFormat() == Qt::PlainText, shown = label->text();
      box->accept();
    });
    b.show();
    EXPECT_EQ(format, Qt::PlainText);
    EXPECT_TRUE(labelPlain);
    // Tests for containment because both boxes put other words around the name.
    EXPECT_TRUE(shown.contains(name)) << shown.toStdString();
  }
  ui::SetDialogs(previous);
}

}  // namespace
