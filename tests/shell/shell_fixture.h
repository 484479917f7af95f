// A main window laid out by the shell, with the settings store in a temporary folder and the
// screen's twips per pixel fixed.
#pragma once

#include <gtest/gtest.h>
#include <QTemporaryDir>

#include "engine/player.h"
#include "platform/screen.h"
#include "shell/form1.h"
#include "shell/shell.h"

namespace orb::test {

class ShellFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(settings_.isValid());
    qputenv("XDG_CONFIG_HOME", settings_.path().toLocal8Bit());
    ui::OverrideTwipsPerPixel(15, 15);
    form_ = std::make_unique<Form1>();
    p_.win.form1 = form_.get();
  }
  void TearDown() override {
    p_.win.form1 = nullptr;
    form_.reset();
    ui::OverrideTwipsPerPixel(0, 0);
  }
  Form1& F() { return *form_; }

  QTemporaryDir settings_;
  std::unique_ptr<Form1> form_;
  Player p_;
};

}  // namespace orb::test
