#!/usr/bin/env bash
# Runs a Windows program under Wine with this script's standard streams and status.
# On a heavily loaded machine Wine has ended a run at once with status 1 and no output
# at all. Velmora's programs never fail without saying why, so such a run is Wine's, not
# the program's: it is run once more, and the repetition is noted in the file named by
# VELMORA_WINE_RETRIES (when set) so that the stage can report it.
#   packaging/windows/wine_run.sh PROGRAM.EXE [ARGUMENTS...]
set -uo pipefail
out=$(mktemp) err=$(mktemp)
trap 'rm -f "$out" "$err"' EXIT
status=0
for attempt in 1 2; do
  wine "$@" >"$out" 2>"$err"
  status=$?
  if [ "$status" -eq 0 ] || [ -s "$out" ] || [ -s "$err" ] || [ "$attempt" -eq 2 ]; then break; fi
  if [ -n "${VELMORA_WINE_RETRIES:-}" ]; then
    echo "wine $*: status $status and no output; run again" >>"$VELMORA_WINE_RETRIES"
  fi
done
cat "$out"
cat "$err" >&2
exit "$status"
