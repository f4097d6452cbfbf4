#!/usr/bin/env bash
# Velmora against the floor (bench/x11/floor_form.cpp) on a private Xvfb, side by side in one
# run: time from exec to the first settled frame, peak resident memory with the window shown,
# CPU ticks and wake-ups over 5 idle seconds, and a key press ("a" into the first name box) to
# the changed pixels on the server. Medians of RUNS alternating runs each.
# Usage: bench/x11/run.sh [BUILD_DIR] [RUNS]   (default: build, 10; build it first)
set -euo pipefail

build=${1:-build}
runs=${2:-10}
velmora=$build/velmora
floor=$build/bench/x11_floor_form
for program in "$velmora" "$floor" "$build/bench/x11_watch_start" "$build/bench/x11_watch_key"; do
  [ -x "$program" ] || { echo "run.sh: $program is missing: build $build first" >&2; exit 1; }
done

# Xvfb picks a free display number and writes it to the pipe once it accepts clients. Without
# -noreset it would reset whenever its last client leaves, and the next one could not connect.
exec {ready}<> <(:)
Xvfb -displayfd "$ready" -screen 0 1280x1024x24 -nolisten tcp -noreset 2>/dev/null &
server=$!
results=$(mktemp)
trap 'kill $server 2>/dev/null; wait $server 2>/dev/null || true; rm -f "$results"' EXIT
read -r -u "$ready" number
export DISPLAY=:$number

for ((run = 1; run <= runs; run++)); do
  for program in "$velmora" "$floor"; do
    echo "$(basename "$program") $("$build/bench/x11_watch_start" "$program")" >>"$results"
    echo "$(basename "$program") $("$build/bench/x11_watch_key" 20 "$program")" >>"$results"
  done
done

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
figure() { grep "^$1 " "$results" | awk -v f="$2" '{ for (i = 2; i < NF; i++) if ($i == f) print $(i + 1) }' | median; }
ratio() { awk -v v="$(figure velmora "$1")" -v f="$(figure x11_floor_form "$1")" 'BEGIN { printf "%.2f", v / f }'; }

printf '%-26s %12s %12s %8s\n' "median of $runs runs" velmora floor ratio
for field in first_frame_ms peak_rss_kb idle_ticks idle_wakeups first_key_ms key_ms \
  partial_frames typed_peak_rss_kb; do
  ratio=$( [ "$(figure x11_floor_form "$field")" = 0 ] && echo - || ratio "$field")
  printf '%-26s %12s %12s %8s\n' "$field" "$(figure velmora "$field")" "$(figure x11_floor_form "$field")" "$ratio"
done
echo "(key_ms: median of the 20 presses after the first in each run; first_key_ms: the first"
echo " press, when Velmora opens its input method; partial_frames: presses whose first changed"
echo " picture was not yet the final one; peak_rss_kb: at the settled first frame;"
echo " typed_peak_rss_kb: after the 21 presses and as many Backspaces)"
