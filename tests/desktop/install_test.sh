#!/usr/bin/env bash
# Installs the build into a temporary prefix and checks the tree, then makes the Debian package and
# reads its control data and file list.   install_test.sh BUILD_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

cmake --install "$build" --prefix "$tmp/prefix" > "$tmp/install.log"
for f in bin/orbelle bin/orbelle-mci share/applications/orbelle.desktop; do
  [ -f "$tmp/prefix/$f" ] || fail "missing $f"
done
[ -x "$tmp/prefix/bin/orbelle" ] || fail "orbelle is not executable"
for size in 16 22 24 32 48 64 128 256; do
  icon="$tmp/prefix/share/icons/hicolor/${size}x${size}/apps/orbelle.png"
  [ -f "$icon" ] || fail "missing icon $size"
  file "$icon" | grep -q "PNG image data, $size x $size" || fail "icon $size: $(file "$icon")"
done
desktop-file-validate "$tmp/prefix/share/applications/orbelle.desktop" || fail "desktop entry not valid"
entry="$tmp/prefix/share/applications/orbelle.desktop"
grep -qx 'Exec=orbelle %F' "$entry" || fail "Exec line"
grep -qx 'GenericName=Media Player' "$entry" || fail "GenericName"
grep -qx 'GenericName\[ja\]=メディアプレーヤー' "$entry" || fail "GenericName[ja]"
grep -qx 'Comment=Play movies and study them frame by frame' "$entry" || fail "Comment"
grep -qx 'Comment\[ja\]=動画を再生し、1コマずつ調べる' "$entry" || fail "Comment[ja]"
grep -qx 'Name\[ja\]=Orbelle' "$entry" || fail "Name[ja]"
# The software centres' listing: valid, naming the desktop entry, in English and Japanese.
metainfo="$tmp/prefix/share/metainfo/io.github.orbelle.Orbelle.metainfo.xml"
[ -f "$metainfo" ] || fail "missing metainfo"
appstreamcli validate --no-net "$metainfo" > "$tmp/appstream.log" || { cat "$tmp/appstream.log"; fail "metainfo not valid"; }
grep -q '<launchable type="desktop-id">orbelle.desktop</launchable>' "$metainfo" || fail "metainfo launchable"
grep -q '<summary xml:lang="ja">' "$metainfo" || fail "metainfo Japanese summary"
grep -q '<p xml:lang="ja">' "$metainfo" || fail "metainfo Japanese description"
grep -qx 'Categories=AudioVideo;Video;Player;' "$entry" || fail "Categories"
for mime in video/x-msvideo video/mpeg video/mp4 video/x-matroska video/quicktime video/mp2t video/webm; do
  grep -q "^MimeType=.*$mime;" "$entry" || fail "MimeType lacks $mime"
done
[ "$("$tmp/prefix/bin/orbelle" --version)" = "Orbelle Ver 2.30" ] || fail "installed player does not run"

# The Debian package from the same rules.
(cd "$tmp" && cpack -G DEB --config "$build/CPackConfig.cmake" -B "$tmp/pkg" > "$tmp/cpack.log") \
  || { cat "$tmp/cpack.log"; fail "cpack"; }
deb=$(ls "$tmp"/pkg/orbelle_*.deb)
[ "$(dpkg-deb -f "$deb" Package)" = orbelle ] || fail "package name"
[ "$(dpkg-deb -f "$deb" Version)" = 2.30 ] || fail "version $(dpkg-deb -f "$deb" Version)"
depends=$(dpkg-deb -f "$deb" Depends)
for dep in libqt6widgets6 libqt6dbus6 libavcodec59 libavformat59 libswscale6 libsdl2-2.0-0 fonts-ipafont-gothic; do
  grep -q "$dep" <<< "$depends" || fail "Depends lacks $dep: $depends"
done
files=$(dpkg-deb -c "$deb" | awk '{print $6}')
for f in ./usr/bin/orbelle ./usr/bin/orbelle-mci ./usr/share/applications/orbelle.desktop \
         ./usr/share/metainfo/io.github.orbelle.Orbelle.metainfo.xml \
         ./usr/share/icons/hicolor/48x48/apps/orbelle.png ./usr/share/icons/hicolor/256x256/apps/orbelle.png; do
  grep -qx "$f" <<< "$files" || fail "package lacks $f"
done
echo "$files" | grep -v '^\./usr/' | grep -v '^\./$' && fail "package puts files outside /usr"
echo "install tree and package: ok"
