#!/usr/bin/env bash
# Sets up what is missing, builds, and starts Tempolumen.
set -euo pipefail
cd "$(dirname "$0")"
scripts/setup.sh build run
cmake --preset default >/dev/null
cmake --build --preset default
exec build/tempolumen
