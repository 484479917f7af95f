// The command line and its switches with stored settings. The input is a settings file, a line
// "%%", then the arguments, one a line. The arguments are split into files and switches, the
// stored settings added as switches, and the switches of both stages read and applied to a player
// with its windows, against the recording backend (no file is opened). Checked beyond crashes:
// every file name is one argument whole, and the values the switches set stay in their ranges.
#include <cstdint>
#include <QByteArray>
#include <QStringList>

#include "engine/player.h"
#include "mci/recorder.h"
#include "platform/settings_store.h"
#include "shell/form1.h"
#include "shell/form2.h"
#include "sidewindows/settings_keys.h"
#include "startup/startup.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

struct World {
  mci::Recorder rec;
  orb::Player p;
  World() {
    mci::SetBackend(&rec);
    rec.Answer(QStringLiteral("status MovieFile length"), QStringLiteral("300"));
    rec.Answer(QStringLiteral("where MovieFile window "), QStringLiteral("0 0 320 240"));
    rec.Answer(QStringLiteral("where MovieFile source max "), QStringLiteral("0 0 320 240"));
    rec.AnswerPrefix(QStringLiteral("status MovieFile"), QStringLiteral("0"));
    p.win.form1 = new orb::Form1();
    p.win.form2 = new orb::Form2();
    orb::WireWindows(p);
    p.win.form1->EnsureLoaded();
    p.win.form1->Timer1.SetEnabled(false);
  }
};

World& TheWorld() {
  static World* world = new World();  // lives as long as the process, as the program's windows do
  return *world;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::PrivateConfigFolder();
  fuzz::StartApplication();
  TheWorld();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  World& w = TheWorld();
  const QByteArray input(reinterpret_cast<const char*>(data), qsizetype(size));
  const qsizetype split = input.indexOf("%%\n");
  fuzz::WriteWhole(ui::SettingsFilePath(orb::kSettingsApplication), split < 0 ? QByteArray() : input.left(split));
  const QString text = QString::fromUtf8(split < 0 ? input : input.mid(split + 3));
  const QStringList arguments = text.isEmpty() ? QStringList() : text.split(QLatin1Char('\n'));

  const orb::CommandLineParts parts = orb::SplitArguments(arguments);
  for (const QString& file : parts.files) FUZZ_CHECK(arguments.contains(file));
  FUZZ_CHECK(parts.files.size() <= arguments.size());

  w.rec.Clear();
  orb::Player& p = w.p;
  p.st = orb::PlayerState{};
  p.st.Speed = 1000;
  p.st.Stopped = 1;
  p.st.PlaylistIndex = 1;
  p.run.Files = parts.files;
  p.st.CmdLine = orb::TrimBlanks(parts.switches + orb::SettingsToSwitches());
  p.st.CmdOptions = p.st.CmdLine;
  orb::ReadSwitches(p, p.st.Scratch.StartUp, orb::SwitchStage::BeforeOpen);
  p.st.FileOpen = 1;
  p.st.TotalLength = 300;
  orb::ReadSwitches(p, p.st.Scratch.StartUp, orb::SwitchStage::AfterOpen);
  orb::ReadNextEntrySwitches(p, p.st.Scratch.NextEntry);
  FUZZ_CHECK(p.st.Speed >= 1 && p.st.Speed <= 36000);
  return 0;
}
