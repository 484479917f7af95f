// A library that claims to be a Qt platform plugin for the key "--pp-key" and, when loaded, writes
// the file named by ORBELLE_HOSTILE_PLUGIN_MARK: the player must never load it, whatever files a
// shell glob hands it.
#include <cstdio>
#include <cstdlib>
#include <QObject>

namespace {

__attribute__((constructor)) void MarkLoaded() {
  const char* mark = std::getenv("ORBELLE_HOSTILE_PLUGIN_MARK");
  if (!mark) return;
  if (std::FILE* f = std::fopen(mark, "w")) {
    std::fputs("loaded\n", f);
    std::fclose(f);
  }
}

}  // namespace

class HostilePlatformPlugin : public QObject {
  Q_OBJECT
  Q_PLUGIN_METADATA(IID "org.qt-project.Qt.QPA.QPlatformIntegrationFactoryInterface.5.3" FILE "hostile_plugin.json")
};

#include "hostile_plugin.moc"
