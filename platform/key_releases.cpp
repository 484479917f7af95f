#include "platform/key_releases.h"

#include <algorithm>

#include <QGuiApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QTimer>

namespace ui {
namespace {

constexpr int kX11WaitMs = 50;
// The server stamps a repeat's release and press one after the other: they may lie a millisecond
// apart. A real second keystroke follows its release much later than this.
constexpr quint64 kPairSpreadMs = 2;

int overrideWaitMs = -1;

quint32 KeyOf(const QKeyEvent& e) {
  return e.nativeScanCode() != 0 ? e.nativeScanCode() : quint32(e.key()) | 0x80000000u;
}

}  // namespace

int KeyReleaseWaitMs() {
  if (overrideWaitMs >= 0) return overrideWaitMs;
  return QGuiApplication::platformName() == QLatin1String("xcb") ? kX11WaitMs : 0;
}

void OverrideKeyReleaseWait(int ms) { overrideWaitMs = ms; }

KeyReleases::KeyReleases(QObject* parent) : QObject(parent), timer_(new QTimer(this)) {
  timer_->setSingleShot(true);
  timer_->setTimerType(Qt::PreciseTimer);
  connect(timer_, &QTimer::timeout, this, [this] { DeliverDue(); });
  clock_.start();
}

bool KeyReleases::Release(const QKeyEvent& e, Delivery deliver) {
  const int wait = KeyReleaseWaitMs();
  if (wait <= 0 && pending_.empty()) return deliver();
  pending_.push_back({KeyOf(e), e.timestamp(), clock_.elapsed() + wait, std::move(deliver)});
  Arm();
  return false;
}

bool KeyReleases::Press(const QKeyEvent& e) {
  const quint32 key = KeyOf(e);
  const quint64 time = e.timestamp();
  for (auto it = pending_.begin(); it != pending_.end(); ++it) {
    if (it->key != key) continue;
    const bool stamped = it->time != 0 && time != 0;
    if (stamped && (time < it->time || time - it->time > kPairSpreadMs)) continue;  // a new keystroke
    pending_.erase(it);
    DeliverAll();  // releases of other keys that came before, in their order
    return true;
  }
  DeliverAll();
  return false;
}

void KeyReleases::DeliverAll() { Deliver(true); }

void KeyReleases::DeliverDue() { Deliver(false); }

// The waiting releases in their order: all of them, or those whose wait is over. Each delivery
// may run any handler, one that destroys the window (and this) included.
void KeyReleases::Deliver(bool all) {
  QPointer<KeyReleases> self(this);
  while (self && !pending_.empty() && (all || pending_.front().dueMs <= clock_.elapsed())) {
    Delivery deliver = std::move(pending_.front().deliver);
    pending_.erase(pending_.begin());
    deliver();
  }
  if (self) Arm();
}

// The timer runs to the first waiting release's end, or stops when none waits.
void KeyReleases::Arm() {
  if (pending_.empty()) {
    timer_->stop();
    return;
  }
  timer_->start(int(std::max<qint64>(0, pending_.front().dueMs - clock_.elapsed())));
}

}  // namespace ui
