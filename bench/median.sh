# Sourced by the shell benchmarks: the median wall time of a command over $runs runs, and
# the ratio of two times. The clock is read by bash itself: a `date` or a subshell around
# each run would add its own start-up to every measured time.
median() {  # command...: median wall time in seconds over $runs runs
  local times=()
  for _ in $(seq "$runs"); do
    local start end
    start=${EPOCHREALTIME/,/.}
    "$@" >/dev/null
    end=${EPOCHREALTIME/,/.}
    times+=("$(awk -v a="$start" -v b="$end" 'BEGIN { print b - a }')")
  done
  printf '%s\n' "${times[@]}" | sort -g | sed -n "$(((runs + 1) / 2))p"
}

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { print a / b }'; }
