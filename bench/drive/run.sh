#!/usr/bin/env bash
# Runs one Drive benchmark from the dev build in a private D-Bus session with a throwaway,
# unlocked keyring (the sign-in keeps its grant there) on a virtual display with OpenGL.
# The keyring daemon ends with the session bus.
# Usage: bench/drive/run.sh bench_drive_upload|bench_drive_listing   (environment: BUILD=build/dev)
set -euo pipefail
cd "$(dirname "$0")/../.."
build="${BUILD:-$PWD/build/dev}"

if [[ -z "${ZELTO_BENCH_INSIDE:-}" ]]; then
    exec env ZELTO_BENCH_INSIDE=1 dbus-run-session -- \
        xvfb-run -a -s "-screen 0 1600x1000x24" "$0" "$@"
fi

home="$(mktemp -d /tmp/zelto-bench-drive.XXXXXX)"
trap 'rm -rf "$home"' EXIT
export XDG_DATA_HOME="$home"
eval "$(printf 'zelto-bench' | gnome-keyring-daemon --unlock --components=secrets)"
export GNOME_KEYRING_CONTROL
"$build/bench/drive/$1"
