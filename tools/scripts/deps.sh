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
  libxcb1-dev libx11-dev openbox xdotool x11-xserver-utils wmctrl
  ffmpeg
  dbus playerctl
  pulseaudio pulseaudio-utils
  clang libclang-rt-14-dev
  desktop-file-utils dpkg-dev file
  qt6-l10n-tools qt6-tools-dev python3 appstream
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
  cmake --build "$dir" -j "$(orbelle_build_jobs)"
}

# Compile jobs: one a processor, but no more than the free memory holds (about 1.5 GB a job), so
# that builds side by side on one machine do not run it out of memory. ORBELLE_BUILD_JOBS sets it.
orbelle_build_jobs() {
  if [ -n "${ORBELLE_BUILD_JOBS:-}" ]; then echo "$ORBELLE_BUILD_JOBS"; return; fi
  local cpus mem_kb by_memory
  cpus=$(nproc)
  mem_kb=$(awk '/^MemAvailable:/ {print $2}' /proc/meminfo 2>/dev/null || echo 0)
  by_memory=$(( mem_kb / 1500000 ))
  [ "$by_memory" -lt 1 ] && by_memory=1
  [ "$by_memory" -lt "$cpus" ] && echo "$by_memory" || echo "$cpus"
}
