#!/usr/bin/env bash
# Runs build/orbelle; until the player window exists this talks to the device through orbelle-mci.
set -euo pipefail
dir="${ORBELLE_BUILD_DIR:-build}"
exec "$dir/orbelle-mci" "$@"
