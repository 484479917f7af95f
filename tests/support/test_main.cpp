// One QApplication for every test program: widgets need it, and the device needs its event loop.
#include <QApplication>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "startup/language.h"

int main(int argc, char** argv) {
  // Tests never make a sound: SDL's dummy driver takes the samples at the device's pace.
  if (qEnvironmentVariableIsEmpty("SDL_AUDIODRIVER")) qputenv("SDL_AUDIODRIVER", "dummy");
  // Without a session bus, SDL's D-Bus client would fork a bus launcher from a process whose other
  // threads may hold the allocator's lock; tests need no bus.
  if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
    qputenv("DBUS_SESSION_BUS_ADDRESS", "disabled:");
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  // The movie device's index cache (and any other per-user cache) goes to a folder of the test
  // program's own, gone when it ends: tests never read or fill the user's.
  QTemporaryDir cache;
  if (cache.isValid()) qputenv("XDG_CACHE_HOME", cache.path().toUtf8());
  // The tests read the interface's Japanese texts, and so do the players they start; the
  // language tests choose English for themselves. ORBELLE_TEST_LANGUAGE=en shows every window in
  // English instead (for the English screenshots; tests of the Japanese texts then fail).
  const bool english = qgetenv("ORBELLE_TEST_LANGUAGE") == "en";
  qputenv("LANGUAGE", english ? "en" : "ja");
  QApplication app(argc, argv);
  const auto translator = orb::TranslatorFor(english ? orb::Language::English : orb::Language::Japanese);
  if (translator) QCoreApplication::installTranslator(translator.get());
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
