/*
 * Lays a line edit over Text1 on the main form, reads a target frame from it and seeks there. The
 * open entry is held in no variable: it is the form's direct child with a fixed object name, and
 * opening, entering and closing each look it up that way. An event filter on the entry turns
 * Enter, Escape and loss of focus into calls of EnterGoTo or CloseGoToEntry.
 */
#include "panel/goto_entry.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>

#include "engine/engine.h"
#include "engine/timecode.h"
#include "mci/mci.h"
#include "shell/form1.h"

namespace orb {
namespace {

constexpr const char* kEntryName = "GoToEntry";

// Enter and Escape of the entry, taken before the line edit or the window sees them.
class EntryKeys : public QObject {
 public:
  EntryKeys(Player& p, QObject* parent) : QObject(parent), p_(p) {}
  bool eventFilter(QObject* watched, QEvent* e) override {
    // Accepting the ShortcutOverride makes Qt deliver the key as a KeyPress instead of firing a
    // shortcut; acting only on the KeyPress runs the job once.
    if (e->type() == QEvent::ShortcutOverride || e->type() == QEvent::KeyPress) {
      const int key = static_cast<QKeyEvent*>(e)->key();
      if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape) {
        if (e->type() == QEvent::KeyPress) {
          if (key == Qt::Key_Escape) CloseGoToEntry(p_);
          else EnterGoTo(p_);
        }
        e->accept();
        return true;
      }
    }
    if (e->type() == QEvent::FocusOut) {
      // Clicking elsewhere leaves it, as Escape does (later: the click runs first).
      QPointer<QObject> self(watched);
      // The queued call may run after the entry and this filter are gone, so it captures the
      // player itself, not this, and tests the QPointer first.
      Player& p = p_;
      QMetaObject::invokeMethod(
          qApp, [self, &p] { if (self && !static_cast<QLineEdit*>(self.data())->hasFocus()) CloseGoToEntry(p); },
          Qt::QueuedConnection);
    }
    return QObject::eventFilter(watched, e);
  }

 private:
  Player& p_;
};

}  // namespace

QLineEdit* GoToEntry(const Player& p) {
  Form1* f = p.win.form1;
  return f ? f->findChild<QLineEdit*>(QLatin1String(kEntryName), Qt::FindDirectChildrenOnly) : nullptr;
}

void OpenGoToEntry(Player& p) {
  Form1* f = p.win.form1;
  if (!f || p.st.FileOpen != 1) return;
  QLineEdit* entry = GoToEntry(p);
  if (!entry) {
    entry = new QLineEdit(f);
    entry->setObjectName(QLatin1String(kEntryName));
    entry->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    entry->setToolTip(QCoreApplication::translate(
        "Form1", "移動先: フレーム番号、秒 (83.4 または 1:23.4)、タイムコード (00:01:23:10)。Enter で移動、Esc で取り消し"));
    // The entry is the filter's parent, so both are deleted together.
    entry->installEventFilter(new EntryKeys(p, entry));
  }
  entry->setGeometry(f->Text1.geometry());
  entry->setFont(f->Text1.font());
  entry->setText(f->Text1.Text().trimmed());
  // Kept for EnterGoTo, which restores this text when it refuses the input.
  entry->setProperty("openedWith", entry->text());
  entry->show();
  entry->raise();
  entry->selectAll();
  entry->setFocus(Qt::ShortcutFocusReason);
}

bool EnterGoTo(Player& p) {
  QLineEdit* entry = GoToEntry(p);
  if (!entry) return false;
  ReadTimecodeFacts(p);  // the rate a time or a timecode counts in
  int64_t frame = -1;
  const bool read = ReadGoToTarget(entry->text(), p.study.Rate, p.study.StartFrame, p.study.Fps, frame);
  // Both ends count: with TotalLength 300, frame 300 is accepted and 301 refused. The test comes
  // before the narrowing to int32_t.
  if (!read || p.st.FileOpen != 1 || frame < 0 || frame > p.st.TotalLength) {
    entry->setText(entry->property("openedWith").toString());  // refused: it turns back
    entry->selectAll();
    return false;
  }
  CloseGoToEntry(p);
  int32_t target = int32_t(frame);
  SeekTo(p, target);
  return true;
}

// May run twice for one entry: hiding it while focused queues another close through FocusOut,
// which then finds no entry by name and returns.
void CloseGoToEntry(Player& p) {
  QLineEdit* entry = GoToEntry(p);
  if (!entry) return;
  entry->hide();
  entry->setObjectName(QString());  // gone at once for GoToEntry, deleted once its events are done
  entry->deleteLater();
  if (Form1* f = p.win.form1) f->setFocus(Qt::OtherFocusReason);
}

}  // namespace orb
