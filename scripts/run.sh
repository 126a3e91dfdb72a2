#!/usr/bin/env bash
# Sets up, builds everything in Release and runs the main job: the example
# host (examples/fcmp_pp_example.cpp), which grows a curve tree, proves and
# verifies transactions through the C interface, verifies three in one batch
# and shows tampered ones failing.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup.sh
mkdir -p build
./scripts/build.sh build/native
build/native/fcmp_pp_example
