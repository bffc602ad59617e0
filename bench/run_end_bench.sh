#!/bin/bash
# How long ./run takes to end once the client is told to close: tools/launch --smoke --offline (the client
# started, its login left with 脱机运行, its quote table waited for, closed by the launcher) a few times, each
# timed from the launcher's answer to the client's close question to tools/launch's exit; the machine's load
# average is printed beside each.
#   bench/run_end_bench.sh [--bin DIR] [--launch SCRIPT] [rounds]
# --bin: the built programs (default build/bin); --launch: another tools/launch to time (another checkout's, to
# compare), run with this checkout's Wine prefix.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
bin=$here/build/bin
launch=$here/tools/launch
rounds=5
while [ $# -gt 0 ]; do
  case "$1" in
    --bin) bin=$2; shift 2 ;;
    --launch) launch=$2; shift 2 ;;
    *) rounds=$1; shift ;;
  esac
done
export ZEXW_WINEPREFIX=${ZEXW_WINEPREFIX:-$here/.wine}
home=$(mktemp -d /tmp/run_end_bench.XXXXXX)
trap 'rm -rf "$home"' EXIT
times=()
for round in $(seq 1 "$rounds"); do
  read -r load _ </proc/loadavg
  asked=
  after=()
  out=$home/launch.out
  : >"$out"
  "$launch" --bin "$bin" --home "$home" --offline --smoke >"$out" 2>&1 </dev/null &
  pid=$!
  # The launcher's lines read as they come, without a command for each look (the machine may be busy).
  exec 3<"$out"
  while kill -0 "$pid" 2>/dev/null; do
    while IFS= read -r -u 3 line; do
      case "$line" in *"answered the close question"*) asked=$EPOCHREALTIME ;; esac
      [ -z "$asked" ] || after+=("$EPOCHREALTIME $line")
    done
    sleep 0.02
  done
  ended=$EPOCHREALTIME
  wait "$pid" || echo "round $round: tools/launch exited with $? ($(tail -n 3 "$out" | tr '\n' ' '))"
  exec 3<&-
  if [ -z "$asked" ]; then
    echo "round $round: the smoke drive did not reach the client's close (load $load)"
    continue
  fi
  took=$(awk -v a="$asked" -v b="$ended" 'BEGIN { printf "%.2f", b - a }')
  times+=("$took")
  echo "round $round: ended ${took} s after the close was answered (load average $load)"
  for entry in "${after[@]:1}"; do
    awk -v a="$asked" -v t="${entry%% *}" -v l="${entry#* }" 'BEGIN { printf "  %6.2f s  %s\n", t - a, l }'
  done
done
[ ${#times[@]} -gt 0 ] || exit 1
printf '%s\n' "${times[@]}" | sort -n | awk '{ v[NR] = $1 } END { printf "median %.2f s, slowest %.2f s (goal: within 3 s)\n", v[int((NR + 1) / 2)], v[NR] }'
