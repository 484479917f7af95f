/*
 * Drives play with a timer, queues calls from other threads to the timer's side, and tallies what
 * was presented.
 */
#include "device/presenter.h"

#include <QMetaObject>
#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace dev {

Presenter::Presenter(std::function<void()> tick) {
  timer_.setTimerType(Qt::PreciseTimer);
  timer_.setInterval(kPresentIntervalMs);
  QObject::connect(&timer_, &QTimer::timeout, &context_, [tick = std::move(tick)] { tick(); });
}

void Presenter::Start() {
  // A running timer is left alone, so an interval set by Next is neither restarted nor replaced.
  if (!timer_.isActive()) timer_.start(kPresentIntervalMs);
}

void Presenter::Next(int ms) { timer_.start(std::max(ms, 0)); }

void Presenter::Stop() { timer_.stop(); }

void Presenter::Post(std::function<void()> call) {
  QMetaObject::invokeMethod(&context_, std::move(call), Qt::QueuedConnection);
}

void PresentCounts::Reset() { *this = PresentCounts(); }

void PresentCounts::Shown(bool late) {
  ++shown_;
  if (late) ++late_;
}

void PresentCounts::Offset(double ms) {
  // NaN and infinity have no place in the histogram and are not counted.
  if (!std::isfinite(ms)) return;
  const int whole = int(std::clamp<double>(std::lround(ms), -kOffsetSpan, kOffsetSpan));
  // Index 0 stands for -1000 ms, 1000 for 0 and 2000 for +1000.
  ++histogram_[size_t(whole + kOffsetSpan)];
  ++offsets_;
  // Strictly larger, so of +40 and -40 the one seen first stays.
  if (std::abs(whole) > std::abs(largest_)) largest_ = whole;
}

int PresentCounts::MedianOffset() const {
  if (offsets_ == 0) return 0;
  // With 4 offsets half is 2, so the walk stops at the second smallest.
  const int64_t half = (offsets_ + 1) / 2;  // the lower median
  int64_t seen = 0;
  for (size_t i = 0; i < histogram_.size(); ++i)
    if ((seen += histogram_[i]) >= half) return int(i) - kOffsetSpan;
  return 0;
}

int PresentCounts::LargestOffset() const { return largest_; }

QString PresentCounts::Text() const {
  QString text = QStringLiteral("shown %1 dropped %2 late %3").arg(shown_).arg(dropped_).arg(late_);
  if (offsets_ > 0) text += QStringLiteral(" offset %1 largest %2").arg(MedianOffset()).arg(LargestOffset());
  return text;
}

}  // namespace dev
