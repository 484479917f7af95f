// A player with its windows made on the heap as the program makes them (quitting deletes them),
// the recording command backend answering as a 300-frame movie, scripted dialogs, and an empty
// settings store in a temporary folder.
#pragma once

#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <QTemporaryDir>

#include "engine/player.h"
#include "mci/recorder.h"
#include "platform/scripted_dialogs.h"
#include "platform/screen.h"
#include "platform/settings_store.h"
#include "shell/form1.h"
#include "shell/form2.h"
#include "startup/startup.h"

namespace orb::testing {

// XDG_CONFIG_HOME pointed at a fresh folder for the lifetime of the object.
class TemporaryConfig {
 public:
  TemporaryConfig() : previous_(qgetenv("XDG_CONFIG_HOME")) {
    qputenv("XDG_CONFIG_HOME", dir_.path().toLocal8Bit());
  }
  ~TemporaryConfig() { qputenv("XDG_CONFIG_HOME", previous_); }
  void Store(const char* key, const char* value) {
    ui::SaveSetting(QStringLiteral("ORBL220"), QStringLiteral("Setting"), QLatin1String(key),
                    QLatin1String(value));
  }
  QString Stored(const char* key) {
    return ui::GetSetting(QStringLiteral("ORBL220"), QStringLiteral("Setting"), QLatin1String(key),
                          QStringLiteral("<absent>"));
  }

 private:
  QTemporaryDir dir_;
  QByteArray previous_;
};

class StartupFixture : public ::testing::Test {
 protected:
  static constexpr int32_t kLength = 300;  // frames of the recorded movie

  StartupFixture() {
    ui::OverrideTwipsPerPixel(15, 15);
    rec.Answer(QStringLiteral("status MovieFile length"), QString::number(kLength));
    rec.Answer(QStringLiteral("where MovieFile window "), QStringLiteral("0 0 320 240"));
    rec.Answer(QStringLiteral("where MovieFile source max "), QStringLiteral("0 0 320 240"));
    rec.Answer(QStringLiteral("status MovieFile Left volume"), QStringLiteral("1000"));
    rec.Answer(QStringLiteral("status MovieFile Right volume"), QStringLiteral("1000"));
    rec.AnswerPrefix(QStringLiteral("status MovieFile position"), QStringLiteral("0"));
    rec.AnswerPrefix(QStringLiteral("status MovieFile mode"), QStringLiteral("stopped"));
    form1 = new Form1();
    form2 = new Form2();
    p.win.form1 = form1;
    p.win.form2 = form2;
    WireWindows(p);
    form1->Timer1.SetEnabled(false);  // ticks are driven by the tests
  }
  ~StartupFixture() override {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    delete form1.data();
    delete form2.data();
    ui::OverrideTwipsPerPixel(0, 0);
  }

  // The commands sent that start with a prefix.
  QStringList SentStarting(const QString& prefix) const {
    QStringList out;
    for (const QString& c : rec.Sent())
      if (c.startsWith(prefix)) out << c;
    return out;
  }
  static QString OpenCommand(const QString& path) {
    return QStringLiteral("open \"") + path + QStringLiteral("\" alias MovieFile style overlapped");
  }

  TemporaryConfig config;
  mci::Recorder rec;
  mci::ScopedBackend use{&rec};
  ui::ScriptedDialogs dialogs;
  ui::ScopedDialogs useDialogs{dialogs};
  QPointer<Form1> form1;
  QPointer<Form2> form2;
  Player p;
};

}  // namespace orb::testing
