#!/usr/bin/env bash
# Runs the player (build/orbelle) with the given files and switches; with no file it plays the
# demo movie made by the build (build/demo.avi). Without a display it runs under a virtual one
# with "/CLOSE" added, so that it ends after the last movie, and leaves a screenshot of the player
# in build/screenshot.png.
set -euo pipefail
dir="${ORBELLE_BUILD_DIR:-build}"
player="$dir/orbelle"

# The player's rule: a switch is "/" or "--" and a switch word in any case, ending at the end or
# at a character that is not a letter; the arguments before the first switch are file names.
words='MODE|ORBLPOSITION|SPEED|SOFTMPEG|HARDMPEG|REPEAT|CONTROL|CAPTURE|CLOSE|FULLSCREEN'
words+='|VIDEOPOSITION|REVERSE|POSITION|A|B|STOP'
has_file=0
if [ $# -gt 0 ]; then
  first=$(printf '%s' "$1" | tr '[:lower:]' '[:upper:]')
  if ! [[ "$first" =~ ^(/|--)($words)([^A-Z]|$) ]]; then has_file=1; fi
fi
for a in "$@"; do
  case "$a" in --help|--version) exec "$player" "$@" ;; esac
done
args=("$@")
if [ "$has_file" -eq 0 ]; then
  args=("$dir/demo.avi" "$@")
fi

if [ -n "${DISPLAY:-}" ]; then
  exec "$player" "${args[@]}"
fi

# No display: a virtual one, quit at the end, and a screenshot a few seconds in.
if [ -z "${XDG_RUNTIME_DIR:-}" ]; then
  XDG_RUNTIME_DIR=$(mktemp -d)
  export XDG_RUNTIME_DIR
  trap 'rm -rf "$XDG_RUNTIME_DIR"' EXIT
fi
shot="$dir/screenshot.png"
status=0
xvfb-run -a -s "-screen 0 1280x1024x24" bash -c '
  player="$1"; shot="$2"; shift 2
  "$player" "$@" /CLOSE &
  pid=$!
  sleep 4
  import -window root "$shot" || echo "could not take a screenshot" >&2
  wait "$pid"
' run-player "$player" "$shot" "${args[@]}" || status=$?
echo "Screenshot of the player: $shot"
exit "$status"
