#!/usr/bin/env bash
# Runs the media controls' benchmark from the dev build in a private D-Bus session, so the player's
# name, playerctl and the bus monitor meet nobody else's players.
# Usage: bench/desktop/run.sh [window seconds]   (environment: BUILD=build/dev)
set -euo pipefail
cd "$(dirname "$0")/../.."
build="${BUILD:-$PWD/build/dev}"
exec dbus-run-session -- "$build/bench/desktop/bench_media_controls_cpu" "$@"
