#!/usr/bin/env bash
# Velmora against the floor (bench/x11/floor_form.cpp) on a private Xvfb, side by side in one
# run: time from exec to the first settled frame, peak resident memory with the window shown,
# and CPU ticks and wake-ups over 5 idle seconds. Medians of RUNS alternating runs each.
# Usage: bench/x11/run.sh [BUILD_DIR] [RUNS]   (default: build, 10; build it first)
set -euo pipefail

build=${1:-build}
runs=${2:-10}
velmora=$build/velmora
floor=$build/bench/x11_floor_form
watch=$build/bench/x11_watch_start
for program in "$velmora" "$floor" "$watch"; do
  [ -x "$program" ] || { echo "run.sh: $program is missing: build $build first" >&2; exit 1; }
done

# Xvfb picks a free display number and writes it to the pipe once it accepts clients.
exec {ready}<> <(:)
Xvfb -displayfd "$ready" -screen 0 1280x1024x24 -nolisten tcp 2>/dev/null &
server=$!
trap 'kill $server 2>/dev/null; wait $server 2>/dev/null || true' EXIT
read -r -u "$ready" number
export DISPLAY=:$number

results=$(mktemp)
for ((run = 1; run <= runs; run++)); do
  for program in "$velmora" "$floor"; do
    echo "$(basename "$program") $("$watch" "$program")" >>"$results"
  done
done

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
figure() { grep "^$1 " "$results" | awk -v f="$2" '{ for (i = 2; i < NF; i++) if ($i == f) print $(i + 1) }' | median; }

printf '%-26s %12s %12s\n' "median of $runs runs" velmora floor
for field in first_frame_ms peak_rss_kb idle_ticks idle_wakeups; do
  printf '%-26s %12s %12s\n' "$field" "$(figure velmora "$field")" "$(figure x11_floor_form "$field")"
done
awk -v v="$(figure velmora first_frame_ms)" -v f="$(figure x11_floor_form first_frame_ms)" \
  'BEGIN { printf "%-26s %12.2f\n", "first frame / floor", v / f }'
rm -f "$results"
