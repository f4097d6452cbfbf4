#!/usr/bin/env bash
# Where a program's resident memory is, mapping by mapping (/proc/PID/smaps), for Velmora and
# the floor side by side on a private Xvfb: once the window is shown, after a function key
# (Tab), and after typing letters. Anonymous mappings are summed as [anon]; the table is in KB.
# Usage: bench/x11/mappings.sh [BUILD_DIR]   (default: build; build it first)
set -euo pipefail

build=${1:-build}
programs=("$build/velmora" "$build/bench/x11_floor_form")
for program in "${programs[@]}"; do
  [ -x "$program" ] || { echo "mappings.sh: $program is missing: build $build first" >&2; exit 1; }
done

exec {ready}<> <(:)
Xvfb -displayfd "$ready" -screen 0 1280x1024x24 -nolisten tcp -noreset 2>/dev/null &
server=$!
out=$(mktemp -d)
trap 'kill $server 2>/dev/null; wait $server 2>/dev/null || true; rm -rf "$out"' EXIT
read -r -u "$ready" number
export DISPLAY=:$number

by_mapping() { # PID -> "KB mapping" lines, with the peak (VmHWM) as a mapping of its own
  awk '/^[0-9a-f]+-[0-9a-f]+ / { name = ($6 == "") ? "[anon]" : $6 }
       /^Rss:/ { rss[name] += $2 }
       END { for (n in rss) if (rss[n] > 0) print rss[n], n }' "/proc/$1/smaps"
  awk '/^VmHWM:/ { print $2, "=peak" } /^VmRSS:/ { print $2, "=total" }' "/proc/$1/status"
}

for program in "${programs[@]}"; do
  name=$(basename "$program")
  "$program" >/dev/null &
  pid=$!
  window=$(xdotool search --sync --pid "$pid" | head -1)
  xdotool windowfocus --sync "$window"
  sleep 0.5
  by_mapping "$pid" >"$out/$name.shown"
  xdotool key Tab && sleep 0.3
  by_mapping "$pid" >"$out/$name.tab"
  xdotool key Tab && xdotool type --delay 20 abc && sleep 0.3
  by_mapping "$pid" >"$out/$name.typed"
  kill "$pid"
  wait "$pid" 2>/dev/null || true
done

# One row per mapping, a column per program and state, the largest first.
v=velmora; f=x11_floor_form
cat "$out"/* | awk '{ print $2 }' | sort -u | while read -r mapping; do
  row="$mapping"
  for file in $v.shown $f.shown $v.tab $f.tab $v.typed $f.typed; do
    kb=$(awk -v m="$mapping" '$2 == m { print $1 }' "$out/$file")
    row="$row ${kb:-0}"
  done
  echo "$row"
done | sort -k6 -rn | awk 'BEGIN { printf "%-60s %17s %17s %17s\n", "KB", "shown", "after Tab", "after typing"
                                   printf "%-60s %8s %8s %8s %8s %8s %8s\n", "mapping", "velmora", "floor", "velmora", "floor", "velmora", "floor" }
                             { m = $1; sub(".*/usr/lib/x86_64-linux-gnu/", "", m); sub(".*/", "", m)
                               printf "%-60s %8d %8d %8d %8d %8d %8d\n", m, $2, $3, $4, $5, $6, $7 }'
