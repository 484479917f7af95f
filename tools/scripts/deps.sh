# Sourced by ./orbelle.sh and ./test.sh: installs the Debian packages that are missing, then
# configures and builds incrementally into build/ (or $ORBELLE_BUILD_DIR).
set -euo pipefail

ORBELLE_PACKAGES=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev
  libavformat-dev libavcodec-dev libavutil-dev libswscale-dev libswresample-dev libavfilter-dev
  libsdl2-dev
  googletest libgtest-dev
  fonts-ipafont-gothic
  xvfb xauth x11-apps imagemagick xclip e2fsprogs
  libxcb1-dev openbox xdotool
  ffmpeg
  dbus playerctl
)

orbelle_install_missing() {
  local missing=()
  for p in "${ORBELLE_PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  local sudo=()
  [ "$(id -u)" -ne 0 ] && sudo=(sudo)
  "${sudo[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

orbelle_build() {
  local dir="${ORBELLE_BUILD_DIR:-build}"
  if [ ! -f "$dir/build.ninja" ]; then
    cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE="${ORBELLE_BUILD_TYPE:-RelWithDebInfo}" \
      ${ORBELLE_CMAKE_ARGS:-}
  fi
  cmake --build "$dir" -j "$(nproc)"
}
