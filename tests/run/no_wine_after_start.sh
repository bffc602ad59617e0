#!/bin/bash
# Runs a launch command (tests/run/no_wine_after_start.sh command [args...]) with every winepath it calls
# recorded, and fails, beside the command's own failure, when one was called after the launcher said it
# started the client: once the programs have ended, each Wine program has to start Wine again (a new
# wineserver), which takes seconds, and the exit would wait for them.
set -uo pipefail
real=$(command -v winepath) || { echo "no_wine_after_start: no winepath" >&2; exit 1; }
shim=$(mktemp -d)
trap 'rm -rf "$shim"' EXIT
log=$shim/log
: >"$log"
cat >"$shim/winepath" <<EOF
#!/bin/bash
echo "winepath \$*" >>"$log"
exec "$real" "\$@"
EOF
chmod +x "$shim/winepath"

PATH=$shim:$PATH "$@" 2>&1 | while IFS= read -r line; do
  printf '%s\n' "$line"
  [[ $line == started\ * ]] && echo "client started" >>"$log"
done
rc=${PIPESTATUS[0]}
late=$(sed -n '/^client started$/,$p' "$log" | grep -c '^winepath' || true)
if [ "$late" != 0 ]; then
  echo "no_wine_after_start: winepath was called $late time(s) after the client started:" >&2
  sed -n '/^client started$/,$p' "$log" >&2
  exit 1
fi
exit "$rc"
