#!/usr/bin/env bash
# Whole-process figures of zeltomusic, each beside a bare Qt Quick window (zelto_bench_floor)
# measured in the same run: time until the window is mapped, resident memory at the sign-in
# screen, the signed-in figures of zelto_bench_signed_in, and mpv's CPU time for reference.
# Diagnostic rows show what the toolkit and libmpv cost on their own.
# Usage: bench/shell/run.sh   (environment: REPEATS=5, SOAK_SECONDS=0, SKIP_BUILD=)
set -euo pipefail
cd "$(dirname "$0")/../.."
root="$PWD"
build="$root/${BUILD:-build/release}"
bench="$build/bench/shell"

if [[ -z "${ZELTO_BENCH_INSIDE:-}" ]]; then
    # What a fresh clone lacks: the tools below and the Firebase emulator of the signed-in rows.
    scripts/install
    if [[ -z "${SKIP_BUILD:-}" ]]; then
        cmake --preset release >/dev/null
        targets=(zeltomusic zelto_bench_floor zelto_bench_floor_playing)
        # The signed-in pair exists when the test tree (its loopback peers) is configured.
        if ninja -C "$build" -t targets all | grep -qE '(^|/)zelto_bench_signed_in: '; then
            targets+=(zelto_bench_peers zelto_bench_signed_in)
        fi
        cmake --build --preset release -j "$(nproc)" --target "${targets[@]}"
    fi
    # The OpenGL scene graph on a virtual display, with a session bus for the keyring. The display
    # must not reset whenever its last client leaves, or the next program cannot connect.
    exec env ZELTO_BENCH_INSIDE=1 dbus-run-session -- \
        xvfb-run -a -s "-screen 0 1600x1000x24 -noreset" "$0" "$@"
fi

repeats="${REPEATS:-5}"
soak_seconds="${SOAK_SECONDS:-0}"
work="$(mktemp -d /tmp/zelto-bench-shell.XXXXXX)"
pids=()
cleanup() {
    local pid
    for pid in "${pids[@]}"; do
        kill -- "$pid" 2>/dev/null || true
    done
    rm -rf "$work"
}
trap cleanup EXIT

# A fresh keyring of our own; nobody is signed in.
export XDG_DATA_HOME="$work/share"
mkdir -p "$XDG_DATA_HOME"
printf 'zelto-bench' | gnome-keyring-daemon --foreground --unlock --components=secrets \
    >"$work/keyring.env" 2>/dev/null &
pids+=($!)
for _ in $(seq 1 50); do
    grep -q GNOME_KEYRING_CONTROL "$work/keyring.env" 2>/dev/null && break
    sleep 0.1
done
eval "$(sed 's/^/export /' "$work/keyring.env")"

printf '[network]\nprobeAddresses=127.0.0.1:9\n[storage]\nservice=zelto-bench\n' >"$work/idle.ini"
sox -n -r 44100 -c 2 -b 16 "$work/tone.wav" synth 60 sine 440

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
rss_kb() { awk '/^VmRSS:/ { print $2 }' "/proc/$1/status"; }

# Starts a program, prints the seconds until one of its windows is mapped, then its resident
# memory (kB) after it has idled for 5 s; ends it.
start_and_idle() {
    local start end pid
    start=$(date +%s.%N)
    "$@" >>"$work/programs.log" 2>&1 &
    pid=$!
    pids+=("$pid")
    until xdotool search --onlyvisible --pid "$pid" >/dev/null 2>&1; do
        if ! kill -0 "$pid" 2>/dev/null; then
            echo "$1 ended before its window was mapped (see its log below)" >&2
            cat "$work/programs.log" >&2
            exit 1
        fi
        sleep 0.01
    done
    end=$(date +%s.%N)
    sleep 5
    echo "$(awk -v s="$start" -v e="$end" 'BEGIN { printf "%.3f", e - s }') $(rss_kb "$pid")"
    kill "$pid"
    wait "$pid" 2>/dev/null || true
}

: >"$work/floor.txt"
: >"$work/floor-draw.txt"
: >"$work/app.txt"
: >"$work/floor-software.txt"
: >"$work/app-opengl.txt"
for run in $(seq 1 "$repeats"); do
    echo "run $run/$repeats: floor, floor drawing a rectangle, the app at its sign-in screen; the floor on Qt Quick's software renderer, the app on OpenGL" >&2
    start_and_idle "$bench/zelto_bench_floor" >>"$work/floor.txt"
    start_and_idle "$bench/zelto_bench_floor" --draw >>"$work/floor-draw.txt"
    ZELTO_CONFIG="$work/idle.ini" start_and_idle "$build/src/zelto_player/zeltomusic" >>"$work/app.txt"
    # Where OpenGL is a software rasteriser, as here, the app draws with Qt Quick's software
    # renderer; these two runs show the other pairing, each renderer beside itself.
    QT_QUICK_BACKEND=software start_and_idle "$bench/zelto_bench_floor" --draw >>"$work/floor-software.txt"
    QSG_RHI_BACKEND=opengl ZELTO_CONFIG="$work/idle.ini" \
        start_and_idle "$build/src/zelto_player/zeltomusic" >>"$work/app-opengl.txt"
done
floor_map=$(cut -d' ' -f1 "$work/floor.txt" | median)
app_map=$(cut -d' ' -f1 "$work/app.txt" | median)
floor_rss=$(cut -d' ' -f2 "$work/floor.txt" | median)
floor_draw_rss=$(cut -d' ' -f2 "$work/floor-draw.txt" | median)
app_rss=$(cut -d' ' -f2 "$work/app.txt" | median)
floor_software_map=$(cut -d' ' -f1 "$work/floor-software.txt" | median)
floor_software_rss=$(cut -d' ' -f2 "$work/floor-software.txt" | median)
app_opengl_map=$(cut -d' ' -f1 "$work/app-opengl.txt" | median)
app_opengl_rss=$(cut -d' ' -f2 "$work/app-opengl.txt" | median)

# mpv playing the same file, for the CPU reference.
mpv_cpu=""
if command -v mpv >/dev/null; then
    /usr/bin/time -f '%U %S' -o "$work/mpv.time" mpv --no-video --ao=null --really-quiet \
        "$work/tone.wav"
    mpv_cpu=$(awk '{ printf "%.3f", $1 + $2 }' "$work/mpv.time")
fi
# What redrawing a window of the playback size once a second costs the toolkit alone.
echo "floor redrawing a label once a second for 60 s" >&2
read -r floor_tick_rss floor_tick_cpu < <("$bench/zelto_bench_floor" --tick 2>>"$work/programs.log") ||
    tail -5 "$work/programs.log" >&2

# The same redrawing window with the app's audio engine playing the file: the share of the
# playback figure that any Qt Quick player on libmpv pays.
echo "floor redrawing once a second with the audio engine playing the file for 60 s" >&2
read -r floor_playing_rss floor_playing_cpu < <("$bench/zelto_bench_floor_playing" "$work/tone.wav" \
    2>>"$work/programs.log") || tail -5 "$work/programs.log" >&2

# Signed in and playing: the Firebase Auth emulator on ports of our own, the loopback peers in a
# process of their own, then the app's composition root in zelto_bench_signed_in.
signed_in=""
if [[ -x "$bench/zelto_bench_signed_in" && -x "$bench/zelto_bench_peers" ]]; then
    mkdir -p "$work/firebase"
    cat >"$work/firebase/firebase.json" <<'JSON'
{"emulators":{"auth":{"host":"127.0.0.1","port":9199},"hub":{"host":"127.0.0.1","port":4499},
 "logging":{"host":"127.0.0.1","port":4599},"ui":{"enabled":false}}}
JSON
    # The Node.js that scripts/install put beside the emulator where the system's is too old.
    node_runtime="$root/tests/firebase/node-runtime/node_modules/.bin"
    [[ ! -x "$node_runtime/node" ]] || PATH="$node_runtime:$PATH"
    (cd "$work/firebase" && exec setsid "$root/tests/firebase/node_modules/.bin/firebase" \
        emulators:start --only auth --project demo-zelto >"$work/emulator.log" 2>&1) &
    emulator=$!
    for _ in $(seq 1 120); do
        grep -q "All emulators ready" "$work/emulator.log" 2>/dev/null && break
        kill -0 "$emulator" 2>/dev/null || break
        sleep 1
    done
    if grep -q "All emulators ready" "$work/emulator.log"; then
        "$bench/zelto_bench_peers" "$work/tone.wav" "$work/signed-in.ini" "$work/peers.env" \
            zelto-bench-signed-in >>"$work/programs.log" 2>&1 &
        pids+=($!)
        for _ in $(seq 1 100); do
            [[ -s "$work/peers.env" ]] && break
            sleep 0.1
        done
        seconds=60
        ((soak_seconds > seconds)) && seconds=$soak_seconds
        echo "signed in: sign up, idle, the home page 20 s each behind another window, covered and in front, then ${seconds} s of playback" >&2
        if (source "$work/peers.env" && ZELTO_CONFIG="$work/signed-in.ini" \
            FIREBASE_AUTH_EMULATOR_HOST=127.0.0.1:9199 \
            "$bench/zelto_bench_signed_in" "$seconds" >"$work/signed-in.txt" 2>>"$work/programs.log"); then
            signed_in=yes
        else
            echo "zelto_bench_signed_in failed:" >&2
            tail -20 "$work/programs.log" >&2
        fi
    else
        echo "The Firebase Auth emulator did not start:" >&2
        tail -20 "$work/emulator.log" >&2
    fi
    kill -- -"$emulator" 2>/dev/null || true
fi
figure() { sed -n "s/^$1=//p" "$work/signed-in.txt" 2>/dev/null; }

mb() { awk -v k="$1" 'BEGIN { printf "%.1f MB", k / 1024 }'; }
over() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%+.1f MB", (a - b) / 1024 }'; }
verdict() { awk "BEGIN { exit !($1) }" && echo met || echo "NOT met"; }
row() { printf '%-40s %-14s %-16s %-22s %s\n' "$@"; }

echo
row "figure" "app" "reference" "target" "result"
row "window mapped (median of $repeats)" "${app_map} s" "floor ${floor_map} s" "<= 1.2x floor" \
    "$(verdict "$app_map <= 1.2 * $floor_map") ($(awk -v a="$app_map" -v f="$floor_map" 'BEGIN { printf "%.2fx", a / f }'))"
row "RSS at sign-in screen (median)" "$(mb "$app_rss")" "floor $(mb "$floor_rss")" "<= floor + 40 MB" \
    "$(verdict "$app_rss <= $floor_rss + 40960") ($(over "$app_rss" "$floor_rss"))"
row "  floor drawing one rectangle" "-" "$(mb "$floor_draw_rss")" "-" \
    "drawing anything: $(over "$floor_draw_rss" "$floor_rss")"
row "  floor drawing it, software renderer" "-" "${floor_software_map} s, $(mb "$floor_software_rss")" "-" \
    "against the app's figures above"
row "  app at sign-in screen on OpenGL" "${app_opengl_map} s, $(mb "$app_opengl_rss")" "floor" "-" \
    "$(awk -v a="$app_opengl_map" -v f="$floor_map" 'BEGIN { printf "%.2fx", a / f }'), $(over "$app_opengl_rss" "$floor_rss")"
# A diagnostic program's row: its memory and CPU, or that it failed.
diagnostic() {
    if [[ -n "$3" ]]; then
        row "$1" "-" "$(mb "$2")" "-" "CPU $3 s, $(over "$2" "$floor_rss") over the floor"
    else
        row "$1" "-" "-" "-" "failed (its messages are above)"
    fi
}
diagnostic "floor redrawing once a second, 60 s" "${floor_tick_rss:-}" "${floor_tick_cpu:-}"
diagnostic "  the same with the audio engine playing" "${floor_playing_rss:-}" "${floor_playing_cpu:-}"
if [[ -n "$signed_in" ]]; then
    idle=$(figure signed_in_idle_rss_kb)
    played=$(figure playback_60s_rss_kb)
    cpu=$(figure playback_60s_cpu_s)
    row "RSS signed in, idle, home page" "$(mb "$idle")" "floor $(mb "$floor_rss")" "<= floor + 35 MB" \
        "$(verdict "$idle <= $floor_rss + 35840") ($(over "$idle" "$floor_rss"))"
    # CPU per minute of the idle home page beside the ticking floor's (its 60 s are a minute).
    if [[ -n "${floor_tick_cpu:-}" ]]; then
        for state in inactive covered active; do
            limit=1.5
            [[ $state != active ]] || limit=4
            home_cpu=$(figure "home_${state}_cpu_s_per_min")
            row "CPU/min, idle home page, window $state" "${home_cpu} s" "tick floor ${floor_tick_cpu} s" \
                "<= ${limit}x tick floor" \
                "$(verdict "$home_cpu <= $limit * $floor_tick_cpu") ($(awk -v a="$home_cpu" -v f="$floor_tick_cpu" 'BEGIN { printf "%.2fx", a / f }'), $(figure "home_${state}_frames") frames in 20 s)"
        done
    fi
    if [[ -n "${floor_playing_rss:-}" ]]; then
        row "RSS after 60 s of playback" "$(mb "$played")" "engine $(mb "$floor_playing_rss")" \
            "<= engine + 25 MB" \
            "$(verdict "$played <= $floor_playing_rss + 25600") ($(over "$played" "$floor_playing_rss"))"
    else
        row "RSS after 60 s of playback" "$(mb "$played")" "engine: failed" "<= engine + 25 MB" "not compared"
    fi
    if [[ -n "$mpv_cpu" ]]; then
        row "CPU, 60 s playing, stream page" "${cpu} s" "mpv ${mpv_cpu} s" "<= 1.3x mpv" \
            "$(verdict "$cpu <= 1.3 * $mpv_cpu") ($(awk -v a="$cpu" -v m="$mpv_cpu" 'BEGIN { printf "%.2fx", a / m }'))"
    else
        row "CPU, 60 s playing, stream page" "${cpu} s" "mpv not installed" "<= 1.3x mpv" "not compared"
    fi
    row "  frames drawn in those 60 s" "$(figure playback_60s_frames)" "-" "-" "-"
    row "  CPU per minute playing, home page" "$(figure playback_home_cpu_s_per_min) s" "-" "-" "-"
    row "  CPU per minute playing, window hidden" "$(figure playback_hidden_cpu_s_per_min) s" "-" "-" "-"
    if ((soak_seconds > 60)); then
        soak=$(figure playback_end_rss_kb)
        row "RSS after ${soak_seconds} s of playback" "$(mb "$soak")" "60 s $(mb "$played")" \
            "<= 60 s figure + 3%" "$(verdict "$soak <= 1.03 * $played") ($(over "$soak" "$played"))"
        row "  RSS every 5 minutes" "$(sed -n 's/^playback_rss_kb_at_\([0-9]*\)s=\(.*\)/\1 \2/p' "$work/signed-in.txt" |
            awk '{ printf "%s%.1f", (NR > 1 ? ", " : ""), $2 / 1024 }') MB" "-" "-" "-"
    else
        row "RSS after a 30-minute soak" "-" "-" "<= 60 s figure + 3%" "not run (SOAK_SECONDS=1800)"
    fi
else
    row "signed-in figures" "-" "-" "-" "missing (see above)"
    if [[ -n "$mpv_cpu" ]]; then
        row "mpv CPU, 60 s file (reference)" "-" "${mpv_cpu} s" "-" "-"
    fi
fi
[[ -n "$mpv_cpu" ]] || echo "mpv is not installed on this machine: no CPU reference."
