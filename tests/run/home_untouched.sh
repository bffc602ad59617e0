#!/bin/bash
# Runs a launch command on a home as an upgrade leaves it and fails, beside the command's own failure, when
# the home afterwards differs from before by a byte, a file or a folder:
#   tests/run/home_untouched.sh HOME command [args...]
# The home holds the new version's "mainver.cfg" and "risk.txt" (which the programs' folder has in their old
# form), a user block and no programs: whatever the command copies, writes or removes there shows.
set -uo pipefail
home=$1
shift
rm -rf "$home"
mkdir -p "$home/T0002/blocknew"
printf '[VERSION]\r\nMAINVERSION=5.58\r\n' >"$home/mainver.cfg"
printf '风险提示(V5.57)\r\n本文件由演示升级(V5.58)换新。\r\n' >"$home/risk.txt"
printf '1600000\r\n0000001\r\n' >"$home/T0002/blocknew/ZXG.blk"
state() { (cd "$home" && find . -printf '%y %p\n' | sort && find . -type f -print0 | sort -z | xargs -0 sha256sum); }
before=$(state)
"$@"
rc=$?
after=$(state)
if [ "$before" != "$after" ]; then
  echo "home_untouched: the command changed the home $home:" >&2
  diff <(echo "$before") <(echo "$after") >&2
  exit 1
fi
echo "home_untouched: the home $home is as it was"
exit "$rc"
