// What code writes on the standard error while it runs, for tests of the messages it gives there.
#pragma once

#include <unistd.h>

#include <cstdio>
#include <QString>
#include <QTemporaryFile>
#include <gtest/gtest.h>

namespace orb::testing {

// The standard error of the code run in `body`.
template <typename F>
QString StandardErrorOf(F body) {
  std::fflush(stderr);
  QTemporaryFile capture;
  EXPECT_TRUE(capture.open());
  const int saved = ::dup(2);
  ::dup2(capture.handle(), 2);
  body();
  std::fflush(stderr);
  ::dup2(saved, 2);
  ::close(saved);
  capture.seek(0);
  return QString::fromUtf8(capture.readAll());
}

}  // namespace orb::testing
