#include "device/presenter.h"

#include <QMetaObject>

namespace dev {

Presenter::Presenter(std::function<void()> tick) {
  timer_.setTimerType(Qt::PreciseTimer);
  timer_.setInterval(kPresentIntervalMs);
  QObject::connect(&timer_, &QTimer::timeout, &context_, [tick = std::move(tick)] { tick(); });
}

void Presenter::Start() {
  if (!timer_.isActive()) timer_.start();
}

void Presenter::Stop() { timer_.stop(); }

void Presenter::Post(std::function<void()> call) {
  QMetaObject::invokeMethod(&context_, std::move(call), Qt::QueuedConnection);
}

}  // namespace dev
