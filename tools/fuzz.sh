#!/usr/bin/env bash
# The longer fuzzing runs behind the bounded ones of `make test`: each target for SECONDS
# (default 600), TOGETHER at a time (default 2), at the lowest CPU priority, each with its own
# corpus in build/fuzz/corpus/TARGET that later runs start from. Prints each target's last
# status line (executions, cov, ft) and whether it found a crash (saved as build/fuzz/crash-*).
# Usage: tools/fuzz.sh [SECONDS] [TOGETHER] [TARGET...]   (build first: make build)
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-600}
together=${2:-2}
shift $(($# < 2 ? $# : 2))
fuzz=build/fuzz
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(resource_reader_fuzzer score_line_fuzzer edit_control_fuzzer
                                     window_procedure_fuzzer x11_event_fuzzer input_decoder_fuzzer
                                     session_bus_reply_fuzzer wayland_input_fuzzer)
for target in "${targets[@]}"; do
  [ -x "$fuzz/$target" ] || { echo "fuzz.sh: $fuzz/$target is missing: run make build" >&2; exit 1; }
done

run_one() {
  local target=$1 corpus=$fuzz/corpus/$1 log=$fuzz/$1.log seeds=()
  mkdir -p "$corpus"
  [ "$target" = resource_reader_fuzzer ] && seeds=(-seed_inputs=build/resources/velmora.res)
  [ "$target" = input_decoder_fuzzer ] &&
    seeds=("-seed_inputs=$(ls -d tests/fuzz/input_decoder_seeds/* | paste -sd,)")
  [ "$target" = wayland_input_fuzzer ] && seeds=(-seed_inputs=tests/fuzz/wayland_input_seeds/keymap)
  LSAN_OPTIONS=suppressions=tests/leak_suppressions.txt:print_suppressions=0 \
    nice -n 19 "$fuzz/$target" -max_total_time="$seconds" -print_final_stats=1 \
    -artifact_prefix="$fuzz/crash-$target-" "${seeds[@]}" "$corpus" >"$log" 2>&1 || true
  local status
  status=$(grep -E '^#[0-9]+' "$log" | tail -1 || true)
  if grep -q 'SUMMARY\|==ERROR\|deadly signal' "$log"; then
    echo "$target: CRASH, see $log ($status)"
  else
    echo "$target: $status"
  fi
}

running=0
for target in "${targets[@]}"; do
  run_one "$target" &
  running=$((running + 1))
  if [ "$running" -ge "$together" ]; then
    wait -n
    running=$((running - 1))
  fi
done
wait
