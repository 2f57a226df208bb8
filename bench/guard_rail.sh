# Sourced by the benchmarks: checks a figure against its guard rail (docs/DEVELOPING.md
# lists them) and prints PASS or FAIL; a FAIL ends the script with status 1. Guard rails
# are bounds a user would notice crossing, not goals to beat.
guard_rail() {  # WHAT FIGURE at-most|at-least LIMIT
  local verdict=FAIL
  if awk -v figure="$2" -v limit="$4" -v bound="$3" \
       'BEGIN { exit !(bound == "at-most" ? figure <= limit : figure >= limit) }'; then
    verdict=PASS
  fi
  echo "$verdict: $1 $2, ${3/-/ } $4"
  [ "$verdict" = PASS ] || exit 1
}
