// Key releases of a window, held back for a moment where the window system reports a held key's
// repeat as a release and a press (X11 does, and Qt marks such pairs as repeats only when both
// have arrived by the time it looks). A press of the same key that comes with the release's time
// stamp, or while the release waits when the events carry no time stamps, continues the held key:
// the release is dropped. Any other press, the window's loss of the focus and the end of the wait
// deliver the waiting releases, each exactly once and in the order they came.
#pragma once

#include <functional>
#include <vector>
#include <QElapsedTimer>
#include <QObject>

class QKeyEvent;
class QTimer;

namespace ui {

class KeyReleases : public QObject {
 public:
  // Delivers one release to the window's handlers; true when they swallowed the key.
  using Delivery = std::function<bool()>;

  explicit KeyReleases(QObject* parent);

  // A key's release. Without a wait it is delivered at once and the handlers' answer returned;
  // else it waits and false is returned.
  bool Release(const QKeyEvent& e, Delivery deliver);
  // A key's press: true when it continues a held key whose release was waiting (that release is
  // dropped). Other waiting releases are delivered first, so that they reach the handlers before
  // this press does.
  bool Press(const QKeyEvent& e);
  // Delivers every waiting release now (the window lost the focus, say).
  void DeliverAll();
  bool Waiting() const { return !pending_.empty(); }

 private:
  struct Pending {
    quint32 key;      // the key's place on the keyboard, or its Qt key where it has none
    quint64 time;     // the window system's time stamp of the release, 0 where it gives none
    qint64 dueMs;     // on clock_
    Delivery deliver;
  };
  void DeliverDue();
  void Deliver(bool all);
  void Arm();

  std::vector<Pending> pending_;
  QTimer* timer_;
  QElapsedTimer clock_;
};

// Asks the X server to send a held key's repeat as presses only, once for the application (where
// the platform is X11 and the server can; else nothing changes). Windows ask when they are made.
void AskForRepeatsAsPresses();
// Turns that on or off; true when the server does as asked. Tests use it to see both forms.
bool SetRepeatsAsPresses(bool on);

// How long a release waits, in milliseconds: 50 on X11, 0 (no wait) elsewhere.
int KeyReleaseWaitMs();
// Tests: a wait of their own choice; a negative value gives back the platform's.
void OverrideKeyReleaseWait(int ms);

}  // namespace ui
