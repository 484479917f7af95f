#!/usr/bin/env bash
# short_run.sh SOURCE DIR: the fuzz targets' short runs, in a clang build of their own in DIR.
set -euo pipefail
src=$1 dir=$2
if [ ! -f "$dir/build.ninja" ]; then
  CC=clang CXX=clang++ cmake -S "$src" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORBELLE_FUZZ=ON
fi
cmake --build "$dir" -j "$(nproc)"
ctest --test-dir "$dir" --output-on-failure -j "$(nproc)"
