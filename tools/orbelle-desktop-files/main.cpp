// orbelle-desktop-files: writes what the desktop needs to know of the player, under a folder laid
// out as a prefix's share/: the desktop entry (applications/orbelle.desktop, offering the player
// for every movie kind the device opens) and the program's icon at the icon theme's sizes
// (icons/hicolor/NxN/apps/orbelle.png), drawn by the skin.
//
//   orbelle-desktop-files --out DIR
#include <cstdio>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QSaveFile>

#include "desktop/movie_types.h"
#include "skin/skin.h"

namespace {

constexpr int kIconSizes[] = {16, 22, 24, 32, 48, 64, 128, 256};  // the hicolor theme's usual sizes

QByteArray DesktopEntry() {
  QByteArray text =
      "[Desktop Entry]\n"
      "Type=Application\n"
      "Name=Orbelle\n"
      "Name[ja]=Orbelle\n"
      "GenericName=Media Player\n"
      "GenericName[ja]=メディアプレーヤー\n"
      "Comment=Play movies and study them frame by frame\n"
      "Comment[ja]=動画を再生し、1コマずつ調べる\n"
      "Exec=orbelle %F\n"
      "TryExec=orbelle\n"
      "Icon=orbelle\n"
      "Terminal=false\n"
      "Categories=AudioVideo;Video;Player;\n"
      "Keywords=movie;video;frame;player;\n"
      "Keywords[ja]=動画;ビデオ;コマ送り;プレーヤー;\n";
  text += "MimeType=" + desk::MovieMimeTypes().join(u';').toUtf8() + ";\n";
  return text;
}

bool Write(const QString& path, const QByteArray& data) {
  if (!QDir().mkpath(QFileInfo(path).path())) return false;
  QSaveFile file(path);
  return file.open(QIODevice::WriteOnly) && file.write(data) == data.size() && file.commit();
}

bool WriteIcon(const QString& path, int size) {
  if (!QDir().mkpath(QFileInfo(path).path())) return false;
  return orb::skin::ProgramIcon(size).save(path, "PNG");
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");  // drawing only: no display needed at build time
  QGuiApplication app(argc, argv);
  const QStringList args = app.arguments();
  const qsizetype at = args.indexOf(QStringLiteral("--out"));
  if (at < 0 || at + 1 >= args.size()) {
    std::fputs("usage: orbelle-desktop-files --out DIR\n", stderr);
    return 2;
  }
  const QString out = args[at + 1];
  bool ok = Write(out + QStringLiteral("/applications/orbelle.desktop"), DesktopEntry());
  for (int size : kIconSizes) {
    const QString dir = QStringLiteral("%1/icons/hicolor/%2x%2/apps/orbelle.png").arg(out).arg(size);
    ok = WriteIcon(dir, size) && ok;
  }
  if (!ok) std::fprintf(stderr, "orbelle-desktop-files: could not write under %s\n", qPrintable(out));
  return ok ? 0 : 1;
}
