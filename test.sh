#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test through CTest.
# Window tests need an X display: without one, CTest runs under xvfb-run.
set -euo pipefail
cd "$(dirname "$0")"
source tools/scripts/deps.sh
orbelle_install_missing
orbelle_build
dir="${ORBELLE_BUILD_DIR:-build}"
ctest_args=(--test-dir "$dir" --output-on-failure -j "$(nproc)" "$@")
if [ -n "${DISPLAY:-}" ]; then
  ctest "${ctest_args[@]}"
else
  xvfb-run -a -s "-screen 0 1280x1024x24" ctest "${ctest_args[@]}"
fi
