#!/usr/bin/env bash
# Installs what is missing, builds, and runs the player with the given files and switches
# (a demo movie when no file is given). Without a display it runs under a virtual one and
# leaves a screenshot in build/screenshot.png.
set -euo pipefail
cd "$(dirname "$0")"
source tools/scripts/deps.sh
orbelle_install_missing
orbelle_build
exec tools/scripts/run-player.sh "$@"
